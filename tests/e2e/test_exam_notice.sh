#!/usr/bin/env bash
# The update notice ("App UpNew.") arrives while an exam runs: the start-up's update check is
# answered late, with a newer build, once an untimed exam and (after a restart) a timed one
# have started. The exam stays on the stage and can be ended with its End button; the notice
# shows only then; the window closes through its exit button afterwards.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/exam.sh"
e2e_init
start_xvfb
UNTIMED=e1e1e1e1e1e1e1e1e1e1e1e1
TIMED=e3e3e3e3e3e3e3e3e3e3e3e3
make_exam_course "{\"id\": \"$UNTIMED\", \"name\": \"Untimed\", \"exam\": {\"mark\": 50}}" \
  "{\"id\": \"$TIMED\", \"name\": \"Timed\", \"exam\": {\"time\": 1, \"mark\": 50}}"
start_sim --courses "$PKG"
# The answer comes DELAY seconds after the request: long after the exam has started.
DELAY=15
scenario "{\"update\": \"30-34\", \"rules\": [{\"kind\": \"update\", \"delay\": $DELAY}]}"
import_exam_course

# line_of TEXT: the number of the first log line holding TEXT (empty when none).
line_of() { grep -n -m1 -- "$1" "$LUMORA_LOG" | cut -d: -f1; }

# notice_case NAME ROW EXAM TIME: one player run with the exam of row ROW.
notice_case() {
  local name=$1 n=$2 exam=$3 minutes=$4
  : >"$LUMORA_LOG"
  start_lumora
  open_exam_course
  row "$n"
  wait_log 1 "exam shown $exam" || fail "$name: exam not shown"
  click_exam_button "$name: start"
  wait_log 1 "exam started $exam time $minutes" || fail "$name: exam did not start"
  wait_log 1 "lumora.update: reply" $((DELAY + 20)) || fail "$name: the update check was not answered"
  [ "$(line_of "exam started")" -lt "$(line_of "lumora.update: reply")" ] ||
    fail "$name: the update reply came before the exam started (raise DELAY)"
  grep -q "lumora.update: reply.*outcome 1" "$LUMORA_LOG" || fail "$name: the reply was not a newer build"
  sleep 1
  # The exam is still what the stage shows: its End button, its question.
  [ -n "$(exam_button)" ] || fail "$name: the notice hid the running exam"
  screenshot during
  [ "$(shot count "$E2E_WORK/during.png" 0 60 549 480 '#00ff00' 10)" -gt 50 ] ||
    fail "$name: the question is no longer shown"
  if [ "$minutes" != 0 ]; then
    [ "$(shot count "$E2E_WORK/during.png" 20 556 80 26 '#999999' 8)" -gt 300 ] || fail "$name: no clock"
  fi
  click_exam_button "$name: end"
  wait_log 1 "exam ended $exam" || fail "$name: the exam could not be ended"
  # Now the notice covers the stage: the exam's Start button is hidden under it.
  wait_log 1 "overlay shown 1 0" 5 || fail "$name: the notice did not show after the exam"
  [ "$(line_of "exam ended")" -lt "$(line_of "overlay shown 1 0")" ] || fail "$name: the notice came before the end"
  sleep 0.5
  [ -z "$(exam_button)" ] || fail "$name: the notice is not on the stage after the exam"
  quit_player "$name"
  ok "$name"
}

notice_case "untimed exam" 1 $UNTIMED 0
notice_case "timed exam" 2 $TIMED 1
[ "$(sim_count update)" = 2 ] || fail "expected one update check per start"
echo PASS
