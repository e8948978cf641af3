#!/usr/bin/env bash
# An exam started while course opening fetches 200 missing images, the first six of them slowly
# (about 19 s each, at 1500 bytes/s: slow but above the service's bound). Opening fetches three
# at a time and each image once (the course's own image, which it asks for first, and the names
# listed twice included); the exam's start check is sent at once beside them and answered, the
# exam starts, and its report goes through while the slow images still come. Every image arrives
# in the end and nothing is canceled. The bound's minute is shortened to 6 s here
# (LUMORA_REPLY_CHECK_MS), so that an exchange left waiting behind the images, as it was when
# every image was asked for at once, would be canceled within the test's time.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/exam.sh"
e2e_init
start_xvfb
ONLINE=e2e2e2e2e2e2e2e2e2e2e2e2
IMAGES=200 SLOW=6 RATE=1500
make_exam_course --missing-images $IMAGES --images-out "$E2E_WORK/images" \
  "{\"id\": \"$ONLINE\", \"name\": \"Online quiz\", \"exam\": {\"online\": 1, \"mark\": 100}}"
start_sim --courses "$PKG" --images "$E2E_WORK/images"
import_exam_course
ls "$PKG/data" | grep -q burst && fail "the package holds images that the test needs missing"
scenario "{\"rules\": [{\"name\": \"slow image\", \"kind\": \"image\", \"times\": $SLOW, \"rate\": $RATE}]}"
export LUMORA_REPLY_CHECK_MS=6000
start_lumora
open_exam_course
DATA="$(sql "SELECT path FROM courses")/data"

# in_burst: the slow images still run: no image after them has been asked for yet.
in_burst() { [ "$(sim_count image)" -le $SLOW ]; }

# 1. The burst has begun; the exam's start check, sent now, is answered and the exam starts.
wait_for 10 bash -c "[ \$(grep -c 'image requested' '$LUMORA_LOG') -ge 3 ]" || fail "no images asked for"
row 1
wait_log 1 "exam shown $ONLINE" || fail "online exam not shown"
click_exam_button "start during the burst"
wait_log 1 "exam check finished" 20 || fail "the exam check never ended"
grep -q "exam check finished: error 0 status 200" "$LUMORA_LOG" ||
  fail "the exam check failed during the burst: $(grep 'exam check' "$LUMORA_LOG" | tr '\n' ' ')"
wait_log 1 "exam started $ONLINE" || fail "the exam did not start during the burst"
in_burst || fail "the exam started only after the slow images: its start check waited behind them"
ok "exam started during the burst"

# 2. Its report (a failed attempt, without answers) goes through during the burst too.
click_exam_button "end during the burst"
wait_log 1 "exam ended $ONLINE" || fail "the exam did not end"
wait_for 10 rows_are uploads 0 || fail "the exam's report was not accepted during the burst"
in_burst || fail "the report went through only after the slow images: it waited behind them"
[ "$(reports | tail -1)" = "$LID/$CID $ONLINE 0 " ] || fail "report: $(reports | tail -1)"
ok "report accepted during the burst"

# 3. Three at a time: while the first three slow images run (about 19 s), no fourth is asked for.
within=$(sim_count_within image 12)
[ "$within" = 3 ] || fail "$within image requests in the first 12 s of the burst, not 3"
ok "three images at a time"

# 4. Every image arrives, each asked for once; nothing was canceled on the way.
have() { [ "$(ls "$DATA" | grep -c '^burst')" = "$1" ]; }
wait_for 120 have $IMAGES || fail "only $(ls "$DATA" | grep -c '^burst') of $IMAGES images arrived"
sleep 1
asked=$(sim_count image "r['parsed'].get('name', '').startswith('burst')")
distinct=$(sim_ctl GET "/requests?kind=image" | python3 -c '
import json, sys
print(len({r["parsed"].get("name") for r in json.load(sys.stdin)["requests"]}))')
[ "$asked" = $IMAGES ] && [ "$distinct" = $IMAGES ] || fail "$asked image requests for $distinct names, not $IMAGES once each"
[ "$(sim_count image "r.get('rule') == 'slow image'")" = $SLOW ] || fail "the slow rule was not applied $SLOW times"
cmp -s "$DATA/burst000.png" "$E2E_WORK/images/burst000.png" || fail "the course's image was not stored whole"
cmp -s "$DATA/burst199.png" "$E2E_WORK/images/burst199.png" || fail "the last image was not stored whole"
[ "$(log_count 'reply not finished')" = 0 ] || fail "exchanges canceled: $(grep 'reply not finished' "$LUMORA_LOG" | tr '\n' ' ')"
[ "$(log_count 'image requested')" = $IMAGES ] || fail "$(log_count 'image requested') image requests logged"
kill -0 "$LUMORA_PID" 2>/dev/null || fail "the player is gone"
ok "every image once"
quit_player
echo "exam during an image burst: $CASES cases, $CASES passed"
