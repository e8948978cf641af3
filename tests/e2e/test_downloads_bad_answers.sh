#!/usr/bin/env bash
# The night queue's worker against a content network that answers badly: an HTML page sent
# with status 200, the whole file whatever the offset, more bytes than the file holds, empty
# 200 answers, and 303 or 400 on every request. Each case starts from the first 1 000 000
# bytes on disk: the file stays a prefix of the publisher's and never grows past its size,
# the list keeps the entry (nothing is taken as complete), and the worker asks again only
# after growing waits. The first four announce the same length that is not the file's rest
# on every answer, as a network holding another file would: after three answers the entry
# fails (report kind 4) and nothing more is asked; the others go on asking (a bounded number
# of requests in the first seconds). Once the network answers well the entry completes with
# the publisher's bytes (a failed one when the player starts again). A chunked answer without
# a length and with bytes past the end is stored up to the file's size.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb

LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 A=0123456789abcdef01234567
X=d1d1d1d1d1d1d1d1d1d1d1d1
SIZE=2500000 PREFIX=1000000
SECONDS_MEASURED=8
# Requests in the first 8 s: growing waits from 200 ms allow about 9; the bound leaves room
# for a slow machine, and an answer asked again at once makes hundreds.
BOUND=14
PKG="$E2E_WORK/pkg"
head -c 100000 /dev/urandom >"$E2E_WORK/a.tarn"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $A="$E2E_WORK/a.tarn"
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
FOLDER=$(sql "SELECT path FROM courses")
LOCAL="$FOLDER/$X.tarn"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
night_window 2 5   # a window from the current hour on, so that a run across the hour stays in it

# The publisher's file: synthetic, byte i = i mod 251.
python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.buffer.write(bytes(i % 251 for i in range(n)))" $SIZE \
  >"$E2E_WORK/publisher"
SYN="{\"$LID/$CID/$X.tarn\": $SIZE}"
asked() { [ "$(sim_count download)" -ge 1 ]; }
prefix_ok() {
  local n
  n=$(stat -c %s "$LOCAL")
  [ "$n" -le "$SIZE" ] || fail "$1: the file grew to $n bytes, past its size"
  cmp -s "$LOCAL" <(head -c "$n" "$E2E_WORK/publisher") || fail "$1: the file is not a prefix of the publisher's"
  echo "$n"
}

# bad_case NAME KEEPS RULE: the worker takes the entry up with RULE on every download
# request; KEEPS (yes/no) says whether the bytes already stored must stay (a 400 empties the
# file on purpose).
bad_case() {
  local name=$1 keeps=$2 rule=$3 n count
  head -c $PREFIX "$E2E_WORK/publisher" >"$LOCAL"
  sql "DELETE FROM downloads; INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$X', 0, $SIZE, 'Lecture X')"
  scenario "{\"synthetic\": $SYN, \"rules\": [$rule]}"
  : >"$LUMORA_LOG"
  start_lumora
  wait_for 60 asked || fail "$name: the worker asked nothing"
  sleep $((SECONDS_MEASURED + 1))
  kill -0 "$LUMORA_PID" 2>/dev/null || fail "$name: the player is gone"
  n=$(prefix_ok "$name")
  rows_are downloads 1 || fail "$name: the entry was removed as complete"
  grep -q "download report" "$LUMORA_LOG" && fail "$name: the worker reported an end: $(grep "download report" "$LUMORA_LOG" | head -1)"
  [ "$n" -lt "$SIZE" ] || fail "$name: the file is full although nothing good arrived"
  if [ "$keeps" = yes ]; then
    [ "$n" -ge $PREFIX ] || fail "$name: stored bytes were lost ($n left)"
  fi
  count=$(sim_count_within download $SECONDS_MEASURED)
  echo "$name: $count requests in the first $SECONDS_MEASURED s"
  [ "$count" -le $BOUND ] || fail "$name: $count requests in $SECONDS_MEASURED s (at most $BOUND)"
  [ "$count" -ge 2 ] || fail "$name: the worker did not ask again ($count requests)"
  # The network mends: the next retry fetches the rest.
  scenario "{\"synthetic\": $SYN}"
  wait_for 30 rows_are downloads 0 || fail "$name: the entry did not complete once the answers were good"
  cmp -s "$LOCAL" "$E2E_WORK/publisher" || fail "$name: the completed file differs from the publisher's"
  quit_player "$name"
  ok "$name"
}

# differs_case NAME RULE: the worker takes the entry up with RULE on every download request,
# an answer of a length that is not the file's rest, the same each time: the entry fails
# after three answers and keeps its row and its bytes.
differs_case() {
  local name=$1 rule=$2 n
  head -c $PREFIX "$E2E_WORK/publisher" >"$LOCAL"
  sql "DELETE FROM downloads; INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$X', 0, $SIZE, 'Lecture X')"
  scenario "{\"synthetic\": $SYN, \"rules\": [$rule]}"
  : >"$LUMORA_LOG"
  start_lumora
  wait_for 60 asked || fail "$name: the worker asked nothing"
  # Three answers with waits of 200 and 400 ms between them.
  wait_for 15 grep -q "download report 4 " "$LUMORA_LOG" || fail "$name: no failure after $(sim_count download) requests"
  [ "$(sim_count download)" = 3 ] || fail "$name: $(sim_count download) requests before the failure, not 3"
  sleep 3
  [ "$(sim_count download)" = 3 ] || fail "$name: asked again after the failure"
  kill -0 "$LUMORA_PID" 2>/dev/null || fail "$name: the player is gone"
  n=$(prefix_ok "$name")
  [ "$n" = $PREFIX ] || fail "$name: the file holds $n bytes, not the $PREFIX stored before"
  rows_are downloads 1 || fail "$name: the entry left the list"
  # The network mends: started again, the player hands the entry out and it completes.
  quit_player "$name"
  scenario "{\"synthetic\": $SYN}"
  start_lumora
  wait_for 60 rows_are downloads 0 || fail "$name: the entry did not complete once the answers were good"
  cmp -s "$LOCAL" "$E2E_WORK/publisher" || fail "$name: the completed file differs from the publisher's"
  quit_player "$name"
  ok "$name"
}

differs_case "HTML page with status 200" '{"kind": "download", "status": 200, "headers": {"Content-Type": "text/html"},
  "body": "<html><body>Please log in to this network</body></html>"}'
differs_case "whole file whatever the offset" '{"kind": "download", "whole": true}'
differs_case "more than the file holds" '{"kind": "download", "pad": 300000, "fill": "garbage"}'
differs_case "empty 200" '{"kind": "download", "status": 200}'
bad_case "303 on every request" yes '{"kind": "download", "status": 303}'
bad_case "400 on every request" no '{"kind": "download", "status": 400}'

# Chunked, without a length, with 5000 bytes past the end: stored up to the size and complete.
head -c $PREFIX "$E2E_WORK/publisher" >"$LOCAL"
sql "DELETE FROM downloads; INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$X', 0, $SIZE, 'Lecture X')"
scenario "{\"synthetic\": $SYN, \"rules\": [{\"kind\": \"download\", \"chunked\": true, \"pad\": 5000, \"fill\": \"x\"}]}"
: >"$LUMORA_LOG"
start_lumora
wait_for 60 rows_are downloads 0 || fail "chunked: the entry did not complete"
cmp -s "$LOCAL" "$E2E_WORK/publisher" || fail "chunked: the file differs from the publisher's"
[ "$(sim_count download)" = 1 ] || fail "chunked: $(sim_count download) requests"
grep -q "download reply runs past the end of the file" "$LUMORA_LOG" || fail "chunked: the bytes past the end were not noticed"
quit_player chunked
ok "chunked answer with bytes past the end"
echo "downloads bad answers: $CASES cases, $CASES passed"
