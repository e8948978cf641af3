#!/usr/bin/env bash
# What is heard at the edges of a run, at speed 2 (where the tempo filter holds a window of
# sound): a jump made while paused plays nothing of the old place when play goes on; the last
# fraction of a second of the file is heard; a replay from the beginning starts with the
# beginning. The lecture's sound tells its places apart: 440 Hz up to 20 s, 1 kHz up to
# 39.7 s, 2.5 kHz in the last 0.3 s.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
  -i "aevalsrc='0.4*sin(2*PI*t*if(lt(t,20),440,if(lt(t,39.7),1000,2500)))':s=44100:d=40" \
  -c:a aac -b:a 128k -ac 2 "$E2E_WORK/tones.m4a" || fail "no source sound"
"$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn" pack "$E2E_WORK/tones.m4a" "$E2E_WORK/tones.tarn" >/dev/null \
  || fail "packing failed"
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 AID=a5a5a5a5a5a5a5a5a5a5a5a5
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --audio $AID="$E2E_WORK/tones.tarn"
# The lecture moves to the top of the first segment.
python3 - "$PKG/course.json" "$AID" <<'PY'
import json, sys
path, audio_id = sys.argv[1:]
course = json.load(open(path))
data = course["data"]
audio = next(d for d in data if d.get("_id") == audio_id)
data.remove(audio)
data.insert(1, audio)
json.dump(course, open(path, "w"), indent=1)
PY
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pratea', '1')"
sql "REPLACE INTO configs (key, val) VALUES ('prate', '15')"   # speed 2

# tones FILE: the recording as runs of 5-ms blocks, one "TONE MILLISECONDS" line per run: TONE
# is the strongest of 440, 1000 and 2500 Hz (named A, B, C) where both halves of the block are
# loud, "-" where it is quiet, "~" where the sound starts or ends within it.
tones() {
  python3 - "$1" <<'PY'
import math, struct, sys, wave
w = wave.open(sys.argv[1]); rate = w.getframerate(); ch = w.getnchannels()
data = w.readframes(w.getnframes())
left = struct.unpack('<%dh' % (len(data) // 2), data)[0::ch]
n = rate // 200
def power(block, hz):
    k = 2 * math.cos(2 * math.pi * hz / rate); s1 = s2 = 0.0
    for x in block:
        s1, s2 = x + k * s1 - s2, s1
    return s1 * s1 + s2 * s2 - k * s1 * s2
runs = []
for i in range(0, len(left) - n + 1, n):
    block = left[i:i + n]
    rms = [math.sqrt(sum(x * x for x in half) / len(half)) / 32768 for half in (block[:n // 2], block[n // 2:])]
    tone = '-'
    if min(rms) > 0.01:
        tone = max(zip((power(block, hz) for hz in (440, 1000, 2500)), 'ABC'))[1]
    elif max(rms) > 0.01:
        tone = '~'  # sound starts or ends within the block: too little of it to name its tone
    if runs and runs[-1][0] == tone:
        runs[-1][1] += 5
    else:
        runs.append([tone, 5])
for tone, ms in runs:
    print(tone, ms)
PY
}
# heard FILE: the tones of a recording in the order heard, quiet and runs under 20 ms left out.
heard() { tones "$1" | awk '$1 != "-" && $1 != "~" && $2 >= 20 {print $1}' | uniq | tr -d '\n'; }

start_lumora
open_course
click_content 1
wait_for 10 grep -q "audio output" "$LUMORA_LOG" || fail "lecture not started"
wait_for 15 bash -c "[ \"\$(grep 'lumora.play: position' '$LUMORA_LOG' | tail -1 | awk '{print \$5}')\" -ge 6 ]" \
  || fail "the lecture does not play"
hover_click $POS_STAGE

# 1. Paused at about 6 s, two steps forward (to about 26 s, in the 1-kHz part), play on: the first
#    sound after the pause is 1 kHz; none of the 440 Hz before the jump follows the pause.
xdotool key space
sleep 1
record_sound "$E2E_WORK/jump.wav" 4 &
rec=$!
sleep 0.7
xdotool key Right
sleep 0.3                      # a step is refused while the one before is still being made
xdotool key Right
sleep 1
xdotool key space
wait "$rec"
tones "$E2E_WORK/jump.wav" >"$E2E_WORK/jump.txt"
after=$(awk '$1 == "-" && $2 >= 500 {q = 1; next} q && $1 != "-" && $1 != "~" {print $1}' "$E2E_WORK/jump.txt" | uniq | tr -d '\n')
[ -n "$after" ] || fail "jump: no sound after the pause ($(tr '\n' ' ' <"$E2E_WORK/jump.txt"))"
[ "${after:0:1}" = B ] || fail "jump: heard $after after the pause, 1 kHz (B) first expected ($(tr '\n' ' ' <"$E2E_WORK/jump.txt"))"
ok "a jump while paused plays nothing of the old place"

# 2. A step forward to about 37 s (8 s recorded: the end comes within them also when the
#    step is refused); the end: the last 0.3 s of the file (150 ms at speed 2,
#    2.5 kHz) is heard.
xdotool key Right
record_sound "$E2E_WORK/end.wav" 8
tones "$E2E_WORK/end.wav" >"$E2E_WORK/end.txt"
last=$(awk '$1 == "C" {ms += $2} END {print ms + 0}' "$E2E_WORK/end.txt")
[ "$last" -ge 130 ] || fail "end: $last ms of the last 0.3 s heard ($(tr '\n' ' ' <"$E2E_WORK/end.txt"))"
grep -q "end of media" "$LUMORA_LOG" || fail "no end of media"
ok "the end of the file is heard"

# 3. Play again from the beginning: 440 Hz first, nothing of the end.
record_sound "$E2E_WORK/again.wav" 2 &
rec=$!
sleep 0.5
xdotool key space
wait "$rec"
tones "$E2E_WORK/again.wav" >"$E2E_WORK/again.txt"
again=$(heard "$E2E_WORK/again.wav")
[ "${again:0:1}" = A ] || fail "replay: heard $again, 440 Hz (A) first expected ($(tr '\n' ' ' <"$E2E_WORK/again.txt"))"
ok "a replay starts with the beginning"

quit_player
echo PASS
