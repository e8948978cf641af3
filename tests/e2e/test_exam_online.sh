#!/usr/bin/env bash
# An online exam against the simulator: its start check meets a dropped connection and an HTTP
# error (server-error line, Start kept), is allowed (a failed attempt is reported), gets a
# negative wait (no wait) and a wait of 90 s (stored and counted down; after a restart the exam,
# which grants no wait of its own, asks the service again).
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/exam.sh"
e2e_init
start_xvfb
ONLINE=e2e2e2e2e2e2e2e2e2e2e2e2 CHECKPOINT=e1e1e1e1e1e1e1e1e1e1e1e1
make_exam_course \
  "{\"id\": \"$ONLINE\", \"name\": \"Online quiz\", \"exam\": {\"online\": 1, \"mark\": 100}}" \
  "{\"id\": \"$CHECKPOINT\", \"name\": \"Checkpoint\", \"exam\": {\"preq\": 1, \"mark\": 50, \"wait\": 10}, \"questions\": 2}"
start_sim --courses "$PKG"
import_exam_course
start_lumora
open_exam_course

# 1. Online exam: a dropped connection and an HTTP error show the server-error line and keep
#    Start for another try; the body is 0x32, 2, lid, exam id.
row 1
wait_log 1 "exam shown $ONLINE" || fail "online exam not shown"
sim_ctl POST /scenario '{"rules": [{"kind": "exam", "drop": true}]}' >/dev/null
click_exam_button "online start, dropped"
wait_log 1 "exam check refused: server error" || fail "dropped check not refused"
sleep 0.5
[ -n "$(exam_button)" ] || fail "no Start after a server error"
[ "$(red_pixels)" -gt 100 ] || fail "no server-error line"
body=$(sim_ctl GET "/requests?kind=exam" | python3 -c 'import json,sys; print(json.load(sys.stdin)["requests"][0]["body_hex"])')
[ "$body" = "3202${LID}${ONLINE}" ] || fail "check body $body"
sim_ctl POST /scenario '{"rules": [{"kind": "exam", "status": 503}]}' >/dev/null
click_exam_button "online start, 503"
wait_log 2 "exam check refused: server error" || fail "HTTP error not refused"
grep -q "exam started $ONLINE" "$LUMORA_LOG" && fail "online exam started without permission"

# 2. Allowed: it runs; a failed attempt of an online exam is reported without answers.
sim_ctl POST /scenario '{}' >/dev/null
sleep 0.5
click_exam_button "online start, allowed"
wait_log 1 "exam started $ONLINE" || fail "allowed online exam did not start"
sleep 0.5
[ "$(red_pixels)" -lt 20 ] || fail "server-error line still shown while running"
click_exam_button "online end"
wait_log 1 "exam ended $ONLINE correct 0 of 1 percent 0 failed report true" || fail "online failure not reported"
wait_for 10 rows_are uploads 0 || fail "online report not accepted"
[ "$(reports | tail -1)" = "$LID/$CID $ONLINE 0 " ] || fail "online report: $(reports | tail -1)"
[ -z "$(metas $ONLINE)" ] || fail "an exam without wait stored a retake time"

# 3. A negative x-wait is no wait: the exam starts.
sim_ctl POST /scenario "{\"exam_wait\": {\"$ONLINE\": \"-30\"}}" >/dev/null
click_exam_button "online start, negative wait"
wait_log 2 "exam started $ONLINE" || fail "negative wait blocked the start"
click_exam_button "online end 2"
wait_log 2 "exam ended $ONLINE" || fail "online exam did not end"

# 4. x-wait 90: the wait is stored so that the gate gives 90 s, and the countdown runs.
sim_ctl POST /scenario "{\"exam_wait\": {\"$ONLINE\": 90}}" >/dev/null
click_exam_button "online start, wait"
wait_log 1 "exam check refused: wait 90" || fail "x-wait not honoured"
stamp=$(metas $ONLINE)
[ -n "$stamp" ] && [ $(( stamp - $(now) - 90 )) -le 1 ] && [ $(( stamp - $(now) - 90 )) -ge -3 ] || fail "stored wait $stamp"
sleep 1
[ -z "$(exam_button)" ] || fail "Start shown during the service's wait"
[ "$(red_pixels)" -gt 100 ] || fail "no countdown for the service's wait"
[ "$(grep -c "exam started $ONLINE" "$LUMORA_LOG")" = 2 ] || fail "exam started despite the wait"
# The exam grants no wait of its own: after a restart the gate keeps none of the service's, and
# the next start asks the service, which answers with its wait again.
shown=$(grep -c "exam shown $ONLINE" "$LUMORA_LOG")
restart_lumora
row 1
wait_log $((shown + 1)) "exam shown $ONLINE" || fail "online exam not shown after a restart"
grep "exam shown $ONLINE" "$LUMORA_LOG" | tail -1 | grep -q "retake in 0$" || fail "a wait beyond the exam's own kept"
click_exam_button "online start after a restart"
wait_log 2 "exam check refused: wait 90" 30 || fail "service not asked again after a restart"
[ "$(grep -c "exam started $ONLINE" "$LUMORA_LOG")" = 2 ] || fail "exam started despite the service's wait"
echo PASS
