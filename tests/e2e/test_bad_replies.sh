#!/usr/bin/env bash
# Hostile and broken answers of the course service and the content network: description
# refreshes that are huge, cut off, not JSON, of the wrong kinds or full of unusable names;
# course images that are huge or cut off; update checks and report posts answered with 100 MiB;
# media fetches answered with an error page, with more than the file holds, or cut off. Each case: the course opens from what is stored (or the error
# overlay shows the code), the player keeps running with its window, nothing is written
# outside the course folder, and the media file stays a prefix of the publisher's.
# The answers that never end are in test_bad_replies_slow.sh.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/fetch.sh"
e2e_init
fetch_init

MIB=1048576
EVIL="lumora-evil-$$"   # every unusable name below holds it; no file may ever carry it
STORED_PAGE="course page built: 2 segments, 4 contents"
DB="$DATA_DIR/tp5.db"
cp "$DB" "$E2E_WORK/tp5.clean"

# Everything under HOME and the package except the course folder's own files and caches,
# which a run may change: names only.
course_outside() { outside -s "$FOLDER" -s "$HOME/.cache" "$HOME" "$PKG"; }
course_outside >"$E2E_WORK/outside.before"

# The log lines written since the case began, and whether one of them holds a pattern.
since() { tail -n +$((MARK + 1)) "$LUMORA_LOG"; }
logged() { since | grep -q -- "$1"; }
MARK=0

# checked NAME [leave|stay|quit]: the checks that every case ends with; then back to the course
# list (leave, the default), nothing (stay: the opening failed) or quitting the player (quit).
checked() {
  local name=$1 then=${2:-leave}
  kill -0 "$LUMORA_PID" 2>/dev/null || fail "$name: the player is gone"
  has_window 900 600 || fail "$name: no main window"
  course_outside >"$E2E_WORK/outside.after"
  diff "$E2E_WORK/outside.before" "$E2E_WORK/outside.after" >"$E2E_WORK/outside.diff" ||
    fail "$name: written outside the course folder: $(tr '\n' ' ' <"$E2E_WORK/outside.diff")"
  local bad
  bad=$(find "$FOLDER" -mindepth 1 -printf '%P\n' | grep -v -E '^(data|data/[A-Za-z0-9._-]+|[0-9a-f]+L?\.tarn)$' || true)
  [ -z "$bad" ] || fail "$name: unexpected files in the course folder: $bad"
  [ -z "$(find "$E2E_WORK" /tmp/"$EVIL"* -name "*$EVIL*" 2>/dev/null | head -1)" ] ||
    fail "$name: a file named from an unusable name exists"
  PEAK_AFTER=$(peak_kb)
  if [ -e "$LOCAL" ]; then
    cmp -s "$LOCAL" <(head -c "$(stat -c %s "$LOCAL")" "$SRC") || fail "$name: the media file is not a prefix of the publisher's"
    [ "$(stat -c %s "$LOCAL")" -le "$SIZE" ] || fail "$name: the media file grew past its size"
  fi
  case $then in
    leave) click_at $POS_BACK_BUTTON; sleep 0.5 ;;
    quit) quit_player ;;
  esac
  ok "$name"
}

# stored_row: the course's stored description and stamp.
stored_row() { sql "SELECT hex(info) || ':' || hex(data) || ':' || sync FROM courses"; }

# open_with SCENARIO: with that scenario, clicks the course in the list of the running player
# (started when there is none).
open_with() {
  scenario "$1"
  if [ -z "${LUMORA_PID:-}" ] || ! kill -0 "$LUMORA_PID" 2>/dev/null; then
    : >"$LUMORA_LOG"
    start_lumora
    wait_for 60 has_window 900 600 || fail "no main window"
    sleep 0.5
  fi
  MARK=$(wc -l <"$LUMORA_LOG")
  PEAK_BEFORE=$(peak_kb)
  click_at $POS_COURSE_ROW_1
}
# The stored description as the library had it at the start, put back.
restore() {
  sql "ATTACH '$E2E_WORK/tp5.clean' AS c; UPDATE courses SET info = (SELECT info FROM c.courses),
       data = (SELECT data FROM c.courses), sync = (SELECT sync FROM c.courses)"
}

# refresh_case NAME SCENARIO: the reply is refused or fails, so the stored description opens
# and the row stays as it was.
refresh_case() {
  local name=$1 before
  before=$(stored_row)
  open_with "$2"
  wait_for 60 logged "$STORED_PAGE" || fail "$name: the stored description did not open"
  sleep 0.5
  [ "$(stored_row)" = "$before" ] || fail "$name: the stored description was changed"
  checked "$name"
}
# raw TEXT: the scenario whose refresh answer is TEXT (no backslashes in TEXT; line breaks
# become blanks).
raw() {
  local text=${1//$'\n'/ }
  printf '{"refresh": {"%s/%s": {"raw": "%s"}}}' "$LID" "$CID" "${text//\"/\\\"}"
}

# --- Description refresh --------------------------------------------------------------------
# Huge: 100 MiB announced; given up at once, without holding it in memory.
refresh_case "refresh of 100 MiB" "{\"rules\": [{\"kind\": \"refresh\", \"huge\": $((100 * MIB)),
  \"body\": \"{\\\"sync\\\": 77, \\\"crs\\\": {\\\"info\\\": {}, \\\"data\\\": []}, \\\"pad\\\": \\\"\", \"fill\": \"x\", \"tail\": \"\\\"}\"}]}"
logged "course refresh reply too large" || fail "100 MiB refresh: not refused for its size"
[ $((PEAK_AFTER - PEAK_BEFORE)) -lt 49152 ] || fail "100 MiB refresh: memory grew by $((PEAK_AFTER - PEAK_BEFORE)) kB"
# Large but within the limit: read and parsed (it holds no newer description).
refresh_case "refresh of 60 MiB without crs" "{\"rules\": [{\"kind\": \"refresh\", \"huge\": $((60 * MIB)),
  \"body\": \"{\\\"sync\\\": 1, \\\"pad\\\": \\\"\", \"fill\": \"x\", \"tail\": \"\\\"}\"}]}"
logged "too large" && fail "60 MiB refresh: refused although within the limit"
logged "course refresh finished: status 200 error QNetworkReply::NoError" || fail "60 MiB refresh: not read"

for body in '' '<html><body>Service busy</body></html>' '[1, 2, 3]' '"crs"' '{"sync": 9, "crs": ' \
  '{"sync": 9, "crs": 5}' '{"sync": 9, "crs": null}' '{"sync": 9, "crs": {"info": [], "data": {}}}' \
  '{"sync": 9, "crs": {"data": []}}' "{\"sync\": 9, \"crs\": {\"info\": {\"_id\": \"$CID\", \"name\": \"X\"}, \"data\": \"[]\"}}" \
  "{\"sync\": 9, \"crs\": {\"info\": {\"_id\": \"$CID\", \"name\": \"X\"}, \"data\": {\"0\": {}}}}" \
  '{"sync": 9, "crs": {"info": "{}", "data": []}}'; do
  refresh_case "refresh body '$body'" "$(raw "$body")"
done
refresh_case "refresh of binary garbage" \
  '{"rules": [{"kind": "refresh", "status": 200, "body_hex": "89504e470d0a1a0a00ff00fe7b22737922c3287b"}]}'
refresh_case "refresh cut short" "{\"refresh\": {\"$LID/$CID\": {\"sync\": 9, \"always_crs\": true,
  \"crs\": {\"info\": {\"_id\": \"$CID\", \"name\": \"New\"}, \"data\": []}}}, \"rules\": [{\"kind\": \"refresh\", \"truncate\": 30}]}"
refresh_case "refresh dropped" '{"rules": [{"kind": "refresh", "drop": true}]}'

# An error status with a huge body: the overlay shows the code, the list stays.
before=$(stored_row)
open_with "{\"rules\": [{\"kind\": \"refresh\", \"status\": 503, \"huge\": $((90 * MIB))}]}"
wait_for 60 logged "course opening failed: 503 0" || fail "503 with a huge body: no error overlay"
[ "$(stored_row)" = "$before" ] || fail "503 with a huge body: the row changed"
checked "refresh 503 with 90 MiB" stay

# Well-formed, with wrong kinds inside: the new description is taken with defaults, the stamp
# only when it is a number.
open_with "$(raw "{\"sync\": \"12\", \"user\": [1], \"crs\": {\"info\": {\"_id\": 5, \"name\": [\"x\"], \"img\": 7},
  \"data\": [5, null, \"vid\", {\"type\": 3, \"stat\": 1}, {\"type\": \"txt\", \"stat\": \"1\"},
  {\"type\": \"txt\", \"stat\": 1, \"name\": {\"a\": 1}, \"time\": \"9\", \"text\": [1]}]}}")"
wait_for 60 logged "course page built: 0 segments, 1 contents" || fail "wrong kinds: page not built from the new description"
[ "$(sql "SELECT sync FROM courses")" = 1 ] || fail "wrong kinds: a stamp that is no number was stored"
checked "refresh with values of the wrong kinds"
restore

# Unusable names in "_id", "img" and "imgs": the description is taken, none of them is
# requested or written.
HOSTILE=$(python3 - "$LID" "$CID" "$EVIL" <<'PY'
import json, sys
lid, cid, evil = sys.argv[1:]
names = ["../../../" + evil + ".png", "/tmp/" + evil + ".png", "..\\" + evil + ".png", "sub/" + evil + ".png",
         evil + "\u0000.png", evil + "\n.png", "..", ".", evil + "?x=1", "%2e%2e%2f" + evil, "a" * 10000 + evil]
data = [{"type": "seg", "stat": 1, "name": evil, "imgs": names},
        {"type": "vid", "stat": 1, "_id": "../../" + evil, "name": "hostile video", "cdn": [1], "size": [1000, 0],
         "img": names[1], "imgs": names, "items": [{"name": "c", "img": names[0]}]},
        {"type": "aud", "stat": 1, "_id": "/tmp/" + evil, "cdn": [1], "size": [1000], "img": names[2]},
        {"type": "txt", "stat": 1, "_id": evil, "name": names[0], "text": "<img src='/img/../../" + evil + ".png'>"},
        {"type": "exm", "stat": 1, "_id": "\\" + evil, "items": [{"_id": "../" + evil, "img": names[4], "opts": ["a"]}]}]
reply = {"sync": 9, "crs": {"info": {"_id": cid, "name": names[3], "img": names[0], "imgs": names}, "data": data}}
print(json.dumps({"refresh": {lid + "/" + cid: {"raw": json.dumps(reply)}}}))
PY
)
open_with "$HOSTILE"
wait_for 60 logged "course page built: 1 segments, 4 contents" || fail "hostile names: page not built"
sleep 2
[ "$(sim_count image "'$EVIL' in r['url']")" = 0 ] || fail "hostile names: an unusable image name was requested"
[ "$(sql "SELECT sync FROM courses")" = 9 ] || fail "hostile names: the description was not stored"
checked "refresh with unusable names"
restore

# --- Course image ---------------------------------------------------------------------------
COVER="$FOLDER/data/cover.png"
image_case() {
  local name=$1
  rm -f "$COVER"
  open_with "$2"
  wait_for 60 logged "$STORED_PAGE" || fail "$name: course not opened"
  wait_for 30 logged "image \"cover.png\" status" || fail "$name: the image request did not end"
  since | grep "image \"cover.png\" status" | grep -q "NoError" && fail "$name: taken as a success"
  [ ! -e "$COVER" ] || fail "$name: an image was written"
  checked "$name"
}
image_case "image of 100 MiB" "{\"rules\": [{\"kind\": \"image\", \"huge\": $((100 * MIB)), \"fill\": \"\\u0089\"}]}"
logged "image reply too large" || fail "100 MiB image: not refused for its size"
image_case "image of 60 MiB cut at 50 MiB" "{\"rules\": [{\"kind\": \"image\", \"huge\": $((60 * MIB)), \"truncate\": $((50 * MIB))}]}"
image_case "image cut short" '{"rules": [{"kind": "image", "truncate": 100}]}'
cp "$PKG/data/cover.png" "$COVER"
quit_player
MARK=0

# --- Update check and stored reports --------------------------------------------------------
# A starting player checks for updates and posts the reports stored before; the answers below
# begin 5 s later, once both requests are out and the memory is measured. An answer given up
# leaves no update notice, and a report whose answer was given up stays stored for the next start.
STORED_REPORT="6e02$LID$CID${VID}00000009"
uploads() { sql "SELECT id || ':' || lower(hex(body)) FROM uploads"; }
# startup_case NAME RULE: a fresh player, one stored report, the simulator applying RULE.
startup_case() {
  local name=$1
  scenario "{\"rules\": [$2]}"
  sql "DELETE FROM uploads; INSERT INTO uploads (id, body) VALUES (1, X'$STORED_REPORT')"
  : >"$LUMORA_LOG"
  MARK=0
  start_lumora
  wait_for 60 has_window 900 600 || fail "$name: no main window"
  wait_for 20 logged "report sent 1" || fail "$name: the stored report was not posted"
  wait_for 20 logged "lumora.update: request" || fail "$name: no update check"
  PEAK_BEFORE=$(peak_kb)
  wait_for 60 logged "report \(kept\|accepted\) 1" || fail "$name: the report's answer did not end"
  wait_for 30 logged "lumora.update: \(failed\|reply\)" || fail "$name: the update check did not end"
}
startup_case "update check answered with 100 MiB" \
  "{\"kind\": \"update\", \"delay\": 5, \"huge\": $((100 * MIB)), \"body\": \"30-\", \"fill\": \"9\"}"
logged "update check reply too large" || fail "100 MiB update answer: not refused for its size"
[ "$(uploads)" = "" ] || fail "100 MiB update answer: the report posted beside it was not accepted"
checked "update check answered with 100 MiB" quit
[ $((PEAK_AFTER - PEAK_BEFORE)) -lt 49152 ] || fail "100 MiB update answer: memory grew by $((PEAK_AFTER - PEAK_BEFORE)) kB"

startup_case "stored report answered with 100 MiB" \
  "{\"kind\": \"report\", \"delay\": 5, \"huge\": $((100 * MIB)), \"fill\": \"x\"}"
logged "report reply too large" || fail "100 MiB report answer: not refused for its size"
logged "report kept 1" || fail "100 MiB report answer: taken as an acceptance"
[ "$(uploads)" = "1:$STORED_REPORT" ] || fail "100 MiB report answer: the stored report changed: $(uploads)"
checked "stored report answered with 100 MiB" quit
[ $((PEAK_AFTER - PEAK_BEFORE)) -lt 49152 ] || fail "100 MiB report answer: memory grew by $((PEAK_AFTER - PEAK_BEFORE)) kB"
sql "DELETE FROM uploads"
MARK=0

# --- Media fetches --------------------------------------------------------------------------
# fetch_case NAME SCENARIO: the first fetches are answered badly, later ones well; the video
# file ends equal to the publisher's and nothing wrong was ever stored in it.
fetch_case() {
  local name=$1
  rm -f "$LOCAL"
  scenario "$2"
  : >"$LUMORA_LOG"
  start_lumora
  open_video
  wait_for 60 fetched_all || fail "$name: the fetch did not finish"
  same_file "$name"
  checked "$name" quit
}
fetch_case "fetch answered by an error page with status 200" '{"rules": [{"kind": "fetch", "times": 2,
  "status": 200, "body": "<html><body>Please log in to this network</body></html>", "headers": {"Content-Type": "text/html"}}]}'
[ "$(grep -c "does not fit a file of $SIZE" "$LUMORA_LOG")" = 2 ] || fail "error page: not refused twice"
fetch_case "fetch with more than the file holds" '{"rules": [{"kind": "fetch", "times": 1, "pad": 300000, "fill": "garbage"}]}'
grep -q "does not fit a file of $SIZE" "$LUMORA_LOG" || fail "padded answer: not refused"
fetch_case "fetch answered by 100 bytes of garbage" "{\"rules\": [{\"kind\": \"fetch\", \"times\": 1, \"huge\": 100, \"fill\": \"x\"}]}"
fetch_case "fetch cut short three times" '{"rules": [{"kind": "fetch", "times": 3, "truncate": 250000}]}'

# The file starts as a prefix; an answer longer than its rest is refused and the rest comes.
head -c 1000000 "$SRC" >"$E2E_WORK/prefix"
rm -f "$LOCAL"; cp "$E2E_WORK/prefix" "$LOCAL"
scenario '{"rules": [{"kind": "fetch", "times": 1, "pad": 1000, "fill": "\u0000"}]}'
: >"$LUMORA_LOG"
start_lumora
open_video
wait_for 60 fetched_all || fail "resumed fetch with padding: did not finish"
grep -q "does not fit a file of $SIZE" "$LUMORA_LOG" || fail "resumed fetch with padding: not refused"
grep "fetch request" "$LUMORA_LOG" | head -1 | grep -q "bytes=1000000&" || fail "resumed fetch: did not start at the prefix"
same_file "resumed fetch with padding"
checked "resumed fetch with more than the file holds" quit

echo "bad replies: $CASES cases, $CASES passed"
