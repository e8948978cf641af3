#!/usr/bin/env bash
# Playing a video whose file is not (or only partly) in the course folder: it is fetched
# from the content network while it plays. The loading overlay with its progress, the
# fetched part of the seek bar and seeks refused beyond it; the file on disk equal to the
# publisher's after plain, cut-off and restarted transfers. Refusals and full disks are in
# test_fetch_failures.sh.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/fetch.sh"
e2e_init
fetch_init

# 1. Streaming at 200 kB/s: the overlay while the first MiB arrives, then playback with the
#    fetched part on the seek bar; a click beyond it is refused.
scenario '{"rules": [{"kind": "fetch", "rate": 200000}]}'
start_lumora
open_video
sleep 1
screenshot loading1
grep -q "first picture" "$LUMORA_LOG" && fail "a picture before the lead was fetched"
sleep 0.5
screenshot loading2
# The green ring with the white percentage in its middle; the percentage changes.
[ "$(shot count "$E2E_WORK/loading1.png" 220 250 110 70 "#ffffff" 40)" -gt 20 ] || fail "no percentage on the overlay"
[ "$(shot count "$E2E_WORK/loading1.png" 220 250 110 70 "#0f8a69" 40)" -gt 40 ] || fail "no loading ring"
cmp -s "$E2E_WORK/loading1.png" "$E2E_WORK/loading2.png" && fail "the loading progress did not move"
wait_for 15 grep -q "first picture" "$LUMORA_LOG" || fail "no picture while fetching"
fetched_all && fail "the file was complete before playback started; the test proves nothing"
show_controls
screenshot partial
light=$(bar "$E2E_WORK/partial.png" "#cccccc"); dark=$(bar "$E2E_WORK/partial.png" "#555555")
[ "$light" -gt 20 ] && [ "$dark" -gt 100 ] || fail "seek bar: fetched $light, not fetched $dark pixels"
jumps=$(grep -c "jump to" "$LUMORA_LOG" || true)
click_at $POS_SEEK_END
sleep 0.5
[ "$(grep -c "jump to" "$LUMORA_LOG" || true)" = "$jumps" ] || fail "a seek beyond the fetched part was taken"
wait_for 15 fetched_all || fail "fetch did not finish"
show_controls
screenshot complete
[ "$(bar "$E2E_WORK/complete.png" "#555555")" -lt 20 ] || fail "seek bar not fully fetched"
same_file streaming
fetches >"$E2E_WORK/f1.txt"
read -r host bytes r f v status <"$E2E_WORK/f1.txt"
[ "$bytes $r $f $v $status" = "0 0 3 33 200" ] || fail "first request: $(head -1 "$E2E_WORK/f1.txt")"
case $host in 8|14) ;; *) fail "first request went to host $host" ;; esac
quit_player

# 2. Cut off three times (300 000 bytes each): requests resume at the byte count, the hosts
#    rotate, and the file is whole.
rm -f "$LOCAL"
: >"$LUMORA_LOG"
scenario '{"rules": [{"kind": "fetch", "times": 3, "truncate": 300000}]}'
start_lumora
open_video
wait_for 30 fetched_all || fail "fetch after cut-offs did not finish"
same_file "cut-offs"
fetches >"$E2E_WORK/f2.txt"
awk '{print $2, $3}' "$E2E_WORK/f2.txt" | tr '\n' ' ' | grep -qx "0 0 300000 1 600000 2 900000 3 " \
  || fail "requests after cut-offs: $(tr '\n' ';' <"$E2E_WORK/f2.txt")"
awk '{print $1}' "$E2E_WORK/f2.txt" | sort -n | tr '\n' ' ' | grep -Eqx "(8 14 9 15 |8 9 14 15 )" \
  || fail "hosts did not rotate over both names of both servers: $(awk '{print $1}' "$E2E_WORK/f2.txt" | tr '\n' ' ')"
quit_player

# 3. A 500 after 500 000 bytes: the file is emptied and fetched again from byte 0 with f=3,
#    and what was playable falls back with it.
#    The first byte of the file (the revision of a partial file) comes back as f otherwise.
head -c 200000 "$SRC" >"$LOCAL"
first=$(head -c 1 "$SRC" | od -An -tu1 | tr -d ' ')
: >"$LUMORA_LOG"
# The fetch after the 500 comes slowly, so that the file is seen growing again from 0.
scenario '{"rules": [{"kind": "fetch", "nth": 1, "truncate": 300000}, {"kind": "fetch", "nth": 2, "status": 500},
  {"kind": "fetch", "nth": 3, "rate": 200000}]}'
start_lumora
open_video
wait_for 30 fetched_all || fail "fetch after 500 did not finish"
same_file "500 restart"
fetches >"$E2E_WORK/f3.txt"
awk '{print $2, $4, $6}' "$E2E_WORK/f3.txt" | tr '\n' ';' | grep -qx "200000 $first 200;500000 $first 500;0 3 200;" \
  || fail "requests around the 500: $(tr '\n' ';' <"$E2E_WORK/f3.txt")"
# The emptied file is playable only as far as it is fetched again: the seek bar's fetched
# edge and the playable-until second fall back with it (when the item was open before the
# 500 came; on a slow machine it may open only afterwards, with nothing to take back).
opened=$(grep -n "item opened" "$LUMORA_LOG" | head -1 | cut -d: -f1)
restarted=$(grep -n "fetch restarts from byte 0" "$LUMORA_LOG" | head -1 | cut -d: -f1)
if [ -n "$opened" ] && [ -n "$restarted" ] && [ "$opened" -lt "$restarted" ]; then
  grep -q "playable until [0-9]* after the file fell back" "$LUMORA_LOG" \
    || fail "the playable part did not fall back with the file after the 500"
else
  echo "the item opened after the 500: no playable part to take back"
fi
quit_player

echo PASS
