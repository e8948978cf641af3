#!/usr/bin/env bash
# The player's cost of playing a video next to mpv's, same clip, same picture size, same screen:
# a 1080p30 H.264 (about 4 Mbit/s) + AAC clip (ffmpeg testsrc2 and a 440 Hz sine) plays in
# Lumora (packed into a one-item course, CPU painter surface) and in mpv (the MP4 source,
# --vo=x11 --hwdec=no --ao=pulse) on one private Xvfb and a PulseAudio null sink, in
# interleaved rounds. Each run measures the CPU share of the player's process tree over
# BENCH_MEASURE seconds of steady playback (utime + stime of /proc/PID/stat of every process of
# the tree, all threads) and its peak resident size over those seconds (VmHWM, restarted when
# they begin; the peak of the whole run, start and window resize included, is printed too),
# then checks that it really played: the picture on screen (a screenshot: the moving pattern
# fills the expected rectangle) and the tone on the sink's monitor (parec). Prints the medians and the ratios Lumora / mpv.
#
# Screens (BENCH_SCREENS, "WxH:PICTURE_WIDTH ..."): 1280 × 800 with a 930-pixel-wide picture
# (Lumora's window 930 × 600 with the side bar hidden: its main area letterboxes the picture to
# 930 × 523; mpv --geometry=930x523), and 1920 × 1080 with a 1920-wide picture (Lumora's window
# 1920 × 1080, mpv --geometry=1920x1080). BENCH_ROUNDS (3) rounds per screen, BENCH_WARM (5)
# seconds of playback before measuring. The rounds alternate the players' order.
#
# BENCH_PERF (a folder) profiles each Lumora run with perf; BENCH_SMAPS (a folder) keeps its
# /proc/PID/smaps at the end of the measured seconds.
#
# BENCH_PLAYERS ("lumora mpv") picks the runs; "lumora_cc" is Lumora with captions on (the clip's
# English track, a new cue every 2 s, so the caption changes all along), for the cost of
# captions: its median is printed next to Lumora's without them.
#
# mpv is only the yardstick: when it is missing, scripts/deps.sh bench installs Debian's.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
# (before e2e_init, which points the proxy variables at nothing)
command -v mpv >/dev/null || "$LUMORA_SOURCE_DIR/scripts/deps.sh" bench >&2
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
LUMORA_BIN=${BENCH_LUMORA:-$LUMORA_BIN}  # another build of the player (a before/after comparison)
ROUNDS=${BENCH_ROUNDS:-3} MEASURE=${BENCH_MEASURE:-20} WARM=${BENCH_WARM:-5}
SCREENS=${BENCH_SCREENS:-"1280x800:930 1920x1080:1920"}
PLAYERS=${BENCH_PLAYERS:-"lumora mpv"}
command -v mpv >/dev/null || fail "mpv could not be installed"

CLIP_SECONDS=$((WARM + MEASURE + 25))
# The clip is kept in the build folder for the next run (encoding it takes a while).
SRC="$LUMORA_BINARY_DIR/bench/playback/clip-${CLIP_SECONDS}s.mp4"
PACKED="${SRC%.mp4}.tarn"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
if [ ! -s "$PACKED" ]; then
  echo "making a ${CLIP_SECONDS} s 1920x1080 30 fps clip..."
  mkdir -p "${SRC%/*}"
  make_media "$SRC" --seconds "$CLIP_SECONDS" --tone 440 --size 1920x1080 --fps 30 --bitrate 4000 --pack ||
    { rm -f "$SRC" "$PACKED"; fail "the clip could not be made"; }
fi
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$E2E_WORK/pkg" --lid $LID --cid $CID --video $VID="$PACKED"
# The video's caption track (used by the lumora_cc runs only).
python3 - "$E2E_WORK/pkg" "$CLIP_SECONDS" <<'PY'
import json, os, sys
pkg, seconds = sys.argv[1], int(sys.argv[2])
with open(os.path.join(pkg, "data", "clip-en.vtt"), "w") as f:
    f.write("WEBVTT\n\n")
    for n in range(0, seconds, 2):
        f.write(f"00:{n // 60:02d}:{n % 60:02d}.000 --> 00:{(n + 2) // 60:02d}:{(n + 2) % 60:02d}.000\n"
                f"Caption {n // 2 + 1}: the <i>benchmark</i> shows a line\nthat changes every two seconds\n\n")
path = os.path.join(pkg, "course.json")
course = json.load(open(path))
for record in course["data"]:
    if record.get("type") == "vid":
        record["captions"] = [{"lang": "en", "name": "English", "file": "clip-en.vtt"}]
json.dump(course, open(path, "w"))
PY
start_pulse
XVFB_PID=

# screen W H: a private X server of W × H in place of the previous one.
screen() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; forget_pid "$XVFB_PID"
  fi
  local number="$E2E_WORK/display.$1x$2"
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp -noreset 3>"$number" >"$E2E_WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  E2E_PIDS+=("$XVFB_PID")
  wait_for 10 test -s "$number" || fail "no Xvfb display could be started"
  export DISPLAY=":$(tr -dc '0-9' <"$number")"
  wait_for 10 xdpyinfo || fail "Xvfb on $DISPLAY does not answer"
}

# window_of PID: the visible window of that process (the largest).
window_of() {
  local w best="" area=0
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ $((WIDTH * HEIGHT)) -gt $area ] && { area=$((WIDTH * HEIGHT)); best=$w; }
  done
  [ -n "$best" ] && echo "$best"
}

# measure PID SECONDS: "CPU_SHARE PEAK_MB" of the process tree of PID: the CPU time of every
# process of the tree (all threads) over SECONDS of wall time, and the sum of their VmHWM.
measure() {
  python3 - "$1" "$2" <<'PY'
import os, sys, time
root, seconds = int(sys.argv[1]), float(sys.argv[2])
tick = os.sysconf("SC_CLK_TCK")
def tree(pid):
    pids = [pid]
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            for child in open(f"/proc/{pid}/task/{task}/children").read().split():
                pids += tree(int(child))
    except OSError:
        pass
    return pids
def ticks():
    total = 0
    for pid in tree(root):
        try:
            fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime (fields 14 and 15)
        except OSError:
            pass
    return total
t0, c0 = time.monotonic(), ticks()
time.sleep(seconds)
t1, c1 = time.monotonic(), ticks()
print(f"{(c1 - c0) / tick / (t1 - t0):.3f}")
PY
}
# peak_mb PID: the summed VmHWM of the process tree of PID, MB.
peak_mb() {
  local pid kb=0 all=("$1")
  all+=($(cat /proc/"$1"/task/*/children 2>/dev/null))
  for pid in "${all[@]}"; do kb=$((kb + $(awk '/^VmHWM/ {print $2}' /proc/"$pid"/status 2>/dev/null || echo 0))); done
  python3 -c "print(round($kb / 1024, 1))"
}

# restart_peak PID: prints the summed VmHWM of the process tree of PID so far (MB) and starts
# each process's peak again from its present resident size (clear_refs 5), so that peak_mb
# then gives the peak of the measured seconds alone.
restart_peak() {
  local pid before all=("$1")
  before=$(peak_mb "$1")
  all+=($(cat /proc/"$1"/task/*/children 2>/dev/null))
  for pid in "${all[@]}"; do echo 5 >/proc/"$pid"/clear_refs 2>/dev/null || true; done
  echo "$before"
}

# played NAME X Y W H: the screenshot shows a moving picture in that rectangle (the rectangle is
# not one colour, and the dark bands around the picture, if any, are outside it), and the sink
# carries the 440 Hz tone. Prints "picture WxH" of the non-black part of the screen.
played() {
  screenshot "$1"
  local box
  # (the band below the picture is left out: the window's size grip sits there)
  box=$(convert "$E2E_WORK/$1.png" -crop "$(($2 + $4 + 8))x$(($3 + $5 + 8))+0+0" -fuzz 8% -trim -format '%wx%h%X%Y' info:)
  local spread
  spread=$(convert "$E2E_WORK/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -format '%[fx:standard_deviation]' info:)
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.05 else 1)" "$spread" ||
    fail "$1: no picture in $4x$5+$2+$3 (grey spread $spread)"
  local bw=${box%%x*} rest=${box#*x}
  local bh=${rest%%+*}
  [ $((bw - $4)) -ge -4 ] && [ $((bw - $4)) -le 4 ] && [ $((bh - $5)) -ge -4 ] && [ $((bh - $5)) -le 4 ] ||
    fail "$1: the picture on screen is $box, expected $4x$5+$2+$3"
  record_sound "$E2E_WORK/$1.wav" 1.5
  python3 - "$E2E_WORK/$1.wav" "$1" <<'PY' || fail "$1: no 440 Hz tone on the sink"
import struct, sys, wave
w = wave.open(sys.argv[1]); rate = w.getframerate()
data = w.readframes(w.getnframes())
left = struct.unpack('<%dh' % (len(data) // 2), data)[0::w.getnchannels()][-rate:]
ups = [i for i, (a, b) in enumerate(zip(left, left[1:])) if a < 0 <= b]
gaps = sorted(b - a for a, b in zip(ups, ups[1:]))
freq = rate / gaps[len(gaps) // 2] if gaps else 0
peak = max((abs(x) for x in left), default=0) / 32768
sys.exit(0 if abs(freq - 440) < 15 and peak > 0.01 else 1)
PY
  echo "picture $box"
}

# run_lumora W H PICW: one run of the player; prints "CPU PEAK_MB".
run_lumora() {
  local sw=$1 sh=$2 pw=$3 ww wh
  if [ "$pw" -ge "$sw" ]; then ww=$sw wh=$sh; else ww=$pw wh=600; fi
  local ph=$(( (pw * 1080 + 960) / 1920 ))  # the letterboxed picture of a 16:9 clip
  sql "DELETE FROM metas" 2>/dev/null || true
  sql "REPLACE INTO configs (key, val) VALUES ('ccap', '${CAPTIONS:-}')"
  : >"$LUMORA_LOG"
  start_lumora
  open_video lumora
  wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "lumora: no picture"
  [ -z "${CAPTIONS:-}" ] || wait_for 10 grep -q "caption track clip-en.vtt read" "$LUMORA_LOG" ||
    fail "lumora: captions were not on"
  # The side bar goes (the foot bar's side button), then the window takes the size that gives
  # the picture its width.
  local win
  win=$(window_of "$LUMORA_PID") || fail "lumora: no window"
  show_controls
  click_at 530 573
  sleep 0.5
  xdotool windowsize "$win" "$ww" "$wh"
  xdotool mousemove "$((sw - 1))" "$((sh - 1))"
  sleep "$WARM"
  local cpu peak info before
  # BENCH_PERF=FOLDER: a call-graph profile of the measured seconds too (perf's own work then
  # shares the machine, so the CPU figure of such a run is not one to compare).
  local profiler=""
  if [ -n "${BENCH_PERF:-}" ]; then
    perf record -q -F 499 --call-graph dwarf,16384 -p "$LUMORA_PID" \
      -o "$BENCH_PERF/lumora-$pw-${CAPTIONS:-off}-$(date +%s).data" -- sleep "$MEASURE" >/dev/null 2>&1 &
    profiler=$!
  fi
  before=$(restart_peak "$LUMORA_PID")
  cpu=$(measure "$LUMORA_PID" "$MEASURE")
  [ -z "$profiler" ] || wait "$profiler" || true
  # BENCH_SMAPS=FOLDER: the player's memory map with the resident size of each mapping too.
  [ -z "${BENCH_SMAPS:-}" ] || cp /proc/"$LUMORA_PID"/smaps "$BENCH_SMAPS/lumora-$pw-${CAPTIONS:-off}-$(date +%s).smaps"
  info=$(played "lumora-$sw" 0 $(( (wh - ph) / 2 )) "$pw" "$ph")
  peak=$(peak_mb "$LUMORA_PID")
  gone || stop_player
  forget_pid "$LUMORA_PID"
  local whole
  whole=$(python3 -c "print(max($before, $peak))")
  echo "  lumora: cpu $cpu, peak $peak MB (whole run $whole MB), $info" >&2
  echo "$cpu $peak $whole"
}

# run_lumora_cc W H PICW: run_lumora with captions on.
run_lumora_cc() { CAPTIONS=en run_lumora "$@"; }

# run_mpv W H PICW: one run of mpv on the MP4 source; prints "CPU PEAK_MB".
run_mpv() {
  local sw=$1 sh=$2 pw=$3
  local ph=$(( (pw * 1080 + 960) / 1920 ))
  mpv --no-config --no-terminal --vo=x11 --hwdec=no --ao=pulse --geometry="${pw}x${ph}+0+0" \
    "$SRC" >"$E2E_WORK/mpv.out" 2>&1 &
  local pid=$!
  E2E_PIDS+=("$pid")
  wait_for 20 window_of "$pid" || fail "mpv: no window"
  xdotool mousemove "$((sw - 1))" "$((sh - 1))"
  sleep "$WARM"
  local cpu peak info before whole
  before=$(restart_peak "$pid")
  cpu=$(measure "$pid" "$MEASURE")
  info=$(played "mpv-$sw" 0 0 "$pw" "$ph")
  peak=$(peak_mb "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true; forget_pid "$pid"
  whole=$(python3 -c "print(max($before, $peak))")
  echo "  mpv:    cpu $cpu, peak $peak MB (whole run $whole MB), $info" >&2
  echo "$cpu $peak $whole"
}

"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$E2E_WORK/pkg" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pcont', '0')"

results=()
for spec in $SCREENS; do
  size=${spec%%:*} pw=${spec#*:}
  sw=${size%x*} sh=${size#*x}
  screen "$sw" "$sh"
  echo "screen $size, picture ${pw} wide, $ROUNDS rounds of ${MEASURE} s"
  for round in $(seq "$ROUNDS"); do
    # Every other round in the opposite order, so that no player always comes first after
    # the screen's start or right after another one.
    order=$PLAYERS
    [ $((round % 2)) = 1 ] || order=$(echo "$PLAYERS" | tr ' ' '\n' | tac | tr '\n' ' ')
    for player in $order; do
      read -r cpu peak whole < <("run_$player" "$sw" "$sh" "$pw")
      results+=("$size $player $cpu $peak $whole")
    done
  done
done

printf '%s\n' "${results[@]}" | python3 -c '
import collections, statistics, sys
runs = collections.defaultdict(list)
for line in sys.stdin:
    size, player, cpu, peak, whole = line.split()
    runs[size, player].append((float(cpu), float(peak), float(whole)))
print("Medians (CPU share of one core over the measured seconds; peak resident MB of the measured")
print("seconds, and of the whole run from the start):")
for size in dict.fromkeys(s for s, _ in runs):
    med = {}
    for player in ("lumora", "lumora_cc", "mpv"):
        r = runs.get((size, player))
        if not r:
            continue
        med[player] = tuple(statistics.median(x[i] for x in r) for i in range(3))
        cpus = " ".join(f"{c:.3f}" for c, _, _ in r)
        print(f"  {size} {player:<9} cpu {med[player][0]:.3f} (runs {cpus})  peak {med[player][1]:.1f} MB"
              f" (whole run {med[player][2]:.1f} MB)")
    if "lumora" in med and "mpv" in med:
        ours, theirs = med["lumora"], med["mpv"]
        print(f"  {size} ratio lumora/mpv: cpu {ours[0] / theirs[0]:.2f}, memory {ours[1] / theirs[1]:.2f}"
              f" (whole run {ours[2] / theirs[2]:.2f})")
    if "lumora" in med and "lumora_cc" in med:
        on, off = med["lumora_cc"], med["lumora"]
        print(f"  {size} captions on/off: cpu {on[0] / off[0]:.3f}, memory {on[1] / off[1]:.3f}")
'
