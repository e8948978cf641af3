#!/usr/bin/env bash
# Playback failures: a damaged file shows (15, ...) with Retry and Redownload, and Redownload
# deletes it; a file that is not complete waits for the fetcher without an error or a crash; no
# audio device shows code 4; losing the X server while playing ends the player without a crash.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb

mkdir "$E2E_WORK/media"
make_media "$E2E_WORK/media/av.mp4" --seconds 10 --tone 440/660 --pack
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $VID="$E2E_WORK/media/av.tarn"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
FILE="$(sql "SELECT path FROM courses")/$VID.tarn"
SIZE=$(stat -c %s "$FILE")

restart() {
  stop_player
  : >"$LUMORA_LOG"
  start_lumora
}

# 1. No audio device at all (no sound server): code 4, the player keeps running.
export PULSE_SERVER=unix:$E2E_WORK/no-such-socket
start_lumora
open_video
wait_for 10 grep -q "error shown 4 " "$LUMORA_LOG" || fail "no audio error (4) shown"
kill -0 "$LUMORA_PID" || fail "player died without an audio device"
unset PULSE_SERVER
start_pulse

# 2. A damaged file of the full size: (15, ...) with Retry and Redownload; Redownload deletes it.
cp "$FILE" "$E2E_WORK/good.tarn"
head -c "$SIZE" /dev/urandom >"$FILE"
restart
open_video
wait_for 10 grep -q "error shown 15 " "$LUMORA_LOG" || fail "damaged file not reported as 15"
kill -0 "$LUMORA_PID" || fail "player died on a damaged file"
sleep 0.5
screenshot damaged
# The button bar under the message holds three buttons (Redownload, Retry, help link).
bar=$(shot count "$E2E_WORK/damaged.png" 100 365 350 40 "#e0e0e0" 40)
[ "$bar" -gt 4000 ] || fail "no button bar on the error overlay ($bar)"
hover_click $POS_ERROR_REDOWNLOAD
wait_for 5 grep -q "removed $VID.tarn" "$LUMORA_LOG" || fail "Redownload did not delete the file"
# ... and starts the item again: the file is now empty and waits for the fetcher (no server
# answers here), without an error.
wait_for 10 bash -c "[ \$(grep -c 'item started' '$LUMORA_LOG') -ge 2 ]" || fail "Redownload did not start the item again"
sleep 2
[ -f "$FILE" ] && [ "$(stat -c %s "$FILE")" = 0 ] || fail "restarted item did not leave an empty file to fetch into"
[ "$(grep -c 'error shown' "$LUMORA_LOG")" = 1 ] || fail "waiting for the fetcher ended in an error"

# 3. A file cut in half: not complete, so it is the fetcher's to finish; the player waits for it.
head -c $((SIZE / 2)) "$E2E_WORK/good.tarn" >"$FILE"
restart
open_video
wait_for 10 grep -q "item started" "$LUMORA_LOG" || fail "incomplete file not started"
sleep 3
grep -q "error shown" "$LUMORA_LOG" && fail "incomplete file ended in an error"
kill -0 "$LUMORA_PID" || fail "player died on an incomplete file"
[ "$(stat -c %s "$FILE")" = $((SIZE / 2)) ] || fail "the incomplete file was changed"

# 4. The good file plays again after Retry.
cp "$E2E_WORK/good.tarn" "$FILE"
restart
open_video
wait_for 10 grep -q "first picture" "$LUMORA_LOG" || fail "good file does not play"

# 5. The X server goes away while the video plays: the player ends through its close path
#    before Qt's exit(), with status 0, and no playback thread runs on in the audio plug-in
#    that exit() would unload (that was a crash).
sleep 1
kill "${E2E_PIDS[0]}"                        # start_xvfb's server
wait_for 20 gone || fail "the player outlived its X server"
status=0
wait "$LUMORA_PID" 2>/dev/null || status=$?
[ "$status" = 0 ] || fail "the player ended with status $status when its X server went away"
grep -q "item ended" "$LUMORA_LOG" || fail "playback was not stopped before the exit"
echo PASS
