#!/usr/bin/env bash
# Colour bars shown as their stream means them: each clip's bars, read back from the clip's
# own decoded samples and converted here with the matrix and range the clip calls for, must
# be what the screen shows (within 6 of 255 per channel), on the painter surface and on the
# GPU surface. Untagged HD is BT.709 and untagged SD BT.601; a tag wins over the size; a
# full-range clip is read as full range.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
TOOL="$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn"

# clip NAME SIZE [FFMPEG ARGS...]: 20 s of still 75 % colour bars (the black bar cut off, so
# that the picture stands out from the black around it: seven bars), H.264 and AAC, packed as
# NAME.tarn; NAME.yuv is its first picture's samples as decoded.
clip() {
  local name=$1 size=$2
  shift 2
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" \
    -f lavfi -i "pal75bars=size=$size:rate=25:duration=20" \
    -vf "crop=iw*7/8:ih:0:0,scale=${size/x/:}:flags=neighbor" \
    -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 96k "$@" "$E2E_WORK/$name.mp4" \
    || fail "$name: ffmpeg"
  "$TOOL" pack "$E2E_WORK/$name.mp4" "$E2E_WORK/$name.tarn" >/dev/null || fail "$name: not packed"
  # The decoder's own format (yuv420p or yuvj420p, the same layout): no conversion on the way.
  ffmpeg -nostdin -hide_banner -loglevel error -y -i "$E2E_WORK/$name.mp4" -frames:v 1 -f rawvideo \
    "$E2E_WORK/$name.yuv" || fail "$name: not decoded"
}

# The clips, in the course's order: name, size, matrix and range expected, ffmpeg's tags.
NAMES=(hd sd hd601 hdfull sd709)
declare -A SIZE=([hd]=1280x720 [sd]=640x360 [hd601]=1280x720 [hdfull]=1280x720 [sd709]=640x360)
declare -A WANT=([hd]="709 limited" [sd]="601 limited" [hd601]="601 limited" [hdfull]="709 full"
  [sd709]="709 limited")
clip hd 1280x720
clip sd 640x360
clip hd601 1280x720 -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m
clip hdfull 1280x720 -color_range pc
clip sd709 640x360 -colorspace bt709 -color_primaries bt709 -color_trc bt709

# The decoder reads the tags from the stream itself (the packed file carries none): what
# FFmpeg's own decoder reports for each clip.
probe() {
  ffprobe -v error -select_streams v:0 -show_entries stream=color_space,color_range -of csv=p=0 "$E2E_WORK/$1.mp4"
}
[ "$(probe hd)" = "unknown,unknown" ] || [ "$(probe hd)" = "," ] || fail "hd is tagged: $(probe hd)"
[[ "$(probe hd601)" == *smpte170m* ]] || fail "hd601 is not tagged smpte170m: $(probe hd601)"
[[ "$(probe hdfull)" == pc* ]] || fail "hdfull is not tagged full range: $(probe hdfull)"

ARGS=()
for n in "${NAMES[@]}"; do ARGS+=(--video "$(printf '%024x' $((0x1000 + ${#ARGS[@]})))=$E2E_WORK/$n.tarn"); done
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$E2E_WORK/pkg" --lid $LID --cid $CID "${ARGS[@]}" >/dev/null
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$E2E_WORK/pkg" >/dev/null || fail "course not imported"

# bars SHOT NAME: for each of the seven bars, "want shown" RGB; fails (listing them) when a
# channel is off by more than 6. The picture is found on the screen as the widest run of
# lit pixels through the stage's middle row, then the tallest through the run's middle.
bars() {
  python3 - "$1" "$E2E_WORK/$2.yuv" "${SIZE[$2]}" ${WANT[$2]} <<'PY'
import subprocess, sys
shot, yuv, size, matrix, rng = sys.argv[1:]
w, h = map(int, size.split("x"))
data = open(yuv, "rb").read()
kr, kb = {"601": (0.299, 0.114), "709": (0.2126, 0.0722)}[matrix]
kg = 1 - kr - kb
full = rng == "full"

def rgb(y, u, v):
    y, u, v = (y, u - 128, v - 128) if full else ((y - 16) * 255 / 219, (u - 128) * 255 / 224, (v - 128) * 255 / 224)
    r = y + 2 * (1 - kr) * v
    g = y - 2 * kb * (1 - kb) / kg * u - 2 * kr * (1 - kr) / kg * v
    b = y + 2 * (1 - kb) * u
    return tuple(max(0, min(255, round(c))) for c in (r, g, b))

def sample(x, y):
    cw = w // 2
    return (data[y * w + x], data[w * h + (y // 2) * cw + x // 2], data[w * h + (h // 2) * cw + (y // 2) * cw + x // 2])

want = [rgb(*sample(int((i + 0.5) * w / 7), h // 2)) for i in range(7)]

sw, sh = 1280, 800
raw = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
px = lambda x, y: tuple(raw[(y * sw + x) * 3:(y * sw + x) * 3 + 3])
lit = lambda p: max(p) > 40

def run(points):
    best, start = (0, 0), None
    for i, p in enumerate(points + [(0, 0, 0)]):
        if lit(p) and start is None:
            start = i
        elif not lit(p) and start is not None:
            best, start = max(best, (i - start, start)), None
    return best[1], best[0]

y_mid = 300  # the stage's middle row, away from the bars that show over the picture
x0, pw = run([px(x, y_mid) for x in range(sw)])
y0, ph = run([px(x0 + pw // 2, y) for y in range(sh)])
if pw < 100 or ph < 50:
    print(f"no picture found ({pw} x {ph})")
    sys.exit(1)
bad = 0
for i in range(7):
    cx, cy = x0 + int((i + 0.5) * pw / 7), y0 + ph // 2
    patch = [px(cx + dx, cy + dy) for dx in (-3, 0, 3) for dy in (-3, 0, 3)]
    shown = tuple(sorted(p[c] for p in patch)[4] for c in range(3))
    off = max(abs(a - b) for a, b in zip(shown, want[i]))
    bad += off > 6
    print(f"bar {i}: want {want[i]} shown {shown}" + (" OFF" if off > 6 else ""))
sys.exit(1 if bad else 0)
PY
}

# show N: starts the N-th clip (the one before it, N-1, is open), waits for its pictures and
# checks its bars on SURFACE.
show() {
  local n=$1 surface=$2 name=${NAMES[$(($1 - 1))]}
  local before
  before=$(log_count "first picture")
  click_content "$n" $((n - 1))
  wait_for 20 bash -c "[ \$(grep -c 'first picture' '$LUMORA_LOG') -gt $before ]" || fail "$surface $name: no picture"
  # The first drawing (shaders built on llvmpipe) can lag behind a loaded machine: the screen
  # is taken again until the bars match, and the last one is judged.
  local i
  for i in 1 2 3 4 5; do
    sleep 1
    screenshot "$surface-$name"
    bars "$E2E_WORK/$surface-$name.png" "$name" >"$E2E_WORK/$surface-$name.txt" && break
  done
  bars "$E2E_WORK/$surface-$name.png" "$name" >"$E2E_WORK/$surface-$name.txt" \
    || fail "$surface $name (${WANT[$name]}): $(tr '\n' ';' <"$E2E_WORK/$surface-$name.txt")"
  ok "$surface $name"
}

for surface in painter gpu; do
  [ -z "${LUMORA_PID:-}" ] || { stop_player; forget_pid "$LUMORA_PID"; }
  : >"$LUMORA_LOG"
  sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
  sql "REPLACE INTO configs (key, val) VALUES ('vgpu', '$([ $surface = gpu ] && echo 1 || echo 0)')"
  start_lumora
  open_course "$surface"
  xdotool mousemove 1200 700
  for n in 1 2 3 4 5; do show "$n" "$surface"; done
done
echo PASS
