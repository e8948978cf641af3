#!/usr/bin/env bash
# Soak run: the real player under Xvfb and a PulseAudio null sink plays a course of three
# videos for an hour, at random speeds from 0.5x to 4x, seeking every few seconds by keys and
# by the seek bar, pausing now and then and switching items; the process's memory, threads and
# open files are sampled all along. It fails when memory keeps growing after the warm-up, or
# when threads or open files pile up. Not part of ./test.sh.
#
#   scripts/soak.sh                         an hour, samples every 30 s
#   LUMORA_SOAK_SECONDS=600 scripts/soak.sh a shorter run
#
# Settings (environment): LUMORA_SOAK_SECONDS (3600), LUMORA_SOAK_SAMPLE (30 s between
# samples), LUMORA_SOAK_WARMUP (300 s not judged), LUMORA_SOAK_MAX_GROWTH_MB (16: how much the
# resident size may grow from the first judged five minutes to the last five), LUMORA_BUILD_DIR
# (build), LUMORA_SOAK_OUT (build/soak: samples.csv, summary.txt, the player's log), LUMORA_SOAK_SEED.
set -euo pipefail
cd "$(dirname "$0")/.."
export LUMORA_SOURCE_DIR=$PWD
export LUMORA_BINARY_DIR=$PWD/${LUMORA_BUILD_DIR:-build}
[ -x "$LUMORA_BINARY_DIR/src/lumora" ] || { echo "build first: ./scripts/build.sh" >&2; exit 2; }
SECONDS_TOTAL=${LUMORA_SOAK_SECONDS:-3600}
SAMPLE=${LUMORA_SOAK_SAMPLE:-30}
WARMUP=${LUMORA_SOAK_WARMUP:-300}
MAX_GROWTH_MB=${LUMORA_SOAK_MAX_GROWTH_MB:-16}
OUT=${LUMORA_SOAK_OUT:-$LUMORA_BINARY_DIR/soak}
SEED=${LUMORA_SOAK_SEED:-$(date +%s)}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
source tests/lib/e2e.sh
e2e_init
RANDOM=$SEED
echo "soak: ${SECONDS_TOTAL} s, a sample every ${SAMPLE} s, seed $SEED, output in $OUT"

start_xvfb
start_pulse

# Three 5-minute 640x360 videos with different tones.
IDS=(5a5a5a5a5a5a5a5a5a5a5a01 5a5a5a5a5a5a5a5a5a5a5a02 5a5a5a5a5a5a5a5a5a5a5a03)
args=()
for i in 0 1 2; do
  make_media "$E2E_WORK/v$i.mp4" --seconds 300 --tone $((300 + 200 * i)) --size 640x360 --pack
  args+=(--video "${IDS[$i]}=$E2E_WORK/v$i.tarn")
done
python3 tests/fixtures/make_course.py "$E2E_WORK/pkg" "${args[@]}"
start_sim --courses "$E2E_WORK/pkg"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$E2E_WORK/pkg" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pratea', '1')"   # no speed warning
sql "REPLACE INTO configs (key, val) VALUES ('prate', '5')"    # 1x

start_lumora
open_course

# Rows of the three videos; the playing one is drawn open with its description, which moves
# the rows below it down (content_at).
playing=-1
rate=5            # the speed slider: 0.5x + 0.1x per step, 0..35
count() { grep -c "$1" "$LUMORA_LOG" || true; }
# focus_video: a click somewhere on the picture, away from its edges.
focus_video() { local x y; read -r x y <<<"$POS_STAGE"; click_at $((x - 100 + RANDOM % 300)) $((y - 150 + RANDOM % 250)); sleep 0.2; }
play_item() {
  click_content $(($1 + 1)) $((playing + 1))
  playing=$1
  sleep 0.5
  focus_video
}
set_rate() {
  local target=$1 key=bracketright steps
  [ "$target" -lt "$rate" ] && key=bracketleft
  steps=$((target > rate ? target - rate : rate - target))
  [ "$steps" -gt 0 ] && xdotool key --delay 20 $(yes "$key" | head -n "$steps")
  rate=$target
}
sample() {
  local status fds
  status=$(cat "/proc/$LUMORA_PID/status" 2>/dev/null) || fail "the player is gone"
  fds=$(ls "/proc/$LUMORA_PID/fd" 2>/dev/null | wc -l)
  awk -v t="$1" -v fds="$fds" -v starts="$(count 'item started')" -v seeks="$(count 'seek to\|jump to')" '
    /^VmRSS:/ {rss=$2} /^VmHWM:/ {hwm=$2} /^Threads:/ {th=$2}
    END {printf "%d,%d,%d,%d,%d,%d,%d\n", t, rss, hwm, th, fds, starts, seeks}' <<<"$status" >>"$OUT/samples.csv"
}

echo "seconds,rss_kb,hwm_kb,threads,fds,items_started,seeks" >"$OUT/samples.csv"
play_item 0
wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "no picture"
start=$SECONDS next_sample=0 ends=0 actions=0
while [ $((SECONDS - start)) -lt "$SECONDS_TOTAL" ]; do
  now=$((SECONDS - start))
  if [ "$now" -ge "$next_sample" ]; then
    sample "$now"
    next_sample=$((next_sample + SAMPLE))
  fi
  kill -0 "$LUMORA_PID" 2>/dev/null || fail "the player is gone after $now s"
  # At the end of an item the player pauses at its beginning: go on with another one.
  e=$(count "end of media")
  if [ "$e" -gt "$ends" ]; then ends=$e; play_item $((RANDOM % 3)); fi
  actions=$((actions + 1))
  # Every twentieth action switches items, whatever the dice say.
  [ $((actions % 20)) -eq 0 ] && play_item $((RANDOM % 3))
  case $((RANDOM % 10)) in
    0|1|2) set_rate $((RANDOM % 36)) ;;
    3|4) xdotool key Right ;;
    5) xdotool key Left ;;
    6|7)                                            # the seek bar, shown by moving the mouse
      show_controls
      click_at $((20 + RANDOM % 500)) $POS_SEEK_Y; sleep 0.2; focus_video ;;
    8) play_item $((RANDOM % 3)) ;;
    9) xdotool key space; sleep 1; xdotool key space ;;
  esac
  sleep $((2 + RANDOM % 4))
done
sample $((SECONDS - start))
quit_ok=1
press_exit
wait_for 20 gone || quit_ok=0
[ "$quit_ok" = 0 ] || wait "$LUMORA_PID" 2>/dev/null || quit_ok=0   # and with status 0
cp "$LUMORA_LOG" "$OUT/lumora.log"

python3 - "$OUT/samples.csv" "$WARMUP" "$MAX_GROWTH_MB" "$actions" "$quit_ok" "$SEED" <<'PY' | tee "$OUT/summary.txt"
import csv, statistics, sys
rows = [{k: int(v) for k, v in r.items()} for r in csv.DictReader(open(sys.argv[1]))]
warmup, limit, actions, quit_ok, seed = int(sys.argv[2]), float(sys.argv[3]), sys.argv[4], sys.argv[5] == "1", sys.argv[6]
judged = [r for r in rows if r["seconds"] >= warmup]
if len(judged) < 4:
    print("soak: too short to judge (%d samples after the warm-up)" % len(judged)); sys.exit(2)
window = max(2, len(judged) // 6)
first, last = judged[:window], judged[-window:]
mb = lambda kb: kb / 1024
rss0 = statistics.median(r["rss_kb"] for r in first)
rss1 = statistics.median(r["rss_kb"] for r in last)
growth = mb(rss1 - rss0)
th0, th1 = max(r["threads"] for r in first), max(r["threads"] for r in last)
fd0, fd1 = max(r["fds"] for r in first), max(r["fds"] for r in last)
print("soak: seed %s, %d s, %d actions, %d items started, %d seeks" % (
    seed, rows[-1]["seconds"], int(actions), rows[-1]["items_started"], rows[-1]["seeks"]))
print("resident MB  min %.1f  max %.1f  peak %.1f" % (mb(min(r["rss_kb"] for r in rows)),
      mb(max(r["rss_kb"] for r in rows)), mb(rows[-1]["hwm_kb"])))
print("resident MB  first judged %d samples: median %.1f; last %d: median %.1f; growth %+.1f (limit %.0f)" % (
    window, mb(rss0), window, mb(rss1), growth, limit))
print("threads      first judged max %d, last max %d;  open files first max %d, last max %d" % (th0, th1, fd0, fd1))
print("samples (s: MB): " + ", ".join("%d: %.1f" % (r["seconds"], mb(r["rss_kb"])) for r in rows[::max(1, len(rows) // 13)]))
bad = []
if growth > limit: bad.append("resident memory grew by %.1f MB" % growth)
if th1 > th0: bad.append("threads grew from %d to %d" % (th0, th1))
if fd1 > fd0 + 2: bad.append("open files grew from %d to %d" % (fd0, fd1))
if not quit_ok: bad.append("the player did not quit cleanly when asked")
print("soak: " + ("FAIL: " + "; ".join(bad) if bad else "passed"))
sys.exit(1 if bad else 0)
PY
