#!/usr/bin/env bash
# Media of every common shape, each packed into a one-item course and played until its
# pictures and its tone: high frame rates with B-frames, odd and portrait sizes, 5.1 and mono
# sound, full-range colour, non-square pixels (shown at their true 16:9), pictures from
# 1920 × 1200 up to 3840 × 2160 (they keep coming, not only the first), and an 8 kHz mono
# audio item.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 ITEM=0123456789abcdef01234567
TOOL="$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn"

# clip NAME SIZE FPS TONE [FFMPEG ARGS...]: 12 s of moving test picture (SIZE "none" for sound
# only) and a sine tone, H.264 and AAC, packed as NAME.tarn.
clip() {
  local name=$1 size=$2 fps=$3 tone=$4
  shift 4
  local args=(-f lavfi -i "sine=frequency=$tone:sample_rate=44100:duration=12")
  if [ "$size" != none ]; then
    args+=(-f lavfi -i "testsrc2=size=$size:rate=$fps:duration=12"
      -c:v libx264 -preset ultrafast -g "$((2 * fps))" -pix_fmt yuv420p)
  fi
  args+=(-c:a aac -b:a 96k "$@")
  ffmpeg -nostdin -hide_banner -loglevel error -y "${args[@]}" "$E2E_WORK/$name.mp4" || fail "$name: ffmpeg"
  "$TOOL" pack "$E2E_WORK/$name.mp4" "$E2E_WORK/$name.tarn" >/dev/null || fail "$name: not packed"
}

# play NAME KIND PICTURES [SHAPE]: imports NAME as the only item of a fresh library, starts
# it, waits for PICTURES pictures (0 for sound only) and checks the tone; SHAPE (w/h) is the
# shape the picture must be shown with, within 2 %.
play() {
  local name=$1 kind=$2 pictures=$3 shape=${4:-} tone=${TONES[$1]}
  if [ -n "${LUMORA_PID:-}" ]; then
    stop_player
    forget_pid "$LUMORA_PID"
  fi
  rm -rf "$DATA_DIR" "$E2E_WORK/pkg"
  : >"$LUMORA_LOG"
  python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$E2E_WORK/pkg" --lid $LID --cid $CID \
    --"$kind" $ITEM="$E2E_WORK/$name.tarn" >/dev/null
  # A lecture moves into the first segment, where a video would be.
  python3 - "$E2E_WORK/pkg/course.json" $ITEM <<'PY'
import json, sys
path, item = sys.argv[1:]
course = json.load(open(path))
record = next(d for d in course["data"] if d.get("_id") == item)
course["data"].remove(record)
course["data"].insert(1, record)
json.dump(course, open(path, "w"))
PY
  "$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$E2E_WORK/pkg" >/dev/null || fail "$name: import failed"
  sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
  start_lumora
  open_course "$name"
  click_content 1
  wait_for 20 grep -q "lumora.play: position 1" "$LUMORA_LOG" || fail "$name: does not play"
  [ "$pictures" = 0 ] || wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "$name: no picture"
  record_sound "$E2E_WORK/$name.wav" 1.5
  read -r f p < <(sound "$E2E_WORK/$name.wav")
  python3 -c "import sys; f, p, t, m = map(float, sys.argv[1:]); sys.exit(not (abs(f - t) <= t * 0.03 and p > m))" \
    "$f" "$p" "$tone" "${PEAKS[$name]:-0.04}" || fail "$name: sound $f Hz peak $p, expected $tone Hz"
  if [ "$pictures" -gt 1 ]; then
    wait_for 20 grep -q "pictures shown $pictures\$" "$LUMORA_LOG" \
      || fail "$name: pictures stopped after the first ($(grep 'pictures shown' "$LUMORA_LOG" | tail -1))"
  fi
  if [ -n "$shape" ]; then
    read -r w h < <(grep "first picture" "$LUMORA_LOG" | tail -1 | awk '{print $6, $8}')
    python3 -c "import sys; w, h, s = map(eval, sys.argv[1:]); sys.exit(abs(w / h / s - 1) > 0.02)" "$w" "$h" "$shape" \
      || fail "$name: shown at $w x $h, not $shape"
  fi
  ok "$name"
}

# The least peak heard (at the default volume, half): the centre channel of the 5.1 clip,
# mixed down, is about 0.13; were it cut or misplaced it would be far less.
declare -A PEAKS=([surround]=0.1)
declare -A TONES=(
  [hfr]=440 [mono]=550 [portrait]=660 [surround]=330 [fullrange]=770 [pal]=880
  [wuxga]=440 [qhd]=550 [retina]=660 [uhd]=770 [phone]=500)
clip hfr 1920x1080 60 440 -bf 3 -preset veryfast
clip mono 853x480 25 550 -ac 1
clip portrait 720x1280 30 660
# The tone only in the centre channel, where films keep their dialogue: the mix-down to two
# channels must carry it (at about 0.29 of its level), not drop or misplace it.
clip surround 640x360 25 330 -af "volume=7,pan=5.1|FC=c0"
clip fullrange 640x360 25 770 -pix_fmt yuvj420p -color_range pc
clip pal 720x576 25 880 -vf setsar=64/45
clip wuxga 1920x1200 30 440
clip qhd 2560x1440 30 550
clip retina 2880x1800 30 660
clip uhd 3840x2160 30 770
clip phone none 0 500 -ar 8000 -ac 1

play hfr video 100
play mono video 100
play portrait video 100 9/16
play surround video 100
play fullrange video 100
play pal video 100 16/9
play wuxga video 100 16/10
play qhd video 100 16/9
play retina video 100 16/10
play uhd video 100 16/9
play phone audio 0
echo PASS
