#!/usr/bin/env bash
# A course description whose video size is stale: both servers hold the file with 200 000
# bytes more than the description states, so the length of every answer is refused. The
# playing item ends after three rounds over the two servers (six requests) with the overlay's
# "file does not match" error (16) instead of an endless loading ring, and nothing more is
# asked; the night download of the same file fails after three answers (report kind 4), keeps
# its entry, and is not asked for again. Nothing of the refused answers reaches the disk.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/fetch.sh"
e2e_init
fetch_init -200000

# requests_stay KIND N SECONDS: the simulator received N requests of KIND and no more arrive
# within SECONDS.
requests_stay() {
  local n
  n=$(sim_count "$1")
  [ "$n" = "$2" ] || fail "$1: $n requests, not $2"
  sleep "$3"
  n=$(sim_count "$1")
  [ "$n" = "$2" ] || fail "$1: asked again after the end ($n requests)"
}
# empty_file LABEL: the local file holds nothing.
empty_file() {
  local n=0
  [ -e "$LOCAL" ] && n=$(stat -c %s "$LOCAL")
  [ "$n" = 0 ] || fail "$1: $n bytes of a refused answer were stored"
}

# 1. The playing item: the error overlay within 15 s (three rounds take about 2 s of back-off).
rm -f "$LOCAL"
scenario '{}'
: >"$LUMORA_LOG"
start_lumora
open_video playing
wait_for 15 grep -q "error shown 16 " "$LUMORA_LOG" || fail "playing: no error 16 shown; $(grep -c "fetch request" "$LUMORA_LOG") requests"
grep -q "fetch ended: the servers offer a file ending at $SIZE not $STATED after 6 answers" "$LUMORA_LOG" ||
  fail "playing: the fetcher's end is not logged as expected"
[ "$(fetches | awk '$6 == 200' | wc -l)" = 6 ] || fail "playing: answers $(fetches | tr '\n' ';')"
# Every host name of both servers was asked.
[ "$(fetches | awk '{print $1}' | sort -u | tr '\n' ' ')" = "14 15 8 9 " ] || fail "playing: hosts $(fetches | tr '\n' ';')"
requests_stay fetch 6 3
empty_file playing
grep -q "fetch judged: complete" "$LUMORA_LOG" && fail "playing: a refused answer was taken as the file's rest"
screenshot mismatch
quit_player playing
ok "playing item ends with the error overlay"

# 2. The night download: the entry fails after three answers and keeps its row.
rm -f "$LOCAL"
sql "DELETE FROM downloads; INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$VID', 0, $STATED, 'Lecture 1')"
night_window 2 5
scenario '{}'
: >"$LUMORA_LOG"
start_lumora
wait_for 30 grep -q "download report 4 " "$LUMORA_LOG" || fail "download: no failure reported; $(grep -c "download request" "$LUMORA_LOG") requests"
grep -q "download fails: the network offers a file ending at $SIZE not $STATED after 3 answers" "$LUMORA_LOG" ||
  fail "download: the worker's end is not logged as expected"
requests_stay download 3 5
rows_are downloads 1 || fail "download: the entry left the list"
empty_file download
grep -q "download judged: complete" "$LUMORA_LOG" && fail "download: a refused answer was taken as the file's rest"
kill -0 "$LUMORA_PID" 2>/dev/null || fail "download: the player is gone"
quit_player download
ok "night download fails once"
echo "stale size: $CASES cases, $CASES passed"
