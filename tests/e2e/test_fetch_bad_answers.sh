#!/usr/bin/env bash
# The media fetcher against a content network that answers badly while an item plays: an
# HTML page sent with status 200, the whole file whatever the offset, more bytes than the
# file holds, and empty 200 answers. Each case starts from the publisher's first 1 000 000
# bytes on disk: the file stays a prefix of the publisher's, the fetcher never reports the
# file complete, and it asks again only after its back-off (a bounded number of requests in
# the first seconds). Once the network answers well the rest arrives and the file equals the
# publisher's. A chunked answer without a length and with bytes past the end is stored up to
# the file's size.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/fetch.sh"
e2e_init
fetch_init

PREFIX=1000000
SECONDS_MEASURED=8
# Requests in the first 8 s: the back-off (200 ms for each of the first four requests over two
# servers, then 400 ms, …) allows about 16; an answer asked again at once makes hundreds.
BOUND=25
asked() { [ "$(sim_count fetch)" -ge 1 ]; }

# bad_case NAME RULE: the item plays with RULE on every fetch request.
bad_case() {
  local name=$1 rule=$2 n count
  head -c $PREFIX "$SRC" >"$LOCAL"
  scenario "{\"rules\": [$rule]}"
  : >"$LUMORA_LOG"
  start_lumora
  open_video "$name"
  wait_for 30 asked || fail "$name: the fetcher asked nothing"
  sleep $((SECONDS_MEASURED + 1))
  count=$(sim_count_within fetch $SECONDS_MEASURED)
  echo "$name: $count requests in the first $SECONDS_MEASURED s"
  [ "$count" -le $BOUND ] || fail "$name: $count requests in $SECONDS_MEASURED s (at most $BOUND)"
  [ "$count" -ge 2 ] || fail "$name: the fetcher did not ask again ($count requests)"
  kill -0 "$LUMORA_PID" 2>/dev/null || fail "$name: the player is gone"
  grep -q "fetch judged: complete" "$LUMORA_LOG" && fail "$name: the fetcher took a bad answer as the file's rest"
  n=$(stat -c %s "$LOCAL")
  [ "$n" = $PREFIX ] || fail "$name: the file holds $n bytes, not the $PREFIX stored before"
  cmp -s "$LOCAL" <(head -c $PREFIX "$SRC") || fail "$name: the stored bytes changed"
  # The network mends: the next request fetches the rest.
  scenario '{}'
  wait_for 30 fetched_all || fail "$name: the fetch did not finish once the answers were good"
  same_file "$name"
  quit_player "$name"
  ok "$name"
}

bad_case "HTML page with status 200" '{"kind": "fetch", "status": 200, "headers": {"Content-Type": "text/html"},
  "body": "<html><body>Please log in to this network</body></html>"}'
bad_case "whole file whatever the offset" '{"kind": "fetch", "whole": true}'
bad_case "more than the file holds" '{"kind": "fetch", "pad": 300000, "fill": "garbage"}'
bad_case "empty 200" '{"kind": "fetch", "status": 200}'

# Chunked, without a length, with 5000 bytes past the end: stored up to the size, complete.
head -c $PREFIX "$SRC" >"$LOCAL"
scenario '{"rules": [{"kind": "fetch", "chunked": true, "pad": 5000, "fill": "x"}]}'
: >"$LUMORA_LOG"
start_lumora
open_video chunked
wait_for 30 grep -q "fetch judged: complete" "$LUMORA_LOG" || fail "chunked: the fetch did not complete"
same_file chunked
[ "$(sim_count fetch)" = 1 ] || fail "chunked: $(sim_count fetch) requests"
grep -q "fetch reply runs past the end of the file" "$LUMORA_LOG" || fail "chunked: the bytes past the end were not noticed"
quit_player chunked
ok "chunked answer with bytes past the end"
echo "fetch bad answers: $CASES cases, $CASES passed"
