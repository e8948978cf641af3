#!/usr/bin/env bash
# Starts the player on the demo library: makes the demo course (first run only), imports it
# into a library of its own (build/demo/data), leaves its first video only on the content
# network so that it streams, and serves the course from the local simulator.
# With a display the window opens; without one the player runs on Xvfb, plays the streamed
# video, saves screenshots in build/screenshots/ and exits. Everything started here is
# stopped when the player exits.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${LUMORA_BUILD_DIR:-build}")
demo="$build/demo"
shots="$build/screenshots"
export XDG_DATA_HOME="$demo/data"
data="$XDG_DATA_HOME/Lumora"
work=$(mktemp -d /tmp/lumora-demo.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$root/tests/lib/positions.sh"   # where the tour clicks
package=$("$root/scripts/make_demo.sh" "$demo" "$build")
if [ ! -f "$data/tp5.db" ] || [ -z "$(sqlite3 "$data/tp5.db" 'SELECT 1 FROM courses LIMIT 1' 2>/dev/null)" ]; then
  echo "Importing the demo course into $data"
  "$build/tools/lumora-course/lumora-course" import "$package" >/dev/null
  folder=$(sqlite3 "$data/tp5.db" "SELECT path FROM courses LIMIT 1")
  first=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(next(x["_id"] for x in d["data"] if x["type"]=="vid"))' "$package/course.json")
  rm -f "$folder/$first.tarn" "$folder/${first}L.tarn"   # streams from the content network
fi

python3 "$root/tests/sim/lumora_sim.py" --ports-file "$work/sim.json" --ca-out "$work/ca.pem" \
  --courses "$package" >"$work/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/sim.json" ] && break; sleep 0.1; done
proxy=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["proxy"])' "$work/sim.json")
export http_proxy="http://127.0.0.1:$proxy" https_proxy="http://127.0.0.1:$proxy" no_proxy=""
export LUMORA_CA_FILE="$work/ca.pem" LUMORA_LOG="$demo/lumora.log"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/src/lumora" "$@" || true
  exit 0
fi

# No display: a private X server, English for the screenshots, and a scripted tour.
echo "No display found: playing the demo on a private Xvfb server."
for n in $(shuf -i 100-999 -n 40); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  # -noreset: the tour's xdotool calls come and go, and a server that resets after its last
  # client would turn the player away if it connected at that moment.
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 && break
done
export XDG_RUNTIME_DIR="$work/run"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
if command -v pulseaudio >/dev/null; then
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n -L "module-null-sink sink_name=demo" \
    -L module-native-protocol-unix -L module-always-sink >"$work/pulse.log" 2>&1 &
  pids+=($!)
  sleep 1
fi
sqlite3 "$data/tp5.db" "INSERT OR IGNORE INTO configs (key, val) VALUES ('plang', 'English')"
: >"$LUMORA_LOG"
"$build/src/lumora" >"$work/lumora.out" 2>&1 &
player=$!
pids+=($player)
mkdir -p "$shots"
window() { xdotool search --onlyvisible --name Lumora >/dev/null 2>&1; }
for _ in $(seq 100); do window && break; sleep 0.2; done
sleep 1
xdotool mousemove $POS_COURSE_ROW_1 click 1           # the demo course
for _ in $(seq 50); do grep -q "course page built" "$LUMORA_LOG" && break; sleep 0.2; done
sleep 1
xdotool mousemove $POS_SEGMENT_HEAD_1 click 1         # open the first segment
sleep 1
import -window root "$shots/course-page.png"
xdotool mousemove $(content_at 1) click 1             # the streamed video
for _ in $(seq 150); do grep -qi "first picture" "$LUMORA_LOG" && break; sleep 0.2; done
sleep 4
xdotool mousemove $POS_STAGE                          # bring up the controls
sleep 0.5
import -window root "$shots/playing-video.png"
xdotool mousemove $POS_EXIT_BUTTON click 1            # close the window
for _ in $(seq 50); do kill -0 "$player" 2>/dev/null || break; sleep 0.2; done
echo "Screenshots:"
echo "  $shots/course-page.png"
echo "  $shots/playing-video.png"
