#!/usr/bin/env bash
# Playing a local video end to end: pictures on screen, the tone on a PulseAudio null sink at
# the expected frequency and level, seeking by keys and by the seek bar, speed (the pitch
# stays), volume, pause and resume, the end of media (paused at the beginning), the resume
# position after a restart, and the viewing report received by the simulator.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

# 60 s of SMPTE bars with a 1 kHz sine (amplitude 1/8, -3 dB per channel after the upmix).
make_media "$E2E_WORK/tone.mp4" --seconds 60 --tone 1000 --picture smptebars --pack
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $VID="$E2E_WORK/tone.tarn"
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"

# expect_sound LABEL FREQ PEAK: records 1.5 s and compares (frequency ±3 %, peak ±15 %).
expect_sound() {
  record_sound "$E2E_WORK/$1.wav" 1.5
  read -r f p < <(sound "$E2E_WORK/$1.wav")
  python3 -c "import sys; f,p,F,P=map(float,sys.argv[1:]); sys.exit(0 if abs(f-F)<=F*0.03 and abs(p-P)<=P*0.15 else 1)" \
    "$f" "$p" "$2" "$3" || fail "$1: sound $f Hz peak $p, expected $2 Hz peak $3"
}
expect_silence() {
  record_sound "$E2E_WORK/$1.wav" 1.5
  read -r _ p < <(sound "$E2E_WORK/$1.wav")
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.001 else 1)" "$p" || fail "$1: sound while paused (peak $p)"
}
focus_player() { hover_click $POS_STAGE; sleep 0.3; }

# 1. Pictures and sound.
start_lumora
open_video
wait_for 10 grep -q "first picture" "$LUMORA_LOG" || fail "no picture"
sleep 1
screenshot playing
# Bars of the SMPTE pattern inside the letterboxed surface (549 x 412 from y 94).
[ "$(shot count "$E2E_WORK/playing.png" 5 120 60 200 "#c0c0c0" 20)" -gt 8000 ] || fail "no grey bar on screen"
[ "$(shot count "$E2E_WORK/playing.png" 250 120 50 200 "#00c000" 30)" -gt 7000 ] || fail "no green bar on screen"
expect_sound playing 1000 0.044

# 2. Volume: the Up key moves the slider from 50 to 75.
focus_player
for _ in $(seq 25); do xdotool key Up; done
wait_for 5 grep -q "volume 0.75" "$LUMORA_LOG" || fail "volume command not sent"
sleep 0.5
expect_sound louder 1000 0.066

# 3. Speed 1.5: the first step asks once; positions then advance 1.5 s per second, same pitch.
xdotool key bracketright
sleep 0.5
xdotool key Return                  # "Understand"
wait_for 5 sql_is "SELECT val FROM configs WHERE key='pratea'" 1 \
  || fail "pratea not stored"
for _ in 1 2 3 4; do xdotool key bracketright; done
wait_for 5 grep -q "tempo 1.5" "$LUMORA_LOG" || fail "tempo command not sent"
sleep 0.5
p0=$(position); sleep 4; p1=$(position)
[ $((p1 - p0)) -ge 5 ] && [ $((p1 - p0)) -le 7 ] || fail "at 1.5x, 4 s moved the position from $p0 to $p1"
expect_sound fast 1000 0.066
for _ in 1 2 3 4 5; do xdotool key bracketleft; done
wait_for 5 grep -q "tempo 1$" "$LUMORA_LOG" || fail "tempo back to 1 not sent"

# 4. Seeking by keys.
before=$(log_count "seek to")
xdotool key Left
wait_for 5 bash -c "[ \$(grep -c 'seek to' '$LUMORA_LOG') -gt $before ]" || fail "Left did not seek"
grep "seek to" "$LUMORA_LOG" | tail -1 | grep -q "mode 1$" || fail "Left is not a backward seek"
sleep 1.5
xdotool key Right
wait_for 5 grep -q "mode 16$" "$LUMORA_LOG" || fail "Right did not seek forward"

# 5. Pause and resume with the space key: no sound while paused, the position stands still,
#    also across a short seek.
sleep 1
xdotool key space
sleep 1
p0=$(position)
expect_silence paused
[ "$(position)" = "$p0" ] || fail "position moved while paused"
# A short seek while paused: positions are what is heard, so none comes until play resumes.
reports=$(log_count "lumora.play: position") seeks=$(log_count "seek to")
xdotool key Right
wait_for 5 bash -c "[ \$(grep -c 'seek to' '$LUMORA_LOG') -gt $seeks ]" || fail "Right did not seek while paused"
sleep 1
[ "$(log_count "lumora.play: position")" = "$reports" ] || fail "a paused item reported positions after a short seek"
xdotool key space
sleep 0.5
expect_sound resumed 1000 0.066

# 6. The seek bar: a click near its right end jumps there; the end of media then pauses at 0.
show_controls
click_at $POS_SEEK_LATE
wait_for 5 bash -c "grep 'jump to' '$LUMORA_LOG' | tail -1 | awk '{exit !(\$6 >= 54)}'" || fail "seek bar did not jump"
wait_for 15 grep -q "end of media" "$LUMORA_LOG" || fail "no end of media"
wait_for 5 bash -c "grep 'lumora.play: position' '$LUMORA_LOG' | tail -1 | grep -q 'position 0 jumped'" \
  || fail "not back at the beginning"
sleep 1
expect_silence ended
screenshot ended
[ "$(shot count "$E2E_WORK/ended.png" 5 120 60 200 "#c0c0c0" 20)" -gt 8000 ] || fail "no first picture after the end"

# 7. Play again from 0, watch a while, stop by closing: resume position and one report stored.
xdotool key space
sleep 7.5
xdotool key Right
sleep 3
before=$(position)
xdotool key ctrl+w 2>/dev/null || true
quit_player
# The position is logged every second and may move once more while the player quits: the
# stored one is the last the player reported before it ended, not one read before the click.
last=$(position)
[ "$last" -ge "$before" ] || fail "the last reported position $last is before $before"
stored=$(sql "SELECT num FROM metas WHERE hex(id) = upper('$VID') AND key = 0")
[ "$stored" = "$last" ] || fail "resume position $stored, last reported $last"
[ "$(sql "SELECT count(*) FROM uploads")" = 1 ] || fail "no stored report"
body=$(sql "SELECT hex(body) FROM uploads")
case $body in 6E02${LID^^}${CID^^}${VID^^}*) ;; *) fail "report body $body" ;; esac
# The stretches of the whole session in order; the last one is 0 .. ~8 s (units 0 to 1 or 2):
# the 3 s after the last jump are too short to count.
[ $(( (${#body} - 76) % 8 )) -eq 0 ] && [ ${#body} -gt 76 ] || fail "report body without whole stretches: $body"
case $body in *00000001 | *00000002) ;; *) fail "last stretch is not the run from 0: $body" ;; esac
[ "$(sim_count report)" = 0 ] || fail "a report was posted while quitting"

# 8. Next start: the stored report is posted and deleted; the video resumes where it stopped.
start_lumora
wait_for 15 sim_count_is 1 report || fail "stored report not posted at start"
wait_for 10 rows_are uploads 0 || fail "accepted report not deleted"
sim_ctl GET /reports | python3 -c "
import json, sys
r = json.load(sys.stdin)['reports'][0]
print(r)" >"$E2E_WORK/report.txt"
grep -q "$VID" "$E2E_WORK/report.txt" || fail "report names another item: $(cat "$E2E_WORK/report.txt")"
: >"$LUMORA_LOG.mark"
open_video
wait_for 10 grep -q "seek to $stored mode 0" "$LUMORA_LOG" || fail "did not resume at $stored"
echo PASS
