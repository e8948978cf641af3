#!/usr/bin/env bash
# Course opening against the simulator: the refresh request, a newer description and its
# stamp, images fetched once per opening however often named and never for unusable names, a
# failing service, a network failure, and a second click while an opening is under way.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --sync 1 \
  --missing-image extra.png --missing-image extra.png --missing-image ../evil.png --missing-image /etc/passwd
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sqlite3 "$DATA_DIR/tp5.db" "REPLACE INTO configs (key, val) VALUES ('plang', 'English'); UPDATE courses SET last = 5"
FOLDER=$(sql "SELECT path FROM courses")
rm -f "$FOLDER/data/cover.png"

click_first_course() {  # once the window is up
  wait_for 60 has_window 900 600 || fail "no main window"
  sleep 0.5
  click_at $POS_COURSE_ROW_1
}
restart() {
  stop_player
  sim_ctl DELETE /requests >/dev/null
  start_lumora
}

# 1. A plain opening: the request body is exactly 11, 2, lid, cid, sync; each image is asked for
#    once, also one that is named twice and missing on the service.
start_lumora
click_first_course
wait_for 15 bash -c "[ \"\$(sqlite3 '$DATA_DIR/tp5.db' 'SELECT last FROM courses')\" != 5 ]" || fail "last not stamped"
body=$(sim_ctl GET "/requests?kind=refresh" | python3 -c 'import json,sys; print(json.load(sys.stdin)["requests"][0]["body_hex"])')
[ "$body" = "0b02${LID}${CID}0000000000000001" ] || fail "refresh body $body"
wait_for 10 test -f "$FOLDER/data/cover.png" || fail "course image not fetched"
wait_for 10 grep -q 'image "extra.png" status 404' "$LUMORA_LOG" || fail "extra.png not asked for"
sleep 1
[ "$(sim_count image "r['parsed'].get('name') == 'extra.png'")" = 1 ] || fail "extra.png, named twice, not asked once"
[ "$(sim_count image "r['parsed'].get('name') == 'cover.png'")" = 1 ] || fail "cover.png not asked once"
[ "$(sim_count image "'evil' in r['url'] or 'passwd' in r['url']")" = 0 ] || fail "an unusable image name was requested"
[ ! -e "$FOLDER/evil.png" ] && [ ! -e "$DATA_DIR/courses/evil.png" ] || fail "an unusable image name was written"

# 2. A newer description: stored with its stamp, shown, and the stamp is sent next time.
sim_ctl POST /scenario "{\"refresh\": {\"$LID/$CID\": {\"sync\": 9, \"always_crs\": true, \"crs\": {\"info\": {\"_id\": \"$CID\", \"name\": \"Renamed Course\", \"img\": \"cover.png\"}, \"data\": [{\"type\": \"txt\", \"stat\": 1, \"_id\": \"7e7e7e7e7e7e7e7e7e7e7e7e\", \"name\": \"Only text\", \"text\": \"hi\"}]}}}}" >/dev/null
restart
click_first_course
wait_for 15 sql_is "SELECT sync FROM courses" 9 || fail "new stamp not stored"
[ "$(sql "SELECT json_extract(info, '$.name') FROM courses")" = "Renamed Course" ] || fail "new description not stored"
restart
click_first_course
wait_for 15 sim_count_is 1 refresh "r['parsed'].get('sync') == 9" || fail "new stamp not sent"

# 3. The service answers 404: the opening ends, `last` stays, and the course can be tried again.
sim_ctl POST /scenario '{"rules": [{"kind": "refresh", "status": 404}]}' >/dev/null
sqlite3 "$DATA_DIR/tp5.db" "UPDATE courses SET last = 7"
restart
click_first_course
wait_for 15 grep -q "course opening failed: 404 0" "$LUMORA_LOG" || fail "the pair (404, 0) was not shown"
sleep 0.5
[ "$(sql "SELECT last FROM courses")" = 7 ] || fail "last changed after a 404"
screenshot 404
[ "$(shot colour "$E2E_WORK/404.png" 700 400)" = "#001722" ] || fail "course list gone after 404"
sim_ctl DELETE /requests >/dev/null
click_at $POS_COURSE_ROW_1
wait_for 10 sim_count_is 1 refresh || fail "the course cannot be opened again after an error"

# 4. A network failure opens the stored description.
sim_ctl POST /scenario '{"rules": [{"kind": "refresh", "drop": true}]}' >/dev/null
restart
click_first_course
wait_for 15 bash -c "[ \"\$(sqlite3 '$DATA_DIR/tp5.db' 'SELECT last FROM courses')\" != 7 ]" || fail "stored description not opened"

# 5. A second click while the first opening waits does nothing.
sim_ctl POST /scenario '{"rules": [{"kind": "refresh", "delay": 2}]}' >/dev/null
restart
click_first_course
sleep 0.3
click_at $POS_COURSE_ROW_1
sleep 3
[ "$(sim_count refresh)" = 1 ] || fail "a second click sent a second refresh"
echo PASS
