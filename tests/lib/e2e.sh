# The end-to-end harness, sourced by tests/e2e/test_*.sh, the benchmarks and scripts/soak.sh.
# Sourcing it (and the files it sources: positions.sh, media.sh) only defines variables and
# functions; a test starts with e2e_init, which makes its private folders and sets the clean-up.
# Offers: e2e_init, fail, ok, wait_for; start_xvfb, start_pulse, start_sim, start_lumora,
# stop_player, quit_player; windows (visible_windows, has_window), clicks (click_at, open_course,
# open_video, show_controls) at the positions of positions.sh; sql, sim_ctl and friends
# (sim_count, sim_count_within);
# screenshots and shot; log_count, position, peak_kb, outside, mount_tmpfs; make_media (media.sh).

source "${BASH_SOURCE[0]%/*}/positions.sh"
source "${BASH_SOURCE[0]%/*}/media.sh"

E2E_PIDS=()
E2E_MOUNTS=()
CASES=0

# e2e_init: strict shell options, a private work folder (E2E_WORK) with HOME, XDG folders and
# the log, the proxy pointed at nothing, and the clean-up on exit. Every test calls it first.
e2e_init() {
  set -euo pipefail
  : "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
  LUMORA_BIN="$LUMORA_BINARY_DIR/src/lumora"
  E2E_WORK=$(mktemp -d /tmp/lumora-e2e.XXXXXX)
  export HOME="$E2E_WORK/home" XDG_DATA_HOME="$E2E_WORK/home/.local/share"
  export XDG_RUNTIME_DIR="$E2E_WORK/run" XDG_CONFIG_HOME="$E2E_WORK/home/.config"
  export LUMORA_LOG="$E2E_WORK/lumora.log"
  export QT_QPA_PLATFORM=xcb
  # Nothing a test does leaves the machine: without the simulator (start_sim), requests go
  # through a loopback port where nothing listens and fail at once.
  export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 no_proxy=
  # No session bus. Without an address, D-Bus would start a daemon of its own through X
  # (dbus-x11's autolaunch) for the player: it writes under $HOME and outlives the test. A
  # test that needs a bus (the accessibility test) starts its own and points this at it.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/no-session-bus"
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  DATA_DIR="$XDG_DATA_HOME/Lumora"
  trap e2e_cleanup EXIT
}

# ours PID: PID is still a child of this shell. A process of ours that has ended (a player
# killed or quit during the test) leaves its number behind, and on a busy machine the kernel
# soon hands that number to someone else's process, such as another test's X server.
ours() { [ "$(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ')" = "$$" ]; }

# forget_pid PID: drops PID from the processes killed at the end (it has ended already).
forget_pid() {
  local kept=() pid
  for pid in "${E2E_PIDS[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  E2E_PIDS=("${kept[@]}")
}

# e2e_cleanup: kills every process started through here (by pid), unmounts mount_tmpfs's
# disks and removes the work folder (E2E_KEEP=1 keeps it).
e2e_cleanup() {
  local pid dir
  for pid in "${E2E_PIDS[@]}"; do ours "$pid" && kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do
    for _ in $(seq 50); do ours "$pid" || break; sleep 0.1; done
    ours "$pid" && kill -9 "$pid" 2>/dev/null || true
  done
  for dir in "${E2E_MOUNTS[@]}"; do umount "$dir" 2>/dev/null || umount -l "$dir" 2>/dev/null || true; done
  if [ "${E2E_KEEP:-0}" = 1 ]; then echo "kept $E2E_WORK"; else rm -rf "$E2E_WORK"; fi
}

# mount_tmpfs DIR SIZE: a tmpfs of SIZE (such as 5m) on DIR, unmounted when the test ends;
# fails (status 1, nothing mounted) where this machine allows no mount.
mount_tmpfs() {
  mount -t tmpfs -o "size=$2" tmpfs "$1" 2>/dev/null || return 1
  E2E_MOUNTS+=("$1")
}

# fail MESSAGE: ends the test; shows the end of the player's log and of its own output (where
# an abort or a crash says what happened).
fail() {
  echo "FAIL: $*" >&2
  [ -f "$LUMORA_LOG" ] && { echo "--- log"; tail -n 40 "$LUMORA_LOG"; } >&2
  [ -s "$E2E_WORK/lumora.out" ] && { echo "--- player output"; tail -n 15 "$E2E_WORK/lumora.out"; } >&2
  exit 1
}

# ok NAME: counts a passed case of a suite in CASES and says so.
ok() { CASES=$((CASES + 1)); echo "case $1: ok"; }

# wait_for SECONDS COMMAND...: polls every 0.1 s until COMMAND succeeds. LUMORA_E2E_SLOW (a
# whole number, default 1) multiplies the limit for slow builds (./test.sh --tsan sets it).
wait_for() {
  local seconds=$(($1 * ${LUMORA_E2E_SLOW:-1})); shift
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# start_xvfb [WIDTHxHEIGHT]: a private X server, 1280 × 800 unless told; DISPLAY names it and
# E2E_SCREEN_WIDTH holds its width.
start_xvfb() {
  local size=${1:-1280x800}
  E2E_SCREEN_WIDTH=${size%x*}
  # Xvfb picks a free display number itself and tells it through -displayfd, so that tests
  # running side by side never share (and never lose) a display. -noreset: by default the
  # server resets itself whenever its last client leaves, and a client that connects during
  # the reset is turned away; a player restarted right after the previous one ended (or
  # right after an xdotool call) then stops at once with "could not connect to display".
  local number="$E2E_WORK/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number" \
    >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 test -s "$number" || fail "no Xvfb display could be started"
  export DISPLAY=":$(tr -dc '0-9' <"$number")"
  wait_for 10 xdpyinfo || fail "Xvfb on $DISPLAY does not answer"
}

# start_lumora: runs the player in the background; its pid is in LUMORA_PID.
start_lumora() {
  "$LUMORA_BIN" "$@" >>"$E2E_WORK/lumora.out" 2>&1 &
  LUMORA_PID=$!
  E2E_PIDS+=("$LUMORA_PID")
}

# gone [PID]: the player (or PID) has ended (for wait_for as well).
gone() { ! kill -0 "${1:-$LUMORA_PID}" 2>/dev/null; }

# stop_player: ends the player with SIGTERM and waits for it, whatever its status.
stop_player() { kill "$LUMORA_PID"; wait "$LUMORA_PID" 2>/dev/null || true; }

# press_exit: clicks the head bar's exit button (the window's close button).
press_exit() { xdotool mousemove $POS_EXIT_BUTTON; sleep 0.3; xdotool click 1; }

# quit_player [LABEL [SECONDS]]: quits through the exit button; fails unless the player ends
# within SECONDS (default 10) with status 0. LABEL starts the failure messages.
quit_player() {
  local label=${1:+$1: } status=0
  press_exit
  wait_for "${2:-10}" gone || fail "${label}player did not quit"
  wait "$LUMORA_PID" 2>/dev/null || status=$?
  forget_pid "$LUMORA_PID"
  [ "$status" = 0 ] || fail "${label}the player ended with status $status on quitting"
}

# Visible top-level windows as "id width height", one per line (narrower than the screen: the
# root window is left out).
visible_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -lt "${E2E_SCREEN_WIDTH:-1280}" ] && echo "$w $WIDTH $HEIGHT"
  done
  return 0
}

# has_window WIDTH HEIGHT: a visible window of that size.
has_window() { visible_windows | awk -v w="$1" -v h="$2" '$2==w && $3==h {f=1} END {exit !f}'; }
# has_any_window: any visible window at all.
has_any_window() { [ -n "$(visible_windows)" ]; }

# The player writes to its database while a test reads it: every sqlite3 call of a test (also
# those in "bash -c" commands) waits up to 5 s for a write to end instead of failing at once
# with "database is locked".
sqlite3() { command sqlite3 -cmd ".timeout 5000" "$@"; }
export -f sqlite3
# sql QUERY: runs QUERY on the player's library database.
sql() { sqlite3 "$DATA_DIR/tp5.db" "$@"; }
# sql_is QUERY VALUE: the query's answer is VALUE (for wait_for as well).
sql_is() { [ "$(sql "$1")" = "$2" ]; }
# count_rows TABLE: the rows of a table of the library database.
count_rows() { sql "SELECT count(*) FROM $1"; }
# rows_are TABLE N: the table holds N rows (for wait_for as well).
rows_are() { sql_is "SELECT count(*) FROM $1" "$2"; }

# night_window HOURS [MARGIN]: the night download window from the current hour (HOUR) for
# HOURS hours, up to midnight; within MARGIN minutes (default 1) of midnight it first waits
# for the new day, so that the window holds for the run.
night_window() {
  local left=$((24 * 60 - 10#$(date +%H) * 60 - 10#$(date +%M)))
  [ "$left" -gt "${2:-1}" ] || sleep $((left * 60 - 10#$(date +%S) + 2))
  HOUR=$((10#$(date +%H)))
  sql "REPLACE INTO configs (key, val) VALUES ('dlfrom', '$HOUR')"
  sql "REPLACE INTO configs (key, val) VALUES ('dltill', '$((HOUR + $1 > 24 ? 24 : HOUR + $1))')"
}

# screenshot NAME: the whole screen as $E2E_WORK/NAME.png.
screenshot() { import -window root "$E2E_WORK/$1.png"; }
# shot count|colour|find|title IMAGE ...: measures a screenshot (tests/lib/shot.py says how).
shot() { python3 "$LUMORA_SOURCE_DIR/tests/lib/shot.py" "$@"; }

# log_count TEXT: lines of the player's log holding TEXT.
log_count() { grep -c -- "$1" "$LUMORA_LOG" || true; }
# position: the last playing position (whole seconds) the player logged.
position() { grep "lumora.play: position" "$LUMORA_LOG" | tail -1 | awk '{print $5}'; }
# peak_kb [PID]: the peak resident size (VmHWM, kB) of the player or of PID.
peak_kb() { awk '/^VmHWM/ {print $2}' "/proc/${1:-$LUMORA_PID}/status"; }

# outside [-s SKIP]... ROOT...: every path under the ROOTs, sorted, leaving out the SKIP folders
# (with what they hold) and SQLite's side files of the database; compared before and after a
# case, it shows what the player wrote where it should not.
outside() {
  local prune=() first=1
  while [ "${1:-}" = -s ]; do
    [ $first = 1 ] || prune+=(-o)
    prune+=(-path "$2"); first=0
    shift 2
  done
  if [ ${#prune[@]} -gt 0 ]; then
    find "$@" \( "${prune[@]}" \) -prune -o -print
  else
    find "$@"
  fi | grep -v -E '/tp5\.db-(journal|wal|shm)$' | sort
}

# start_sim [OPTIONS...]: the course-service and content-network simulator (tests/sim) on
# loopback; the player reaches it through the proxy variables and trusts its test authority.
start_sim() {
  /usr/bin/python3 "$LUMORA_SOURCE_DIR/tests/sim/lumora_sim.py" --ports-file "$E2E_WORK/sim.json" \
    --ca-out "$E2E_WORK/ca.pem" "$@" >"$E2E_WORK/sim.out" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 20 test -s "$E2E_WORK/sim.json" || fail "simulator did not start"
  SIM_PROXY=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["proxy"])' "$E2E_WORK/sim.json")
  SIM_CONTROL=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["control"])' "$E2E_WORK/sim.json")
  export http_proxy="http://127.0.0.1:$SIM_PROXY" https_proxy="http://127.0.0.1:$SIM_PROXY" no_proxy=""
  export LUMORA_CA_FILE="$E2E_WORK/ca.pem"
}

# sim_ctl METHOD PATH [JSON]: a request to the simulator's control port; prints the answer and
# fails on an error status. (curl: tests call this dozens of times, and it starts quickly.)
sim_ctl() {
  local url="http://127.0.0.1:$SIM_CONTROL$2"
  if [ $# -gt 2 ]; then
    printf '%s' "$3" | curl -sSf --noproxy '*' -m 10 -X "$1" -H 'Content-Type: application/json' \
      --data-binary @- "$url"
  else
    curl -sSf --noproxy '*' -m 10 -X "$1" "$url"
  fi
}

# scenario JSON: puts the simulator's scenario in force (failing when it is refused) and clears
# its request log.
scenario() { sim_ctl POST /scenario "$1" >/dev/null || fail "scenario refused: $1"; sim_ctl POST /requests/clear >/dev/null; }

# sim_count KIND [FILTER]: how many requests of a kind the simulator received; FILTER is a
# Python expression over the entry `r` (e.g. "r['parsed'].get('name') == 'a.png'").
sim_count() {
  sim_ctl GET "/requests?kind=$1" | python3 -c '
import json, sys
f = sys.argv[1] if len(sys.argv) > 1 else "True"
print(sum(1 for r in json.load(sys.stdin)["requests"] if eval(f)))' "${2:-True}"
}

# sim_count_within KIND SECONDS: how many requests of a kind the simulator received in the
# SECONDS after the first one (that one included); 0 without any.
sim_count_within() {
  sim_ctl GET "/requests?kind=$1" | python3 -c '
import json, sys
times = [r["t"] for r in json.load(sys.stdin)["requests"]]
print(sum(1 for t in times if t < times[0] + float(sys.argv[1])) if times else 0)' "$2"
}

# sim_count_is N KIND [FILTER]: for wait_for.
sim_count_is() { [ "$(sim_count "$2" "${3:-True}")" = "$1" ]; }

# click_at X Y [BUTTON]: clicks at window coordinates of the 900 × 600 main window at (0, 0);
# tests pass the names of positions.sh ("click_at $POS_BACK_BUTTON").
click_at() { xdotool mousemove "$1" "$2" click "${3:-1}"; }

# hover_click X Y [BUTTON]: moves there, lets the hover settle, then clicks.
hover_click() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool click "${3:-1}"; }

# show_controls: moves the pointer over the stage so that the foot bar (seek bar) shows.
show_controls() { xdotool mousemove $POS_STAGE_LOW; sleep 0.3; xdotool mousemove $POS_STAGE_LOWER; sleep 0.3; }

# open_course [LABEL]: once the main window is up, opens the first course of the list and
# its first segment; LABEL starts the failure messages.
open_course() {
  local label=${1:+$1: }
  wait_for 60 has_window 900 600 || fail "${label}no main window"
  sleep 0.5
  click_at $POS_COURSE_ROW_1
  wait_for 10 grep -q "course page built" "$LUMORA_LOG" || fail "${label}course not opened"
  sleep 0.5
  hover_click $POS_SEGMENT_HEAD_1
  sleep 0.5
}

# click_content N [OPEN] [TOP]: hovers over the N-th content row of the open segment and clicks
# it (content_at says what OPEN and TOP are).
click_content() { hover_click $(content_at "$@"); }

# open_video [LABEL]: open_course, then starts the segment's first item (a video in the test
# courses).
open_video() {
  open_course "$@"
  click_content 1
}

# start_pulse: a private PulseAudio server (in XDG_RUNTIME_DIR) whose default sink is the null
# sink "lumora_out"; record what the player plays with record_sound.
start_pulse() {
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    -L "module-null-sink sink_name=lumora_out" -L module-native-protocol-unix -L module-always-sink \
    >"$E2E_WORK/pulse.log" 2>&1 &
  PULSE_PID=$!
  E2E_PIDS+=("$PULSE_PID")
  wait_for 10 pactl info || fail "PulseAudio did not start"
  pactl set-default-sink lumora_out >/dev/null
}

# record_sound FILE SECONDS: records the null sink's monitor for that long (WAV). On a loaded
# machine parec may not have connected before its time is up and leaves no sound data: then it
# records again, up to three times.
record_sound() {
  local try
  for try in 1 2 3; do
    timeout "$2" parec -d lumora_out.monitor --file-format=wav "$1" 2>/dev/null || true
    python3 -c "import sys, wave; sys.exit(0 if wave.open(sys.argv[1]).getnframes() > 0 else 1)" "$1" 2>/dev/null &&
      return 0
  done
}
