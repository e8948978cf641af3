#!/usr/bin/env bash
# Broken answers to an online exam's start check: a body of 100 MiB and one cut short count as
# a server error (Start stays; the body is not held in memory); x-wait values that are no
# number mean no wait; an x-wait beyond any range is a wait, stored and counted down. The
# player keeps running with its window and writes nothing outside its library.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/exam.sh"
e2e_init
start_xvfb

ONLINE=e2e2e2e2e2e2e2e2e2e2e2e2
make_exam_course "{\"id\": \"$ONLINE\", \"name\": \"Online quiz\", \"exam\": {\"online\": 1, \"mark\": 100}}"
start_sim --courses "$PKG"
import_exam_course
# Everything under HOME but the caches and the course folders: names only.
library_outside() { outside -s "$HOME/.cache" -s "$DATA_DIR/courses" "$HOME"; }
library_outside >"$E2E_WORK/outside.before"
start_lumora
open_exam_course
row 1
wait_log 1 "exam shown $ONLINE" || fail "online exam not shown"

checked() {
  kill -0 "$LUMORA_PID" 2>/dev/null || fail "$1: the player is gone"
  has_window 900 600 || fail "$1: no main window"
  library_outside >"$E2E_WORK/outside.after"
  diff -q "$E2E_WORK/outside.before" "$E2E_WORK/outside.after" >/dev/null ||
    fail "$1: written outside the library: $(diff "$E2E_WORK/outside.before" "$E2E_WORK/outside.after" | tr '\n' ' ')"
  ok "$1"
}

# refused N NAME SCENARIO: the N-th server error, Start kept, the exam not started.
refused() {
  sim_ctl POST /scenario "$3" >/dev/null
  click_exam_button "$2"
  wait_log "$1" "exam check refused: server error" 60 || fail "$2: not refused as a server error"
  sleep 0.5
  [ -n "$(exam_button)" ] || fail "$2: no Start after the refusal"
  grep -q "exam started $ONLINE" "$LUMORA_LOG" && fail "$2: the exam started"
  checked "$2"
}
before=$(peak_kb)
refused 1 "exam check answered with 100 MiB" '{"rules": [{"kind": "exam", "huge": 104857600, "fill": "w"}]}'
grep -q "exam check reply too large" "$LUMORA_LOG" || fail "100 MiB exam answer: not refused for its size"
[ $(($(peak_kb) - before)) -lt 49152 ] || fail "100 MiB exam answer: memory grew by $(($(peak_kb) - before)) kB"
refused 2 "exam check cut short" '{"rules": [{"kind": "exam", "huge": 5000, "truncate": 10}]}'

# x-wait values that are no whole number: no wait, the exam starts (and is ended again).
started=0
for wait in abc 12abc "1 2" "" 0x10 "+"; do
  sim_ctl POST /scenario "{\"exam_wait\": {\"$ONLINE\": \"$wait\"}}" >/dev/null
  click_exam_button "x-wait '$wait'"
  started=$((started + 1))
  wait_log $started "exam started $ONLINE" 30 || fail "x-wait '$wait': the exam did not start"
  sleep 0.5
  click_exam_button "end after x-wait '$wait'"
  wait_log $started "exam ended $ONLINE" 30 || fail "x-wait '$wait': the exam did not end"
  sleep 0.5
  checked "x-wait '$wait'"
done

# An x-wait of 30 digits: the longest wait there is, stored and counted down.
sim_ctl POST /scenario "{\"exam_wait\": {\"$ONLINE\": \"999999999999999999999999999999\"}}" >/dev/null
click_exam_button "huge x-wait"
wait_log 1 "exam check refused: wait 2147483647" 30 || fail "huge x-wait: not taken as the longest wait"
[ -n "$(metas $ONLINE)" ] || fail "huge x-wait: no retake time stored"
sleep 1
[ -z "$(exam_button)" ] || fail "huge x-wait: Start shown during the wait"
[ "$(grep -c "exam started $ONLINE" "$LUMORA_LOG")" = $started ] || fail "huge x-wait: the exam started"
checked "huge x-wait"

echo "bad exam replies: $CASES cases, $CASES passed"
