#!/usr/bin/env bash
# Playing a file that the night queue is fetching: the worker lets go of it before the player
# opens the file, the media fetcher goes on from the bytes the worker stored, and leaving the
# item hands the file back to the queue, whose worker fetches the rest; the file ends up whole.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

# 16 s of test pattern at about 1 Mbit/s: some 2 MB.
make_media "$E2E_WORK/v.mp4" --seconds 16 --tone 440 --bitrate 1000 --pack
SRC="$E2E_WORK/v.tarn"
SIZE=$(stat -c %s "$SRC")
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $VID="$SRC"
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
FOLDER=$(sql "SELECT path FROM courses")
LOCAL="$FOLDER/$VID.tarn"
rm -f "$LOCAL"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pcache', '1')"
sql "REPLACE INTO configs (key, val) VALUES ('pcont', '0')"
night_window 2 5   # a window from the current hour on, so that a run across the hour stays in it
sql "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$VID', 0, $SIZE, 'Lecture')"

sim_ctl POST /scenario '{"rules": [{"kind": "download", "rate": 150000}, {"kind": "fetch", "rate": 150000}]}' >/dev/null
sim_ctl POST /requests/clear >/dev/null
size_over() { [ -f "$LOCAL" ] && [ "$(stat -c %s "$LOCAL")" -gt "$1" ]; }
line_of() { grep -n "$1" "$LUMORA_LOG" | head -1 | cut -d: -f1; }
# Bytes of the "bytes" query of the n-th request of a kind.
asked() { sim_ctl GET "/requests?kind=$1" | python3 -c "
import json, sys
print(json.load(sys.stdin)['requests'][int(sys.argv[1]) - 1]['parsed']['bytes'])" "$2"; }

start_lumora
wait_for 60 has_window 900 600 || fail "no main window"
wait_for 10 grep -q "download next $VID" "$LUMORA_LOG" || fail "queue did not start inside the window"
wait_for 15 size_over 300000 || fail "the worker stored nothing"

# Play the file being fetched.
open_video
wait_for 10 grep -q "fetch request" "$LUMORA_LOG" || fail "the media fetcher did not start"
stopped=$(line_of "worker stopped for playback")
ended=$(line_of "download ended")
started=$(line_of "item started")
[ -n "$stopped" ] || fail "the worker was not stopped for playback"
[ -n "$ended" ] && [ "$ended" -lt "$stopped" ] || fail "the worker's transfer had not ended when playback went on"
[ "$stopped" -lt "$started" ] || fail "the item started before the worker let go of the file"
# The media fetcher asks for the rest from where the worker stopped writing.
L=$(grep "download finished" "$LUMORA_LOG" | head -1 | sed 's/.* at //')
[ "$L" -gt 300000 ] && [ "$L" -lt "$SIZE" ] || fail "worker ended at $L of $SIZE bytes"
grep "fetch request" "$LUMORA_LOG" | head -1 | grep -q "bytes=$L&" || fail "fetch did not resume at $L: $(grep "fetch request" "$LUMORA_LOG" | head -1)"
[ "$(sim_count download)" = 1 ] || fail "the worker asked again during playback"

# Leave the item while its file is still incomplete: the queue takes the file up again.
wait_for 15 size_over $((L + 150000)) || fail "the media fetcher stored nothing"
size_over $((SIZE - 1)) && fail "the file was complete before the item stopped; the test proves nothing"
click_at $POS_BACK_BUTTON
wait_for 10 grep -q "item ended" "$LUMORA_LOG" || fail "the item did not stop"
wait_for 10 sim_count_is 2 download || fail "the worker did not fetch again after the item stopped"
[ "$(grep -c "download next $VID" "$LUMORA_LOG")" = 2 ] || fail "the entry was not handed out again"
# The queue takes the file up only once the decoder (and its fetcher) has let go of it.
second=$(grep -n "download next $VID" "$LUMORA_LOG" | sed -n 2p | cut -d: -f1)
ended=$(grep -n "item ended" "$LUMORA_LOG" | tail -1 | cut -d: -f1)
[ "$second" -gt "$ended" ] || fail "the worker took the file up (line $second) before the item ended (line $ended)"
M=$(asked download 2)
[ "$M" -gt $((L + 150000)) ] && [ "$M" -lt "$SIZE" ] || fail "second worker request from $M (worker first stopped at $L)"
wait_for 30 rows_are downloads 0 || fail "rows left: $(count_rows downloads)"
cmp -s "$SRC" "$LOCAL" || fail "the file differs from the publisher's"
[ "$(sim_count download "r['status'] == 200")" = 2 ] || fail "download requests: $(sim_count download)"
quit_player
echo PASS
