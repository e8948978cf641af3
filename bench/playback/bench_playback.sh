#!/usr/bin/env bash
# Decoding and filtering throughput of the playback path (bench_decode: our reader and adapter,
# libavcodec with the player's settings, the player's video graph from VGraph) next to the ffmpeg
# command line decoding the same source, then the player's picture latency under Xvfb from its
# log ("item opened" to "first picture", CPU and GPU surfaces) next to ffmpeg's time to its first
# picture. BENCH_SECONDS sets the length of the 720p source (default 30), BENCH_RUNS the runs.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
BENCH_DECODE=${BENCH_DECODE:-$LUMORA_BINARY_DIR/bench/playback/bench_decode}
SECS=${BENCH_SECONDS:-30} RUNS=${BENCH_RUNS:-3}
SRC="$E2E_WORK/hd.mp4" PACKED="$E2E_WORK/hd.tarn"

make_media "$SRC" --seconds "$SECS" --tone 440 --size 1280x720 --pack

# best RUNS COMMAND...: the run with the highest "fps" of the JSON lines COMMAND prints.
best() {
  local i
  for i in $(seq "$RUNS"); do "$@"; done | python3 -c '
import json, sys
runs = [json.loads(l) for l in sys.stdin if l.strip()]
print(json.dumps(max(runs, key=lambda r: r["fps"])))'
}
# ffmpeg_run ARGS...: ffmpeg -benchmark on the source as a JSON line like bench_decode's.
ffmpeg_run() {
  ffmpeg -nostdin -hide_banner -benchmark "$@" 2>&1 | python3 -c '
import json, re, sys
text = sys.stdin.read()
frames = int(re.findall(r"frame=\s*(\d+)", text)[-1])
m = re.search(r"bench: utime=([\d.]+)s stime=([\d.]+)s rtime=([\d.]+)s", text)
u, s, r = map(float, m.groups())
print(json.dumps({"frames": frames, "seconds": r, "cpu_seconds": round(u + s, 3), "fps": round(frames / r, 1)}))'
}
GRAPH="scale=1280:720:force_original_aspect_ratio=decrease:flags=bicubic,format=rgb32"
ours_rgb=$(best "$BENCH_DECODE" "$PACKED" --size 1280x720 --quality 1)
ours_yuv=$(best "$BENCH_DECODE" "$PACKED" --yuv)
ff_default=$(best ffmpeg_run -i "$SRC" -f null -)
ff_one=$(best ffmpeg_run -threads 1 -i "$SRC" -f null -)
ff_graph=$(best ffmpeg_run -threads 1 -i "$SRC" -filter_threads 4 -vf "$GRAPH" -f null -)
ff_first=$(for i in $(seq "$RUNS"); do ffmpeg_run -threads 1 -i "$SRC" -frames:v 1 -f null -; done |
  python3 -c 'import json,sys; print(min(json.loads(l)["seconds"] for l in sys.stdin) * 1000)')

# The player: open the video RUNS times with each surface; the log gives the latencies.
start_xvfb
start_pulse
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$E2E_WORK/pkg" --lid $LID --cid $CID --video $VID="$PACKED"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$E2E_WORK/pkg" >/dev/null
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pcont', '0')"
latency() {  # prints "opened_to_first_ms started_to_first_ms" of one run of the player
  : >"$LUMORA_LOG"
  start_lumora
  open_video
  wait_for 15 grep -q "first picture" "$LUMORA_LOG" || fail "no picture"
  stop_player
  python3 - "$LUMORA_LOG" <<'PY'
import datetime, sys
t = {}
for line in open(sys.argv[1]):
    for key in ("item started", "item opened", "first picture"):
        if key in line and key not in t:
            t[key] = datetime.datetime.fromisoformat(line.split()[0])
ms = lambda a, b: (t[b] - t[a]).total_seconds() * 1000
print(round(ms("item opened", "first picture"), 1), round(ms("item started", "first picture"), 1))
PY
}
surface_latency() {  # VGPU: "median_opened_ms median_started_ms" over RUNS runs
  sql "REPLACE INTO configs (key, val) VALUES ('vgpu', '$1')"
  local i
  for i in $(seq "$RUNS"); do latency; done | python3 -c '
import statistics, sys
rows = [list(map(float, l.split())) for l in sys.stdin if l.strip()]
print(statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows))'
}
read -r cpu_open cpu_start < <(surface_latency 0)
read -r gpu_open gpu_start < <(surface_latency 1)

python3 - "$ours_rgb" "$ours_yuv" "$ff_default" "$ff_one" "$ff_graph" "$ff_first" \
  "$cpu_open" "$cpu_start" "$gpu_open" "$gpu_start" "$SECS" "$RUNS" <<'PY'
import json, sys
rgb, yuv, ffd, ff1, ffg = (json.loads(a) for a in sys.argv[1:6])
ff_first, cpu_open, cpu_start, gpu_open, gpu_start = map(float, sys.argv[6:11])
secs, runs = sys.argv[11:13]
print(f"720p H.264 + AAC, {secs} s at 25 fps ({rgb['frames']} pictures); best of {runs} runs; wall-clock frames/s")
row = lambda name, r, ref: print(f"  {name:<58} {r['fps']:>7.1f} fps  cpu {r['cpu_seconds']:>6.2f} s  x{r['fps'] / ref['fps']:.2f}")
print("Throughput (ratio against ffmpeg -threads 1 with the same filter chain):")
row("lumora reader + libavcodec (1 thread) + scale/rgb32 graph", rgb, ffg)
row("ffmpeg -threads 1 -vf scale=1280:720,format=rgb32 -f null", ffg, ffg)
print("Throughput (ratio against ffmpeg -i file -f null -, default threads):")
row("lumora reader + libavcodec (1 thread) + yuv graph (GPU)", yuv, ffd)
row("ffmpeg -threads 1 -i file -f null -", ff1, ffd)
row("ffmpeg -i file -f null - (default threads)", ffd, ffd)
print("Picture latency (median of runs):")
print(f"  player, CPU surface: item opened -> first picture {cpu_open:.1f} ms; item started -> first picture {cpu_start:.1f} ms")
print(f"  player, GPU surface: item opened -> first picture {gpu_open:.1f} ms; item started -> first picture {gpu_start:.1f} ms")
print(f"  bench_decode, open -> first filtered picture: {rgb['first_picture_ms']:.1f} ms (rgb32), {yuv['first_picture_ms']:.1f} ms (yuv)")
print(f"  ffmpeg -threads 1 -frames:v 1 -f null, whole process: {ff_first:.1f} ms")
PY
