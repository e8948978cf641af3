#!/usr/bin/env bash
# A timed exam (one minute): while it runs, opening another content, the course page's back
# button and the window's close button are refused with "Exam Active."; the clock counts down
# and the exam ends itself after 61 s with the time-up line above its result. A logout
# (SIGTERM) during a second attempt cannot be refused: the attempt ends as by its clock and
# the player exits 0.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/exam.sh"
e2e_init
start_xvfb
TIMED=e3e3e3e3e3e3e3e3e3e3e3e3
make_exam_course "{\"id\": \"$TIMED\", \"name\": \"Timed\", \"exam\": {\"time\": 1, \"mark\": 50}}"
start_sim --courses "$PKG"
import_exam_course
start_lumora
open_exam_course
# clock_shown: the clock's dark label over the white page at the lower left.
clock_shown() {
  screenshot clock
  [ "$(shot count "$E2E_WORK/clock.png" 20 556 80 26 '#999999' 8)" -gt 300 ]
}
dialog_shown() {
  screenshot dialog
  [ "$(shot count "$E2E_WORK/dialog.png" 290 260 320 60 '#222222' 6)" -gt 10000 ]
}

row 1
wait_log 1 "exam shown $TIMED" || fail "timed exam not shown"
click_exam_button "start"
wait_log 1 "exam started $TIMED time 1" || fail "timed exam did not start"
sleep 1.5
clock_shown || fail "no clock while the exam runs"

# Another content, the back button, the close button: each refused with the dialog.
row 2
wait_log 1 "exam active: leaving refused" || fail "opening another content was not refused"
dialog_shown || fail "no Exam Active dialog"
dismiss_dialog
dialog_shown && fail "the dialog's Close button did not close it"
[ "$(log_count "content refused")" = 0 ] || fail "the text behind the exam was tried"
click_at $POS_BACK_BUTTON
wait_log 2 "exam active: leaving refused" || fail "leaving the course was not refused"
dismiss_dialog
xdotool mousemove $POS_STAGE; sleep 0.3
click_at $POS_EXIT_BUTTON
wait_log 3 "exam active: leaving refused" || fail "closing the window was not refused"
dismiss_dialog
kill -0 "$LUMORA_PID" || fail "the window closed during the exam"
has_window 900 600 || fail "the window is gone during the exam"
row_marked 1 || fail "the exam is no longer the open content"
[ "$(log_count "course page built")" = 1 ] || fail "the course was left"

# The clock runs out: the exam ends itself 61 s after its start, shows the time-up line and
# the failed result (nothing answered, mark 50), and Start returns (no retake wait).
wait_log 1 "exam time up" 75 || fail "the exam did not end by itself"
wait_log 1 "exam ended $TIMED correct 0 of 1 percent 0 failed report false" || fail "no failed end after time up"
python3 - "$LUMORA_LOG" <<'PY' || fail "the exam did not last 61 s"
import datetime, sys
t = {}
for line in open(sys.argv[1]):
    for key in ("exam started", "exam time up"):
        if key in line:
            t[key] = datetime.datetime.fromisoformat(line.split()[0])
span = (t["exam time up"] - t["exam started"]).total_seconds()
print("exam lasted", span, "s")
sys.exit(0 if 60.0 <= span <= 62.5 else 1)
PY
sleep 1
clock_shown && fail "clock still shown after the end"
[ "$(red_pixels)" -gt 300 ] || fail "no time-up and result lines"
[ -n "$(exam_button)" ] || fail "no Start after a failed attempt without wait"
[ -z "$(metas $TIMED)" ] || fail "an exam without wait stored a retake time"
[ "$(sql 'SELECT count(*) FROM uploads')" = 0 ] && [ "$(sim_count report)" = 0 ] || fail "an offline failure was reported"

# Once it has ended, leaving works again.
row 2
sleep 1
[ "$(log_count "exam active")" = 3 ] || fail "leaving refused after the end"
row_marked 2 || fail "the text did not open after the exam"

# A second attempt, then the session ends: no dialog can hold it.
row 1
sleep 1
row_marked 1 || fail "the exam did not open again"
click_exam_button "start again"
wait_log 2 "exam started $TIMED time 1" || fail "the second attempt did not start"
kill -TERM "$LUMORA_PID"
wait_for 15 gone || fail "SIGTERM during an exam did not end the player"
status=0
wait "$LUMORA_PID" 2>/dev/null || status=$?
forget_pid "$LUMORA_PID"
[ "$status" = 0 ] || fail "the player ended with status $status on SIGTERM during an exam"
grep -q "exam time up: the application ends" "$LUMORA_LOG" || fail "the running exam was not ended by the ending"
wait_log 2 "exam ended $TIMED correct 0 of 1 percent 0 failed" || fail "no failed end of the second attempt"
[ "$(log_count "exam active: leaving refused")" = 3 ] || fail "the ending asked about the exam"
echo PASS
