#!/usr/bin/env bash
# Pausing a video while it is still loading: its file is not in the course folder and its
# first bytes come slowly from the content network, so the loading ring stays for seconds.
# Space pressed then must hold once the item has opened and its data flows: no sound, the
# position stands at the start, the foot bar shows the play icon. Space again plays it.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/fetch.sh"
e2e_init
fetch_init

# sound FILE: "FREQUENCY PEAK": the frequency of the left channel's last second (median
# distance between rising zero crossings), the peak of the whole recording, both channels.
sound() {
  python3 - "$1" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1]); rate = w.getframerate()
data = w.readframes(w.getnframes())
samples = struct.unpack('<%dh' % (len(data) // 2), data)
left = samples[0::w.getnchannels()][-rate:]
ups = [i for i, (a, b) in enumerate(zip(left, left[1:])) if a < 0 <= b]
gaps = sorted(b - a for a, b in zip(ups, ups[1:]))
print(round(rate / gaps[len(gaps) // 2]) if gaps else 0, round(max(map(abs, samples), default=0) / 32768, 4))
PY
}
# positions: the position lines of the log, their values on one line.
positions() { grep "lumora.play: position" "$LUMORA_LOG" | awk '{printf "%s ", $5}'; }
position_count() { log_count "lumora.play: position"; }
# position_beyond N: the last position logged is beyond N (for wait_for).
position_beyond() { [ "$(position)" -gt "$1" ] 2>/dev/null; }
# log_ms TEXT: the time of the first log line holding TEXT, in milliseconds.
log_ms() { date -d "$(grep -m1 -- "$1" "$LUMORA_LOG" | awk '{print $1}')" +%s%3N; }
# icon IMAGE: "WHITE MIDDLE": white pixels in the play button's icon and in its middle column.
icon() {
  echo "$(shot count "$1" $POS_PLAY_ICON "#ffffff" 60) $(shot count "$1" $POS_PLAY_ICON_MIDDLE "#ffffff" 60)"
}
# The middle column holds 24 pixels; the play triangle covers 18 of them, the gap
# between the pause bars leaves it dark.
MIDDLE_PLAY=12 MIDDLE_PAUSE=4 ICON_SEEN=60

# The first request sends its bytes at 20 kB/s and ends after 160 000 of them: the player
# needs some 135 000 before it can open the item, about seven seconds of loading. The
# request that resumes after the cut is not slowed, so the rest arrives at once.
scenario '{"rules": [{"kind": "fetch", "nth": 1, "rate": 20000, "truncate": 160000}]}'
start_lumora
open_video
wait_for 20 grep -q "item started" "$LUMORA_LOG" || fail "the video did not start loading"
# Focus on the stage (a single click there does nothing else), then Space while it loads.
hover_click $POS_STAGE
xdotool key space
pressed=$(date +%s%3N)
[ "$(log_count "item opened")" = 0 ] || fail "the video opened before it could be paused while loading; nothing shown"

# 1. Once it has opened and the whole file has arrived: for 3.5 s no sound, no position
#    beyond the first, and the play icon on the foot bar.
wait_for 60 grep -q "item opened" "$LUMORA_LOG" || fail "paused while loading, the video never opened"
opened=$(log_ms "item opened")
[ $((opened - pressed)) -ge 1000 ] \
  || fail "the video opened $((opened - pressed)) ms after Space was pressed: too soon to show a pause made while loading"
wait_for 60 fetched_all || fail "paused while loading, the video's file did not arrive after it opened"
requests=$(log_count "fetch request")
[ "$requests" -ge 2 ] || fail "the slow first request was not cut; the loading did not happen as set up"
before=$(position_count)
[ "$before" -le 1 ] || fail "paused while loading, but the video played on after it opened (positions $(positions))"
record_sound "$E2E_WORK/paused.wav" 3.5
read -r _ peak < <(sound "$E2E_WORK/paused.wav")
after=$(position_count)
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.001 else 1)" "$peak" \
  || fail "paused while loading, but the video's sound played after it opened (peak $peak)"
[ "$after" -le 1 ] || fail "paused while loading, but the video played on after it opened (positions $(positions))"
[ "$after" = 0 ] || [ "$(position)" = 0 ] || fail "paused while loading, but the video stands at $(position) s, not at its start"
show_controls
screenshot paused
read -r white middle < <(icon "$E2E_WORK/paused.png")
[ "$white" -ge $ICON_SEEN ] || fail "paused while loading, the foot bar shows no play button ($white white pixels)"
[ "$middle" -ge $MIDDLE_PLAY ] || fail "paused while loading, the foot bar shows the pause icon, not the play icon (middle $middle)"

# 2. Space again: the tone is heard, the position moves on and the icon turns to pause.
xdotool key space
wait_for 20 position_beyond 2 || fail "Space after a pause made while loading did not play the video (positions $(positions))"
record_sound "$E2E_WORK/playing.wav" 1.5
read -r freq peak < <(sound "$E2E_WORK/playing.wav")
python3 -c "import sys; f, p = map(float, sys.argv[1:]); sys.exit(0 if abs(f - 440) <= 13 and p >= 0.02 else 1)" "$freq" "$peak" \
  || fail "played after a pause made while loading, but the tone is not heard ($freq Hz, peak $peak)"
show_controls
screenshot playing
read -r white middle < <(icon "$E2E_WORK/playing.png")
[ "$white" -ge $ICON_SEEN ] && [ "$middle" -le $MIDDLE_PAUSE ] \
  || fail "playing again, the foot bar does not show the pause icon ($white white, middle $middle)"
quit_player
echo PASS
