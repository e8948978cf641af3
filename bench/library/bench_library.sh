#!/usr/bin/env bash
# The library under load: the real player under Xvfb opens courses of 100, 2,000 and 5,000 items
# (5,000 = 250 segments of 20), answers a search over the 5,000-item course, and starts with a
# library of 1,000 courses. Times come from the player's own log (time stamps in ms):
#   course opening  "course open asked" (the click reached the course list) -> "course page shown"
#                   (the first paint of the new page is done); the growth of VmRSS from before
#                   the click to one second after the page is shown
#   search          "course search:" (the search delay has run out) -> "course search shown"
#   course list     the player started (taken just before its process) -> "course list shown";
#                   beside it the floor: a bare Qt Widgets window of ours (bare_window: a main
#                   window with a list of 1,000 names) from its start to its list painted,
#                   measured the same way, and the ratio of the two
#   captions        the 5,000-item course again with a WebVTT track per media item: its opening
#                   while the tracks are indexed after the paint (a fresh library each run),
#                   "course page shown" -> "captions indexed:" (the index written), its opening
#                   once the index is up to date, and a search that finds cues ("remember lecture
#                   12": the places of some 90 items, lectures 12, 120-129 and 1200-1299; no name)
# With BENCH_BEFORE=PATH (an earlier build of the player), each figure is measured for that
# binary too, in the same run, side by side. BENCH_RUNS (default 3) runs per figure; medians.
# BENCH_LIST_ONLY=1 measures only the start with 1,000 courses (and the floor).
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
RUNS=${BENCH_RUNS:-3}
COURSE_TOOL="$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course"
MAKE="$LUMORA_SOURCE_DIR/bench/library/make_big_course.py"
BINARIES=("now=$LUMORA_BIN")
[ -n "${BENCH_BEFORE:-}" ] && BINARIES=("before=$BENCH_BEFORE" "${BINARIES[@]}")
POS_SEARCH_BUTTON="875 29"  # the course page's search button (the title row's last)

start_xvfb
start_pulse
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# A fresh library (database and course folders) holding what the caller imports.
fresh_library() { rm -rf "$DATA_DIR"; mkdir -p "$DATA_DIR"; }
settings() {
  sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
  sql "REPLACE INTO configs (key, val) VALUES ('pcont', '0')"
}
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$LUMORA_PID/status"; }
# ms LINE_A LINE_B: milliseconds between the first log lines holding A and B.
ms_between() {
  python3 - "$LUMORA_LOG" "$1" "$2" <<'PY'
import datetime, sys
log, a, b = sys.argv[1:4]
t = {}
for line in open(log, errors="replace"):
    for key in (a, b):
        if key in line and key not in t:
            t[key] = datetime.datetime.fromisoformat(line.split()[0])
print(round((t[b] - t[a]).total_seconds() * 1000, 1))
PY
}
median() { python3 -c 'import statistics,sys; v=[float(x) for x in sys.argv[1:]]; print(round(statistics.median(v), 1))' "$@"; }
wait_window() { wait_for 60 has_window 900 600 || fail "no main window"; sleep 1; }

# open_once BIN: one opening of the library's first course; prints "ms rss_growth_kb".
open_once() {
  : >"$LUMORA_LOG"
  LUMORA_BIN=$1 start_lumora
  wait_window
  wait_for 30 grep -q "course list shown" "$LUMORA_LOG" || fail "no course list"
  sleep 1
  local before; before=$(rss_kb)
  click_at $POS_COURSE_ROW_1
  wait_for 60 grep -q "course page shown" "$LUMORA_LOG" || fail "course page not shown"
  sleep 1
  local after; after=$(rss_kb)
  echo "$(ms_between "course open asked" "course page shown") $((after - before))"
  stop_player
}

# search_once BIN QUERY: opens the course, types QUERY in the page's search field; prints ms.
search_once() {
  : >"$LUMORA_LOG"
  LUMORA_BIN=$1 start_lumora
  wait_window
  wait_for 30 grep -q "course list shown" "$LUMORA_LOG" || fail "no course list"
  click_at $POS_COURSE_ROW_1
  wait_for 60 grep -q "course page shown" "$LUMORA_LOG" || fail "course page not shown"
  sleep 1
  hover_click $POS_SEARCH_BUTTON
  sleep 0.5
  xdotool type --delay 50 "$2"
  wait_for 30 grep -q "course search shown" "$LUMORA_LOG" || fail "search results not shown"
  ms_between "course search:" "course search shown"
  stop_player
}

# open_indexing BIN PKG: a fresh library holding PKG, one opening that indexes its tracks;
# prints "ms rss_growth_kb index_ms" (index_ms: page shown -> every track indexed).
open_indexing() {
  fresh_library
  "$COURSE_TOOL" import "$2" >/dev/null || fail "import of $2 failed"
  settings
  : >"$LUMORA_LOG"
  LUMORA_BIN=$1 start_lumora
  wait_window
  wait_for 30 grep -q "course list shown" "$LUMORA_LOG" || fail "no course list"
  sleep 1
  local before; before=$(rss_kb)
  click_at $POS_COURSE_ROW_1
  wait_for 60 grep -q "course page shown" "$LUMORA_LOG" || fail "course page not shown"
  sleep 1
  local after; after=$(rss_kb)
  wait_for 120 grep -q "captions indexed:" "$LUMORA_LOG" || fail "the tracks were not indexed"
  echo "$(ms_between "course open asked" "course page shown") $((after - before)) $(ms_between "course page shown" "captions indexed:")"
  stop_player
}

# list_once BIN [LINE]: starts the player (or BIN) on the library; prints ms from the start to
# LINE in the log (default "course list shown").
list_once() {
  local line=${2:-course list shown}
  : >"$LUMORA_LOG"
  local start; start=$(date '+%Y-%m-%dT%H:%M:%S.%3N')
  LUMORA_BIN=$1 start_lumora
  wait_for 60 grep -q "$line" "$LUMORA_LOG" || fail "no course list"
  python3 - "$LUMORA_LOG" "$start" "$line" <<'PY'
import datetime, sys
start = datetime.datetime.fromisoformat(sys.argv[2])
for line in open(sys.argv[1], errors="replace"):
    if sys.argv[3] in line:
        print(round((datetime.datetime.fromisoformat(line.split()[0]) - start).total_seconds() * 1000, 1))
        break
PY
  sleep 0.5
  stop_player
}

runs() {  # runs FUNCTION ARGS...: RUNS lines of output
  local i
  for i in $(seq "$RUNS"); do "$@"; done
}

declare -A result
ITEMS="100 2000 5000"
[ "${BENCH_LIST_ONLY:-0}" = 1 ] && ITEMS=""
BARE=${BENCH_BARE:-$LUMORA_BINARY_DIR/bench/library/bare_window}
for items in $ITEMS; do
  fresh_library
  python3 "$MAKE" "$E2E_WORK/pkg$items" --items "$items" --name "Course of $items"
  "$COURSE_TOOL" import "$E2E_WORK/pkg$items" >/dev/null || fail "import of $items items failed"
  settings
  for entry in "${BINARIES[@]}"; do
    name=${entry%%=*} bin=${entry#*=}
    out=$(runs open_once "$bin")
    result[open_${items}_$name]="$(median $(echo "$out" | awk '{print $1}')) ms, +$(median $(echo "$out" | awk '{print $2 / 1024}')) MB"
    if [ "$items" = 5000 ]; then
      result[search_$name]="$(median $(runs search_once "$bin" "lecture 12")) ms"
    fi
  done
done

# The 5,000-item course with a caption track per media item (not with BENCH_LIST_ONLY).
[ -z "$ITEMS" ] || python3 "$MAKE" "$E2E_WORK/pkgcap" --items 5000 --captions --name "Course of 5000 with captions"
for entry in "${BINARIES[@]}"; do
  [ -n "$ITEMS" ] || break
  name=${entry%%=*} bin=${entry#*=}
  out=$(runs open_indexing "$bin" "$E2E_WORK/pkgcap")
  result[cap_first_$name]="$(median $(echo "$out" | awk '{print $1}')) ms, +$(median $(echo "$out" | awk '{print $2 / 1024}')) MB"
  result[cap_index_$name]="$(median $(echo "$out" | awk '{print $3}')) ms"
  [ "$(sql "SELECT count(*) FROM cuefiles")" = 4500 ] || fail "tracks indexed: $(sql "SELECT count(*) FROM cuefiles") of 4500"
  out=$(runs open_once "$bin")
  result[cap_open_$name]="$(median $(echo "$out" | awk '{print $1}')) ms, +$(median $(echo "$out" | awk '{print $2 / 1024}')) MB"
  result[cap_search_$name]="$(median $(runs search_once "$bin" "remember lecture 12")) ms"
done

fresh_library
python3 "$MAKE" "$E2E_WORK/one" --items 20 --name "Library course"
"$COURSE_TOOL" import "$E2E_WORK/one" >/dev/null || fail "import failed"
settings
# 999 more rows like the first, each with its own cid and name.
sql "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
     INSERT INTO courses (lid, cid, data, info, path, sync, star, last)
     SELECT c.lid, randomblob(12), c.data, json_set(c.info, '$.name', 'Library course ' || n.i), c.path, c.sync, c.star, n.i
     FROM n, courses c"
[ "$(count_rows courses)" = 1000 ] || fail "library of 1,000 courses not made"
# The floor and the players in turn, run by run, so that a change of the machine's load
# touches them alike.
declare -A lists
for i in $(seq "$RUNS"); do
  lists[bare]+=" $(list_once "$BARE" "window shown")"
  for entry in "${BINARIES[@]}"; do
    name=${entry%%=*} bin=${entry#*=}
    lists[$name]+=" $(list_once "$bin")"
  done
done
floor=$(median ${lists[bare]})
for entry in "${BINARIES[@]}"; do
  name=${entry%%=*}
  m=$(median ${lists[$name]})
  result[list_$name]="$m ms (runs:${lists[$name]}); bare Qt window: $floor ms (runs:${lists[bare]}); ratio x$(python3 -c "import sys; print(round(float(sys.argv[1]) / float(sys.argv[2]), 2))" "$m" "$floor")"
done

echo "Medians of $RUNS runs:"
for entry in "${BINARIES[@]}"; do
  name=${entry%%=*}
  if [ -n "$ITEMS" ]; then
    echo "  [$name] open 100 items: ${result[open_100_$name]}; 2,000: ${result[open_2000_$name]}; 5,000: ${result[open_5000_$name]}"
    echo "  [$name] search \"lecture 12\" over 5,000 items, delay end -> shown: ${result[search_$name]}"
  fi
  echo "  [$name] 1,000 courses, start -> list shown: ${result[list_$name]}"
  [ -n "$ITEMS" ] || continue
  echo "  [$name] 5,000 items with 4,500 caption tracks: first opening ${result[cap_first_$name]}," \
       "tracks indexed ${result[cap_index_$name]} after the page is shown; opening again ${result[cap_open_$name]}"
  echo "  [$name] search \"remember lecture 12\" over those captions, delay end -> shown: ${result[cap_search_$name]}"
done
