#!/usr/bin/env bash
# A pause made while a video still loads (its first bytes come from the content network)
# holds once the video has opened: no sound and the position stands; the next Space plays it.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/fetch.sh"
e2e_init
fetch_init

# peak WAV: the highest level of the recording, 0…1.
peak() {
  python3 - "$1" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1])
data = w.readframes(w.getnframes())
samples = struct.unpack('<%dh' % (len(data) // 2), data)
print(round(max((abs(x) for x in samples), default=0) / 32768, 4))
PY
}
quiet() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.001 else 1)" "$1"; }

# About five seconds of loading: the 1 MiB lead at 200 kB/s.
scenario '{"rules": [{"kind": "fetch", "rate": 200000}]}'
start_lumora
open_video
wait_for 10 grep -q "item started" "$LUMORA_LOG" || fail "the video did not start"
click_at $POS_STAGE
xdotool key space
grep -q "item opened" "$LUMORA_LOG" && fail "the video opened before the pause; the test proves nothing"
wait_for 30 grep -q "item opened" "$LUMORA_LOG" || fail "the video never opened"
sleep 3
p0=$(position)
record_sound "$E2E_WORK/paused.wav" 2
level=$(peak "$E2E_WORK/paused.wav")
quiet "$level" || fail "paused while loading, but the video played on after it opened (sound peak $level)"
[ "$(position)" = "$p0" ] && [ "${p0:-0}" -le 1 ] ||
  fail "paused while loading, but the video played on after it opened (position ${p0:-none} then $(position))"

xdotool key space
wait_for 10 bash -c "[ \"\$(grep 'lumora.play: position' '$LUMORA_LOG' | tail -1 | awk '{print \$5}')\" -ge 2 ]" ||
  fail "Space after the pause did not play the video"
record_sound "$E2E_WORK/playing.wav" 1.5
level=$(peak "$E2E_WORK/playing.wav")
quiet "$level" && fail "Space after the pause gave no sound"
quit_player
echo PASS
