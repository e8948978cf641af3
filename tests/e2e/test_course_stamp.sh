#!/usr/bin/env bash
# The description stamp is 64-bit: a package's and a refresh reply's "sync" beyond 2^53 is
# stored exactly and sent back exactly, and a "sync" that is no integer keeps the stored one.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
FIRST=1700000000123456789 SECOND=1700000000123456791   # a double rounds both to …768
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --sync $FIRST
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sqlite3 "$DATA_DIR/tp5.db" "REPLACE INTO configs (key, val) VALUES ('plang', 'English'); UPDATE courses SET last = 5"
sql_is "SELECT sync FROM courses" $FIRST || fail "imported stamp $(sql "SELECT sync FROM courses"), not $FIRST"

open_first() {  # a fresh player, the first course clicked, until the opening stamped `last`
  if [ -n "${LUMORA_PID:-}" ]; then stop_player; fi
  sqlite3 "$DATA_DIR/tp5.db" "UPDATE courses SET last = 5"
  sim_ctl DELETE /requests >/dev/null
  start_lumora
  wait_for 60 has_window 900 600 || fail "no main window"
  sleep 0.5
  click_at $POS_COURSE_ROW_1
  wait_for 15 bash -c "[ \"\$(sqlite3 '$DATA_DIR/tp5.db' 'SELECT last FROM courses')\" != 5 ]" || fail "course not opened"
}
sent_sync() { sim_ctl GET "/requests?kind=refresh" | python3 -c 'import json,sys; print(json.load(sys.stdin)["requests"][0]["parsed"]["sync"])'; }

# 1. The imported stamp goes out exactly.
open_first
[ "$(sent_sync)" = $FIRST ] || fail "refresh sent $(sent_sync), not $FIRST"

# 2. A newer description's stamp is stored exactly and sent exactly next time.
sim_ctl POST /scenario "{\"refresh\": {\"$LID/$CID\": {\"sync\": $SECOND, \"always_crs\": true, \"crs\": {\"info\": {\"_id\": \"$CID\", \"name\": \"Renamed\"}, \"data\": []}}}}" >/dev/null
open_first
wait_for 10 sql_is "SELECT json_extract(info, '$.name') FROM courses" Renamed || fail "new description not stored"
sql_is "SELECT sync FROM courses" $SECOND || fail "stored stamp $(sql "SELECT sync FROM courses"), not $SECOND"
open_first
[ "$(sent_sync)" = $SECOND ] || fail "refresh sent $(sent_sync), not $SECOND"

# 3. A description with a stamp that is no integer is taken, the stored stamp stays.
for bad in 12.5 1e3 '"9"' 9223372036854775808; do
  scenario=$(python3 -c 'import json, sys
bad, key, cid = sys.argv[1:]
raw = "{\"sync\": %s, \"crs\": {\"info\": {\"_id\": \"%s\", \"name\": \"Name %s\"}, \"data\": []}}" % (bad, cid, bad.strip("\""))
print(json.dumps({"refresh": {key: {"raw": raw}}}))' "$bad" "$LID/$CID" $CID)
  sim_ctl POST /scenario "$scenario" >/dev/null
  open_first
  wait_for 10 sql_is "SELECT json_extract(info, '$.name') FROM courses" "Name ${bad//\"/}" || fail "description with sync $bad not stored"
  sql_is "SELECT sync FROM courses" $SECOND || fail "sync $bad stored as $(sql "SELECT sync FROM courses")"
done
echo PASS
