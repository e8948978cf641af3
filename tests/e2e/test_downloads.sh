#!/usr/bin/env bash
# The night queue through the real binary and the simulator: two files fetched one after the
# other inside a window set to the current hour, one of them added from the course page; a
# killed player resuming from the bytes on disk; host steering by 3xx, a retry over HTTPS
# after a dropped connection and a restart on 400; 404 and the disk-space, open and write
# failures marked; and a restart making failed entries pending again.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb

LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
A=0123456789abcdef01234567 B=b0b0b0b0b0b0b0b0b0b0b0b0 C=c1c1c1c1c1c1c1c1c1c1c1c1 D=d0d0d0d0d0d0d0d0d0d0d0d0
E=e0e0e0e0e0e0e0e0e0e0e0e0 F=f0f0f0f0f0f0f0f0f0f0f0f0 G=a2a2a2a2a2a2a2a2a2a2a2a2 H=a3a3a3a3a3a3a3a3a3a3a3a3
PKG="$E2E_WORK/pkg"
# The video A exists as a package file (any bytes will do for the worker); the others are
# synthetic files of the simulator (byte i = i mod 251).
head -c 1500000 /dev/urandom >"$E2E_WORK/a.tarn"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $A="$E2E_WORK/a.tarn"
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
FOLDER=$(sql "SELECT path FROM courses")
rm -f "$FOLDER/$A.tarn"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
night_window 2 5   # a window from the current hour on, so that a run across the hour stays in it

synthetic() { python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.buffer.write(bytes(i % 251 for i in range(n)))" "$1"; }
queue() { sql "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$1', 0, $2, '$3')"; }
downloads() { sim_ctl GET "/requests?kind=download" | python3 -c "
import json, sys
for r in json.load(sys.stdin)['requests']:
    p = r['parsed']
    print(p.get('file', '?')[:24], r['scheme'], p.get('host_number'), p.get('r'), p.get('f'), p.get('bytes'), r['status'])"; }
syn() { local s='{'; local sep=''; while [ $# -gt 0 ]; do s="$s$sep\"$LID/$CID/$1.tarn\": $2"; sep=', '; shift 2; done; echo "$s}"; }

# 1. B (queued before the start) and then A (added from the course page while B is being
#    fetched) are fetched one after the other at 400 kB/s; both rows go once complete.
queue $B 2400000 "Lecture B"
scenario "{\"synthetic\": $(syn $B 2400000), \"rules\": [{\"kind\": \"download\", \"rate\": 400000}]}"
start_lumora
wait_for 60 has_window 900 600 || fail "no main window"
wait_for 10 grep -q "download next $B" "$LUMORA_LOG" || fail "queue did not start inside the window"
open_course
hover_click $(content_at 1) 3; sleep 0.5
xdotool key Down Return
wait_for 5 rows_are downloads 2 || fail "Add to Download List added no row"
wait_for 20 grep -q "download next $A" "$LUMORA_LOG" || fail "A was not taken up after B"
wait_for 20 rows_are downloads 0 || fail "rows left: $(count_rows downloads)"
cmp -s "$FOLDER/$B.tarn" <(synthetic 2400000) || fail "B differs"
cmp -s "$FOLDER/$A.tarn" "$E2E_WORK/a.tarn" || fail "A differs"
downloads >"$E2E_WORK/d1.txt"
[ "$(awk '{print $1, $2, $3, $4, $5, $6, $7}' "$E2E_WORK/d1.txt" | tr '\n' ';')" = \
  "$B http 0 0 3 0 200;${A:0:24} http 0 0 3 0 200;" ] || fail "requests: $(tr '\n' ';' <"$E2E_WORK/d1.txt")"
# One after the other: A's request only after B's transfer ended.
grep -n "download ended -1\|download next $A" "$LUMORA_LOG" | head -2 | tail -1 | grep -q "download next $A" \
  || fail "A started before B ended"
quit_player

# 2. Killed during C: the next start asks for the rest from the length on disk.
queue $C 3000000 "Lecture C"
: >"$LUMORA_LOG"
scenario "{\"synthetic\": $(syn $C 3000000), \"rules\": [{\"kind\": \"download\", \"rate\": 400000}]}"
start_lumora
wait_for 20 bash -c "[ -f '$FOLDER/$C.tarn' ] && [ \$(stat -c %s '$FOLDER/$C.tarn') -gt 500000 ]" || fail "C not started"
kill -9 "$LUMORA_PID"
sleep 0.5
L=$(stat -c %s "$FOLDER/$C.tarn")
cmp -s "$FOLDER/$C.tarn" <(synthetic "$L") || fail "C's first $L bytes differ after the kill"
sim_ctl POST /scenario "{\"synthetic\": $(syn $C 3000000)}" >/dev/null
sim_ctl POST /requests/clear >/dev/null
start_lumora
wait_for 20 rows_are downloads 0 || fail "C did not finish"
cmp -s "$FOLDER/$C.tarn" <(synthetic 3000000) || fail "C differs after the resumed download"
[ "$(downloads | awk '{print $6, $7}')" = "$L 200" ] || fail "resume request: $(downloads | tr '\n' ';'), length $L"
quit_player

# 3. D: 303 steers to host 3; a connection cut there is retried after the wait over HTTPS
#    with r=1; a 400 then empties the file and starts again with f=0 from byte 0.
queue $D 1000000 "Lecture D"
: >"$LUMORA_LOG"
scenario "{\"synthetic\": $(syn $D 1000000), \"rules\": [
  {\"kind\": \"download\", \"nth\": 1, \"status\": 303},
  {\"kind\": \"download\", \"nth\": 2, \"truncate\": 200000},
  {\"kind\": \"download\", \"nth\": 3, \"status\": 400}]}"
start_lumora
wait_for 40 rows_are downloads 0 || fail "D did not finish"
cmp -s "$FOLDER/$D.tarn" <(synthetic 1000000) || fail "D differs"
downloads >"$E2E_WORK/d3.txt"
[ "$(awk '{print $2, $3, $4, $5, $6, $7}' "$E2E_WORK/d3.txt" | tr '\n' ';')" = \
  "http 0 0 3 0 303;http 3 0 3 0 200;https 3 1 3 200000 400;http 0 0 0 0 200;" ] \
  || fail "requests: $(tr '\n' ';' <"$E2E_WORK/d3.txt")"
quit_player

# 4. Failures on a 5 MiB disk: E 404, F larger than the free space (1), G's path is a folder
#    (2), H's disk fills up during the transfer (3). Each is marked and skipped; a restart
#    makes them pending again.
DISK="$E2E_WORK/disk"
mkdir -p "$DISK"
mount_tmpfs "$DISK" 5m || fail "cannot mount a tmpfs"
sql "UPDATE courses SET path = '$DISK'"
mkdir "$DISK/$G.tarn"
queue $E 100000 "Lecture E"; queue $F 9000000 "Lecture F"; queue $G 100000 "Lecture G"; queue $H 3000000 "Lecture H"
: >"$LUMORA_LOG"
scenario "{\"synthetic\": $(syn $E 100000 $F 9000000 $G 100000 $H 3000000), \"rules\": [
  {\"kind\": \"download\", \"path\": \"*/$E.tarn\", \"status\": 404},
  {\"kind\": \"download\", \"rate\": 300000}]}"
start_lumora
wait_for 20 bash -c "[ -f '$DISK/$H.tarn' ] && [ \$(stat -c %s '$DISK/$H.tarn') -gt 300000 ]" || fail "H not started"
dd if=/dev/zero of="$DISK/filler" bs=64k status=none 2>/dev/null || true
wait_for 15 grep -q "download report 3 " "$LUMORA_LOG" || fail "no write failure for H"
grep -q "download report 404 .* entry 5$" "$LUMORA_LOG" || fail "E not marked 404"
grep -q "download report 1 0 .* entry 6$" "$LUMORA_LOG" || fail "F not marked for disk space"
grep -q "download report 2 [1-9][0-9]* .* entry 7$" "$LUMORA_LOG" || fail "G not marked as an open failure"
grep -q "download report 3 [1-9][0-9]* .* entry 8$" "$LUMORA_LOG" || fail "H not marked as a write failure"
n=$(stat -c %s "$DISK/$H.tarn")
cmp -s "$DISK/$H.tarn" <(synthetic "$n") || fail "H's stored part is not the publisher's"
sleep 1
[ "$(downloads | wc -l)" = 2 ] || fail "failed entries were asked for again: $(downloads | tr '\n' ';')"
[ "$(count_rows downloads)" = 4 ] || fail "failed rows removed"
quit_player
rm -f "$DISK/filler"
rmdir "$DISK/$G.tarn"
: >"$LUMORA_LOG"
sim_ctl POST /scenario "{\"synthetic\": $(syn $E 100000 $F 9000000 $G 100000 $H 3000000)}" >/dev/null
start_lumora
wait_for 20 rows_are downloads 1 || fail "pending again: rows $(count_rows downloads)"
grep -q "download report 1 0 .* entry 6$" "$LUMORA_LOG" || fail "F not refused again"
cmp -s "$DISK/$H.tarn" <(synthetic 3000000) || fail "H differs after the retry"
quit_player
echo PASS
