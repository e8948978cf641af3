#!/usr/bin/env bash
# Pack round trip: synthetic media packed with lumora-tarn decode to the same audio samples, video
# frames and video pictures as their sources, and the packet listing agrees with the format.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
tool=$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

LUMORA_TARN=$tool "$LUMORA_SOURCE_DIR/tests/media/make_media.sh" "$tmp" av audio short

fail() { echo "FAIL: $*" >&2; exit 1; }

for pair in av:av.mp4 audio:audio.m4a short:short.mkv; do
  shape=${pair%%:*}
  src=$tmp/${pair#*:}
  packed=$tmp/$shape.tarn
  "$tool" decode "$src" > "$tmp/$shape.src.json"
  "$tool" decode "$packed" > "$tmp/$shape.tarn.json"
  "$tool" info "$packed" > "$tmp/$shape.info.json"
  "$tool" packets "$packed" > "$tmp/$shape.packets"
  python3 - "$shape" "$tmp" "$packed" <<'PY'
import json, os, sys
shape, tmp, packed = sys.argv[1], sys.argv[2], sys.argv[3]
def load(name):
    with open(os.path.join(tmp, name)) as f:
        return json.load(f)
src, out, info = load(shape + ".src.json"), load(shape + ".tarn.json"), load(shape + ".info.json")
def check(cond, what):
    if not cond:
        sys.exit(f"FAIL {shape}: {what}")

check(out == src, f"decoded packed {out} differs from source {src}")
check(src["audio_samples"] > 0, "no audio decoded")
video = shape != "audio"
check(info["video"] == video, "video flag")
check((src["video_frames"] > 0) == video, "video frames")
check(info["video_packets"] == src["video_frames"], "one video packet per decoded frame")
if video:
    check((info["width"], info["height"]) == ((320, 240) if shape == "av" else (160, 120)), "picture size")
    check(info["pixel_format"] == 0, "yuv420p is pixel format 0")
else:
    check((info["width"], info["height"], info["pixel_format"]) == (0, 0, 0), "video fields of audio only")
check(info["duration"] == (1 if shape == "short" else 10), "duration")
check((info["sample_rate"], info["channels"], info["sample_format"]) == (44100, 2, 8), "audio fields")
na = info["audio_packets"]
check(info["packet_duration_us"] == info["duration"] * 1000000 // na, "D")
check(info["seek_window"] == na // info["duration"] * 5, "seek window")
check(info["packets"] == na + info["video_packets"], "stored entries")
if shape == "short":
    check(info["packets"] < 100, "short media under 100 packets")

rows = [list(map(int, line.split())) for line in open(os.path.join(tmp, shape + ".packets"))]
check(len(rows) == info["packets"], "one line per packet")
offset, audio_before = info["data_offset"], 0
seek_points = []
for n, (num, stream, kind, off, size, pts, key) in enumerate(rows):
    check(num == n, f"line {n}: number")
    check(off == offset, f"line {n}: offset {off} != {offset}")
    check(stream == (0 if kind == 0 else 1), f"line {n}: stream of kind")
    check(pts == audio_before * info["packet_duration_us"], f"line {n}: timestamp")
    check(key == 1 or kind == 1, f"line {n}: key flag")
    if kind == 0:
        audio_before += 1
    if kind == 2:
        seek_points.append(pts)
    offset += size
check(offset == os.path.getsize(packed), "packets end at the end of the file")
if video:
    # An IDR picture every 2 s: 5 seek points in 10 s, 1 in the 1 s file, about 2 s apart.
    check(len(seek_points) == (1 if shape == "short" else 5), f"seek points {seek_points}")
    gaps = [b - a for a, b in zip(seek_points, seek_points[1:])]
    check(all(abs(g - 2000000) < 100000 for g in gaps), f"seek point spacing {gaps}")
    check(rows[0][2] == 2 or rows[0][2] == 0, "the file starts at a seek point or with audio")
PY
done

# A seek on the packed video lands on a seek point; on audio only on floor(T / D).
n=$("$tool" seek "$tmp/av.tarn" --target-us 4100000 --flags 0)
kind=$(awk -v n="$n" '$1 == n { print $3 }' "$tmp/av.packets")
[ "$kind" = 2 ] || fail "seek to 4.1 s landed on packet $n of kind $kind"
pts=$(awk -v n="$n" '$1 == n { print $6 }' "$tmp/av.packets")
[ $((pts > 3000000 && pts < 5000000)) = 1 ] || fail "seek to 4.1 s landed at $pts us"
d=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["packet_duration_us"])' "$tmp/audio.info.json")
n=$("$tool" seek "$tmp/audio.tarn" --target-us 5000000 --flags 16)
[ "$n" = $((5000000 / d)) ] || fail "audio-only seek gave $n"
echo "pack round trip ok"
