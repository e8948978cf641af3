#!/usr/bin/env bash
# A prerequisite exam against the simulator: it locks the text after it; a failed attempt
# stores its retake wait, sends nothing and keeps the countdown across a restart until the
# wait runs out; a pass is recorded in the user record, reported with its answers, and opens
# the text, also after a restart.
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

# 1. The text after the prerequisite exam is refused; "Go to Exam" opens the exam.
row 3
wait_log 1 "content refused: prerequisite exam $CHECKPOINT not passed" || fail "text after the exam opened"
click_at $POS_GO_TO_EXAM
wait_log 1 "exam shown $CHECKPOINT" || fail "Go to Exam did not show the exam"

# 2. A failed offline attempt: no start check, no report, the retake time is stored and the
#    countdown replaces the Start button.
click_exam_button "start checkpoint"
wait_log 1 "exam started $CHECKPOINT" || fail "checkpoint did not start"
sleep 0.5
click_exam_button "end checkpoint"
wait_log 1 "exam ended $CHECKPOINT correct 0 of 2 percent 0 failed report false" || fail "no failed end"
wait_log 1 "exam retake wait 600" || fail "no retake wait"
stamp=$(metas $CHECKPOINT)
[ -n "$stamp" ] && [ $(( $(now) - stamp )) -le 3 ] && [ $(( $(now) - stamp )) -ge 0 ] || fail "retake time $stamp not now"
sleep 1
[ -z "$(exam_button)" ] || fail "Start shown during the retake wait"
[ "$(red_pixels)" -gt 200 ] || fail "no result and countdown lines"
[ "$(sim_count exam)" = 0 ] || fail "an offline exam asked the service"
row 3
wait_log 2 "content refused: prerequisite exam $CHECKPOINT" || fail "text opened after a failed attempt"

# 3. The wait survives a restart: the page opens with the countdown and without Start.
restart_lumora
row 2
wait_log 2 "exam shown $CHECKPOINT" || fail "checkpoint not shown after restart"
left=$(grep "exam shown $CHECKPOINT" "$LUMORA_LOG" | tail -1 | sed 's/.*retake in //')
[ "$left" -gt 560 ] && [ "$left" -le 600 ] || fail "retake in $left after restart"
sleep 1
[ -z "$(exam_button)" ] || fail "Start shown after restart during the wait"
[ "$(red_pixels)" -gt 100 ] || fail "no countdown after restart"

# 4. When the wait is nearly over, the countdown ends and Start returns.
restart_lumora
sql "UPDATE metas SET num = $(( $(now) - 596 )) WHERE hex(id) = upper('$CHECKPOINT')"
row 2
wait_log 1 "exam shown $CHECKPOINT.*retake in [1-4]$" || fail "checkpoint not shown with a short wait"
wait_log 1 "exam retake open" 8 || fail "countdown did not end"
sleep 0.5
[ -n "$(exam_button)" ] || fail "no Start after the countdown"
[ "$(red_pixels)" -lt 20 ] || fail "countdown line still shown"

# 5. A pass (one of two right, mark 50): recorded in the user record, reported with the
#    answer, and the text after it opens, also after a restart.
click_exam_button "start checkpoint again"
wait_log 2 "exam started $CHECKPOINT" || fail "checkpoint did not start again"
sleep 0.5
answer_right
sleep 0.3
click_exam_button "end checkpoint again"
wait_log 1 "exam ended $CHECKPOINT correct 1 of 2 percent 50 passed report true" || fail "no pass"
wait_log 1 "exam pass recorded $CHECKPOINT" || fail "pass not recorded"
[ "$(sql "SELECT json_extract(data, '\$.exams[0]') FROM users WHERE hex(lid) = upper('$LID')")" = "$CHECKPOINT" ] ||
  fail "user record: $(sql 'SELECT data FROM users')"
wait_for 10 rows_are uploads 0 || fail "report not accepted"
[ "$(reports)" = "$LID/$CID $CHECKPOINT 1 010101010101010101010101:0" ] || fail "reports: $(reports)"
refused=$(log_count "content refused")
row 3
sleep 1
[ "$(log_count "content refused")" = "$refused" ] || fail "text still refused after the pass"
row_marked 3 || fail "text not opened after the pass"
restart_lumora
row 3
sleep 1
[ "$(log_count "content refused")" = "$refused" ] || fail "text refused after restart"
row_marked 3 || fail "text not opened after restart"

echo PASS
