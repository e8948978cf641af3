#!/usr/bin/env bash
# More of playback end to end: an audio lecture shows its own image in the main area; with the
# "ppause" setting the player pauses when another X window takes the focus and plays on when
# it comes back; viewing reports that the course service did not take (connection dropped,
# service down) stay stored and are sent and deleted at the next start; the GPU surface plays
# under Xvfb.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

# 40 s of a 440 Hz tone as the audio lecture; 10 s of SMPTE bars for the GPU surface.
make_media "$E2E_WORK/tone.m4a" --seconds 40 --tone 440 --audio-only --pack
make_media "$E2E_WORK/bars.mp4" --seconds 10 --tone 1000 --picture smptebars --pack
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
AID=0a1b2c3d4e5f0a1b2c3d4e5f VID=0123456789abcdef01234567
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID \
  --video $VID="$E2E_WORK/bars.tarn" --audio $AID="$E2E_WORK/tone.tarn"
# The lecture gets an image of its own (figure.png, #c83c14; the course's is cover.png) and
# moves into the first segment, right after the video.
python3 - "$PKG/course.json" "$AID" <<'PY'
import json, sys
path, aid = sys.argv[1:]
course = json.load(open(path))
data = course["data"]
lecture = next(d for d in data if d.get("_id") == aid)
lecture["img"] = "figure.png"
data.remove(lecture)
data.insert(2, lecture)
json.dump(course, open(path, "w"), indent=1)
PY
start_sim --courses "$PKG"
SIM_PID=${E2E_PIDS[-1]}
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('ppause', '1')"

# peak FILE: the highest sample of a recording (0 to 1).
peak() {
  python3 -c "
import struct, sys, wave
w = wave.open(sys.argv[1]); d = w.readframes(w.getnframes())
s = struct.unpack('<%dh' % (len(d) // 2), d)
print(max(map(abs, s)) / 32768 if s else 0)" "$1"
}
# The contents of the first segment: the video, the lecture, the text; the text's row moves
# down while the lecture is open (unfolded).
VIDEO_ROW=1 AUDIO_ROW=2 TEXT_ROW=3
# play_lecture: starts the audio lecture from the beginning and waits for its sound.
play_lecture() {
  local started
  started=$(log_count "item started")
  click_content $AUDIO_ROW
  wait_for 10 bash -c "[ \$(grep -c 'item started' '$LUMORA_LOG') -gt $started ]" || fail "lecture not started"
  wait_for 10 grep -q "audio output" "$LUMORA_LOG" || fail "no audio output"
}
# 1. The audio lecture shows its own image where the video would be.
start_lumora
open_course
play_lecture
sleep 1.5
screenshot lecture
LUMORA_WIN=$(visible_windows | awk '$2 == 900 && $3 == 600 {print $1; exit}')
figure=$(shot count "$E2E_WORK/lecture.png" 0 60 549 480 "#c83c14" 12)
logo_free=$(shot count "$E2E_WORK/lecture.png" 0 60 549 480 "#0f8a69" 12)
[ "$figure" -gt 5000 ] || fail "the lecture's image is not shown ($figure pixels of it)"
[ "$logo_free" -lt 500 ] || fail "the course image is shown instead of the lecture's ($logo_free pixels)"

# 2. ppause: another window takes the focus: silence, the position stands; back: it plays on.
xmessage -geometry 200x60+1000+600 "elsewhere" &
E2E_PIDS+=($!)
wait_for 5 xdotool search --name '^xmessage$' || fail "no xmessage window"
OTHER=$(xdotool search --name '^xmessage$' | head -1)
sleep 0.5
xdotool windowfocus --sync "$OTHER"
sleep 1.5
p0=$(position)
record_sound "$E2E_WORK/away.wav" 1.5
[ "$(position)" = "$p0" ] || fail "position moved from $p0 to $(position) while another window had the focus"
python3 -c "import sys; sys.exit(float(sys.argv[1]) >= 0.001)" "$(peak "$E2E_WORK/away.wav")" \
  || fail "sound while another window had the focus"
xdotool windowfocus --sync "$LUMORA_WIN"
wait_for 5 bash -c "[ \"\$(grep 'lumora.play: position' '$LUMORA_LOG' | tail -1 | awk '{print \$5}')\" -gt $p0 ]" \
  || fail "did not play on when the focus came back (position $p0)"
record_sound "$E2E_WORK/back.wav" 1.5
python3 -c "import sys; sys.exit(float(sys.argv[1]) < 0.02)" "$(peak "$E2E_WORK/back.wav")" \
  || fail "no sound after the focus came back"

# 3. Reports the service does not take stay stored. First the connection is dropped ...
sim_ctl POST /scenario/merge '{"rules": [{"kind": "report", "drop": true}]}' >/dev/null
sleep 4                                    # more than 5 s watched since the start
click_content $TEXT_ROW $AUDIO_ROW                   # stops the lecture: its report is sent
# (Qt may send it once more on a fresh connection after the first one is dropped.)
wait_for 10 bash -c "[ \$(grep -c 'report kept' '$LUMORA_LOG') -ge 1 ]" || fail "dropped report not kept"
[ "$(sim_count report "r['status'] == 'drop'")" -ge 1 ] || fail "report not sent at stop"
[ "$(count_rows uploads)" = 1 ] || fail "dropped report not stored ($(count_rows uploads) rows)"
# ... then the service is down at stop time.
kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null || true
play_lecture
sleep 7
click_content $TEXT_ROW $AUDIO_ROW
wait_for 10 bash -c "[ \$(grep -c 'report kept' '$LUMORA_LOG') -ge 2 ]" || fail "report to a service that is down not kept"
[ "$(count_rows uploads)" = 2 ] || fail "reports not stored while the service is down ($(count_rows uploads) rows)"
stop_player
[ "$(count_rows uploads)" = 2 ] || fail "stored reports lost at exit"
# The next start sends both; the service takes them and they are deleted.
start_sim --courses "$PKG"
start_lumora
wait_for 15 sim_count_is 2 report || fail "stored reports not sent at the next start ($(sim_count report))"
wait_for 10 rows_are uploads 0 \
  || fail "accepted reports not deleted"
[ "$(sim_ctl GET /reports | python3 -c 'import json,sys; print(sum(sys.argv[1] in json.dumps(r) for r in json.load(sys.stdin)["reports"]))' "$AID")" = 2 ] \
  || fail "the reports received do not name the lecture: $(sim_ctl GET /reports)"

# 4. The GPU surface (OpenGL on llvmpipe) shows the video's picture.
stop_player
sql "REPLACE INTO configs (key, val) VALUES ('vgpu', '1')"
: >"$LUMORA_LOG"
start_lumora
open_course
click_content $VIDEO_ROW
wait_for 10 grep -q "first picture" "$LUMORA_LOG" || fail "no picture on the GPU surface"
# The GPU surface takes the decoded planes as they are; the CPU surface's would be scaled.
grep -q "first picture 320 x 240" "$LUMORA_LOG" || fail "not the GPU surface: $(grep 'first picture' "$LUMORA_LOG")"
sleep 1
# The surface's first drawing (shaders built on llvmpipe) can lag behind a loaded machine: the
# screen is taken again until the bars are there, and the checks below judge the last one.
grey_bar() { [ "$(shot count "$E2E_WORK/gpu.png" 5 120 60 200 "#c0c0c0" 20)" -gt 8000 ]; }
green_bar() { [ "$(shot count "$E2E_WORK/gpu.png" 250 120 50 200 "#00c000" 30)" -gt 7000 ]; }
gpu_bars() { screenshot gpu && grey_bar && green_bar; }
wait_for 5 gpu_bars || true
grey_bar || fail "no grey bar on the GPU surface"
green_bar || fail "no green bar on the GPU surface"
echo PASS
