#!/usr/bin/env bash
# The media fetcher against a content network that answers badly while an item plays: an
# HTML page sent with status 200, the whole file whatever the offset, more bytes than the
# file holds, and empty 200 answers. Each case starts from the publisher's first 1 000 000
# bytes on disk. Every one of these answers announces a length that is not the file's rest
# and the same one each time, as a server holding another file would: the fetcher asks again
# only after its back-off, and after three rounds over the two servers (six answers) it ends
# the item with the "file does not match" error (16) and asks nothing more. The file stays a
# prefix of the publisher's and is never reported complete. Once the network answers well,
# playing the item again fetches the rest and the file equals the publisher's. A chunked
# answer without a length and with bytes past the end is stored up to the file's size.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/fetch.sh"
e2e_init
fetch_init

PREFIX=1000000
ANSWERS=6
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
  # Six answers with back-off take some 2 s; an answer asked again at once would make
  # hundreds meanwhile.
  wait_for 15 grep -q "error shown 16 " "$LUMORA_LOG" || fail "$name: no error 16 after $(sim_count fetch) requests"
  count=$(sim_count fetch)
  [ "$count" = $ANSWERS ] || fail "$name: $count requests before the end, not $ANSWERS"
  sleep 2
  [ "$(sim_count fetch)" = $ANSWERS ] || fail "$name: asked again after the end"
  kill -0 "$LUMORA_PID" 2>/dev/null || fail "$name: the player is gone"
  grep -q "fetch judged: complete" "$LUMORA_LOG" && fail "$name: the fetcher took a bad answer as the file's rest"
  n=$(stat -c %s "$LOCAL")
  [ "$n" = $PREFIX ] || fail "$name: the file holds $n bytes, not the $PREFIX stored before"
  cmp -s "$LOCAL" <(head -c $PREFIX "$SRC") || fail "$name: the stored bytes changed"
  # The network mends: playing the item again fetches the rest.
  scenario '{}'
  click_content 1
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
