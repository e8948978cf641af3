#!/usr/bin/env bash
# A learner without a mouse: on a fresh library with one imported course, the player is used
# by keys alone (xdotool key, the pointer never moves). The first-run dialog takes English;
# Tab reaches the course list, Return opens the course, Return unfolds the segment, Down and
# Return play its first video, whose tone is recorded from the null sink. After about half of
# it, Escape and Tab reach the exit button and Return quits. The next start shows the video
# about half watched, the course list its tally and bar, and "Continue" resumes the video.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

# 70 s: the player resumes only when more than 30 s remain, so half of it can be resumed.
make_media "$E2E_WORK/v.mp4" --seconds 70 --tone 440 --bitrate 300 --preset ultrafast --pack
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --name "Keyboard Course" \
  --video $VID="$E2E_WORK/v.tarn"
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
[ -z "$(sql "SELECT val FROM configs WHERE key = 'plang'")" ] || fail "the library is not fresh"
# Nothing here may move the pointer: it rests in a corner, away from every control.
xdotool mousemove 0 0

# focused PATTERN: the widget that has the keyboard focus now is named by PATTERN (extended regex).
focused() { grep "lumora.app: focus on" "$LUMORA_LOG" | tail -1 | sed 's/.*focus on //' | grep -Eq -- "$1"; }
# keys_to KEY PATTERN [TIMES]: presses KEY until the focus is on PATTERN (at most TIMES, 30).
keys_to() {
  local i
  for i in $(seq "${3:-30}"); do
    focused "$2" && return 0
    xdotool key "$1"
    sleep 0.3
  done
  focused "$2"
}
# give_focus: what a window manager does for a new window (Xvfb runs none): the main window
# gets the keyboard.
give_focus() {
  local id
  id=$(visible_windows | awk '$2 == 900 && $3 == 600 {print $1; exit}')
  [ -n "$id" ] && xdotool windowfocus --sync "$id"
}
now_on() { grep "lumora.app: focus on" "$LUMORA_LOG" | tail -1 | sed 's/.*focus on //'; }
reached() { local p; p=$(position); [ -n "$p" ] && [ "$p" -ge "$1" ]; }

# 1. First run: English by keys, the course opened and its first video played.
start_lumora
wait_for 60 has_any_window || fail "no language dialog"
sleep 0.5
xdotool key Up Tab Return
wait_for 60 has_window 900 600 || fail "no main window after choosing by keys"
give_focus || fail "the main window cannot take the keyboard"
[ "$(sql "SELECT val FROM configs WHERE key = 'plang'")" = English ] || fail "keys did not choose English"
sleep 0.5
keys_to Tab "^Keyboard Course" || fail "Tab did not reach the course row (focus on '$(now_on)')"
xdotool key Return
wait_for 10 grep -q "course page shown" "$LUMORA_LOG" || fail "Return did not open the course"
wait_for 5 focused "^First steps" || fail "the focus is not on the first segment's head ('$(now_on)')"
xdotool key Return
keys_to Down "^1\. VID lecture 1" 5 || fail "Down did not reach the first video ('$(now_on)')"
xdotool key Return
wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "Return did not play the video"
wait_for 20 reached 2 || fail "the video does not advance"
record_sound "$E2E_WORK/play.wav" 1.5
read -r f p < <(sound "$E2E_WORK/play.wav")
python3 -c "import sys; f, p = map(float, sys.argv[1:]); sys.exit(0 if abs(f - 440) <= 13 and p > 0.02 else 1)" "$f" "$p" \
  || fail "no 440 Hz tone on the sink: $f Hz, peak $p"
ok "English, course, segment and video by keys; 440 Hz on the sink"

# 2. About half, then Escape to the player view, Tab to the exit button and Return.
wait_for 60 reached 34 || fail "the video did not play to 34 s (at $(position))"
xdotool key Escape
wait_for 5 focused "^Player$" || fail "Escape did not give the focus to the player view ('$(now_on)')"
keys_to Tab "^Exit$" || fail "Tab did not reach the exit button ('$(now_on)')"
xdotool key Return
wait_for 15 gone || fail "Return on the exit button did not quit"
status=0
wait "$LUMORA_PID" 2>/dev/null || status=$?
forget_pid "$LUMORA_PID"
[ "$status" = 0 ] || fail "the player ended with status $status"
resume=$(sql "SELECT num FROM metas WHERE hex(id) = upper('$VID') AND key = 0")
[ -n "$resume" ] && [ "$resume" -ge 30 ] || fail "resume position '$resume'"
ok "quit by keys at $resume s"

# 3. The next start: the list's tally and bar, the row about half watched, Continue resumes.
: >"$LUMORA_LOG"
start_lumora
wait_for 60 has_window 900 600 || fail "no main window after the restart"
give_focus || fail "the main window cannot take the keyboard after the restart"
wait_for 10 grep -q "course tally shown $CID 0 of" "$LUMORA_LOG" \
  || fail "no tally in the course list: $(grep 'course tally' "$LUMORA_LOG")"
sleep 1
screenshot list
bar=$(shot count "$E2E_WORK/list.png" 560 70 340 200 "#0f8a69" 6)
[ "$bar" -ge 60 ] || fail "no progress bar in the course list ($bar accent pixels)"
keys_to Tab "^Keyboard Course" || fail "Tab did not reach the course row after the restart ('$(now_on)')"
xdotool key Return
wait_for 10 grep -q "course page shown" "$LUMORA_LOG" || fail "Return did not open the course after the restart"
wait_for 5 focused "^First steps" || fail "the focus is not on the first segment's head ('$(now_on)')"
xdotool key Return
wait_for 10 grep -Eq "progress shown $VID (4[5-9]|5[0-5])" "$LUMORA_LOG" \
  || fail "the row does not show about half: $(grep 'progress shown' "$LUMORA_LOG")"
keys_to Tab "^Continue$" || fail "Tab did not reach Continue ('$(now_on)')"
xdotool key Return
wait_for 20 grep -q "seek to $resume mode 0" "$LUMORA_LOG" || fail "Continue did not resume at $resume s"
wait_for 20 reached $((resume + 1)) || fail "the video does not go on after $resume s (at $(position))"
ok "half watched after the restart; Continue resumed at $resume s"

xdotool key Escape
wait_for 5 focused "^Player$" || fail "Escape did not give the focus back ('$(now_on)')"
keys_to Tab "^Exit$" || fail "Tab did not reach the exit button the second time"
xdotool key Return
wait_for 15 gone || fail "the player did not quit the second time"
echo "PASS ($CASES cases)"
