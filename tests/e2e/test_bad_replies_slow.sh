#!/usr/bin/env bash
# Description refreshes that never end: one answers nothing at all (the transfer time-out of
# 60 s ends it), one sends a few bytes a second for ever (no time-out fires while bytes come;
# the player gives up at the first minute, having had less than 1 KiB/s). Both times the course
# opens from its stored description and nothing is written. A third answer is slow but steady
# (2000 bytes/s for 65 s, as on a poor mobile connection): it is waited for and stored. The
# three run side by side, each player with its own home, library and display, so that the test
# waits one minute, not three. Beside them a fourth player starts with a stored report; its
# update check and the post of that report are both answered with a few bytes a second for
# ever: it gives both up at the first minute and keeps the report.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init

LID=a1a1a1a1a1a1a1a1a1a1a1a1
CIDS=(c0c0c0c0c0c0c0c0c0c0c0c0 c1c1c1c1c1c1c1c1c1c1c1c1 c2c2c2c2c2c2c2c2c2c2c2c2)
NAMES=("refresh answering nothing" "refresh trickling for ever" "refresh slow but steady")
REASONS=("course refresh finished: status 0" "course refresh reply not finished after 60000 ms"
         "course refresh finished: status 200 error QNetworkReply::NoError")
PLAYERS=(0 1 2)
mkdir -p "$E2E_WORK/courses"
TRICKLE=3   # the fourth player
CIDS[$TRICKLE]=c3c3c3c3c3c3c3c3c3c3c3c3
STORED_REPORT="6e02$LID${CIDS[$TRICKLE]}0123456789abcdef0123456700000009"
for i in "${PLAYERS[@]}" $TRICKLE; do
  python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$E2E_WORK/courses/p$i" --lid $LID --cid "${CIDS[$i]}" --sync 1
done
start_sim --courses "$E2E_WORK/courses"
sim_ctl POST /scenario "{\"refresh\": {\"$LID/${CIDS[0]}\": {\"sync\": 5, \"crs\": {\"info\": {}, \"data\": []}},
  \"$LID/${CIDS[1]}\": {\"sync\": 5, \"crs\": {\"info\": {}, \"data\": []}}},
  \"rules\": [{\"kind\": \"refresh\", \"fields\": {\"cid\": \"${CIDS[0]}\"}, \"hang\": 110},
              {\"kind\": \"refresh\", \"fields\": {\"cid\": \"${CIDS[1]}\"}, \"huge\": 100000, \"rate\": 20},
              {\"kind\": \"refresh\", \"fields\": {\"cid\": \"${CIDS[2]}\"}, \"huge\": 130000, \"rate\": 2000,
               \"body\": \"{\\\"sync\\\": 7, \\\"crs\\\": {\\\"info\\\": {}, \\\"data\\\": []}\", \"tail\": \"}\"},
              {\"kind\": \"update\", \"after\": 3, \"huge\": 100000, \"rate\": 20, \"body\": \"30-\", \"fill\": \"9\"},
              {\"kind\": \"report\", \"fields\": {\"cid\": \"${CIDS[$TRICKLE]}\"}, \"huge\": 100000, \"rate\": 20}]}" >/dev/null

# Player i: its own home (H[i]), log (L[i]) and Xvfb display (D[i]).
H=() L=() D=() P=()
for i in "${PLAYERS[@]}" $TRICKLE; do
  H[$i]="$E2E_WORK/home$i"
  L[$i]="$E2E_WORK/lumora$i.log"
  mkdir -p "${H[$i]}"
  rm -f "$E2E_WORK/display"
  start_xvfb
  D[$i]=$DISPLAY
  (
    export HOME="${H[$i]}" XDG_DATA_HOME="${H[$i]}/.local/share"
    "$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$E2E_WORK/courses/p$i" >/dev/null
    sqlite3 "$XDG_DATA_HOME/Lumora/tp5.db" "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
  ) || fail "import $i failed"
done
on() { local i=$1; shift; env DISPLAY="${D[$i]}" HOME="${H[$i]}" XDG_DATA_HOME="${H[$i]}/.local/share" LUMORA_LOG="${L[$i]}" "$@"; }
db() { sqlite3 "${H[$1]}/.local/share/Lumora/tp5.db" "SELECT hex(info) || hex(data) || sync FROM courses"; }
uploads() { sqlite3 "${H[$1]}/.local/share/Lumora/tp5.db" "SELECT id || ':' || lower(hex(body)) FROM uploads"; }
listing() { outside -s "${H[$1]}/.cache" "${H[$1]}"; }

for i in "${PLAYERS[@]}"; do
  listing $i >"$E2E_WORK/before$i"
  db $i >"$E2E_WORK/db$i"
  on $i "$LUMORA_BIN" >>"$E2E_WORK/lumora$i.out" 2>&1 &
  P[$i]=$!
  E2E_PIDS+=("${P[$i]}")
done
window_on() { DISPLAY="${D[$1]}" has_window 900 600; }
for i in "${PLAYERS[@]}"; do
  wait_for 60 window_on $i || fail "${NAMES[$i]}: no main window"
done
# The fourth player starts once the three have sent their update checks, so that only its own
# is the fourth that the simulator sees.
TNAME="update check and stored report trickling for ever"
wait_for 20 bash -c "[ \$(grep -l 'lumora.update: request' ${L[0]} ${L[1]} ${L[2]} 2>/dev/null | wc -l) = 3 ]" || fail "the three players sent no update checks"
sqlite3 "${H[$TRICKLE]}/.local/share/Lumora/tp5.db" "INSERT INTO uploads (id, body) VALUES (1, X'$STORED_REPORT')"
on $TRICKLE "$LUMORA_BIN" >>"$E2E_WORK/lumora$TRICKLE.out" 2>&1 &
P[$TRICKLE]=$!
E2E_PIDS+=("${P[$TRICKLE]}")
for i in "${PLAYERS[@]}"; do
  sleep 0.5
  on $i xdotool mousemove $POS_COURSE_ROW_1 click 1
done
wait_for 60 window_on $TRICKLE || fail "$TNAME: no main window"
wait_for 20 grep -q "report sent 1" "${L[$TRICKLE]}" || fail "$TNAME: the stored report was not posted"
wait_for 20 grep -q "lumora.update: request" "${L[$TRICKLE]}" || fail "$TNAME: no update check"
for i in "${PLAYERS[@]}"; do
  wait_for 20 grep -q "course refresh sent" "${L[$i]}" || fail "${NAMES[$i]}: no refresh sent"
done

# Half-way the player is still waiting, and it still runs with its window.
sleep 30
for i in "${PLAYERS[@]}"; do
  grep -q "course page built" "${L[$i]}" && fail "${NAMES[$i]}: opened before any time-out"
  kill -0 "${P[$i]}" 2>/dev/null || fail "${NAMES[$i]}: the player is gone while waiting"
  window_on $i || fail "${NAMES[$i]}: no window while waiting"
done
[ "$(sim_count refresh "r['status'] == 'hang'")" = 1 ] || fail "the hanging rule was not applied"
[ "$(sim_count update "r.get('rule')")" = 1 ] || fail "the trickling update rule was not applied once"
[ "$(sim_count report "r.get('rule')")" = 1 ] || fail "the trickling report rule was not applied once"
grep -q "report \(kept\|accepted\)" "${L[$TRICKLE]}" && fail "$TNAME: the report's answer ended before any time limit"
kill -0 "${P[$TRICKLE]}" 2>/dev/null || fail "$TNAME: the player is gone while waiting"

for i in 0 1; do
  name=${NAMES[$i]}
  wait_for 60 grep -q "course page built: 2 segments, 3 contents" "${L[$i]}" || fail "$name: the stored description did not open"
  grep -q "${REASONS[$i]}" "${L[$i]}" || fail "$name: not ended by its time limit: $(grep 'course refresh' "${L[$i]}" | tr '\n' ' ')"
  [ "$(db $i)" = "$(cat "$E2E_WORK/db$i")" ] || fail "$name: the stored description changed"
  kill -0 "${P[$i]}" 2>/dev/null || fail "$name: the player is gone"
  window_on $i || fail "$name: no window after the time-out"
  listing $i >"$E2E_WORK/after$i"
  diff "$E2E_WORK/before$i" "$E2E_WORK/after$i" >/dev/null || fail "$name: files written outside the course folder: $(diff "$E2E_WORK/before$i" "$E2E_WORK/after$i" | tr '\n' ' ')"
  ok "$name"
done
# The steady one: its whole answer arrives after the first minute's check and is stored.
name=${NAMES[2]}
wait_for 30 grep -q "${REASONS[2]}" "${L[2]}" || fail "$name: not received: $(grep 'course refresh' "${L[2]}" | tr '\n' ' ')"
grep -q "reply not finished" "${L[2]}" && fail "$name: canceled although it kept coming"
sync=$(sqlite3 "${H[2]}/.local/share/Lumora/tp5.db" "SELECT sync FROM courses")
[ "$sync" = 7 ] || fail "$name: the new description was not stored (sync $sync)"
kill -0 "${P[2]}" 2>/dev/null || fail "$name: the player is gone"
ok "$name"
# The fourth player: both answers given up at the first minute, the report still stored.
wait_for 30 grep -q "report kept 1" "${L[$TRICKLE]}" ||
  fail "$TNAME: the report's answer was not given up: $(grep -E 'report|reply' "${L[$TRICKLE]}" | tr '\n' ' ')"
grep -q "report reply not finished after 60000 ms" "${L[$TRICKLE]}" || fail "$TNAME: the report was not given up at the first minute"
wait_for 10 grep -q "lumora.update: failed" "${L[$TRICKLE]}" ||
  fail "$TNAME: the update check was not given up: $(grep -E 'update|reply' "${L[$TRICKLE]}" | tr '\n' ' ')"
grep -q "update check reply not finished after 60000 ms" "${L[$TRICKLE]}" || fail "$TNAME: the update check was not given up at the first minute"
[ "$(uploads $TRICKLE)" = "1:$STORED_REPORT" ] || fail "$TNAME: the stored report changed: $(uploads $TRICKLE)"
kill -0 "${P[$TRICKLE]}" 2>/dev/null || fail "$TNAME: the player is gone"
window_on $TRICKLE || fail "$TNAME: no window after the time limit"
ok "$TNAME"
echo "bad slow replies: $CASES cases, $CASES passed"
