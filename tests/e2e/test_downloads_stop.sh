#!/usr/bin/env bash
# The night queue stopped or cut short in the middle of a transfer, through the real binary
# and the simulator (slow download rules keep each transfer running):
# 1. a partly present file whose first byte is not 0 resumes with that byte as f and its
#    length as bytes; "Delete File" on the course page while the worker fetches it stops the
#    worker before the file goes, and the entry stays queued, waits for its course to be
#    opened again, and is then fetched again whole;
# 2. the list's pause button ends a running transfer within a second and nothing more is
#    asked for; pressing it again resumes from the bytes on disk;
# 3. an entry's delete button mid-transfer removes the row, keeps the stored prefix and hands
#    out the next entry;
# 4. moving the night window so that it is over stops the running transfer: the entry is
#    interrupted and keeps a prefix of the file.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb

LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
A=0123456789abcdef01234567 B=b0b0b0b0b0b0b0b0b0b0b0b0 C=c1c1c1c1c1c1c1c1c1c1c1c1 D=d0d0d0d0d0d0d0d0d0d0d0d0
E=e0e0e0e0e0e0e0e0e0e0e0e0
PKG="$E2E_WORK/pkg"
# The video A is a package file whose first byte is 7; the others are synthetic files of the
# simulator (byte i = i mod 251).
{ printf '\x07'; head -c 1499999 /dev/urandom; } >"$E2E_WORK/a.tarn"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $A="$E2E_WORK/a.tarn"
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
FOLDER=$(sql "SELECT path FROM courses")
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
night_window 2 5   # a window from the current hour on, so that a run across the hour stays in it

synthetic() { python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.buffer.write(bytes(i % 251 for i in range(n)))" "$1"; }
queue() { sql "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$1', 0, $2, '$3')"; }
syn() { local s='{'; local sep=''; while [ $# -gt 0 ]; do s="$s$sep\"$LID/$CID/$1.tarn\": $2"; sep=', '; shift 2; done; echo "$s}"; }
# The n-th download request of file $1 (24 hex digits): "f bytes status".
request() { sim_ctl GET "/requests?kind=download" | python3 -c "
import json, sys
rs = [r for r in json.load(sys.stdin)['requests'] if r['parsed'].get('file', '').startswith(sys.argv[1])]
r = rs[int(sys.argv[2]) - 1] if len(rs) >= int(sys.argv[2]) else None
print(r and '%s %s %s' % (r['parsed'].get('f'), r['parsed'].get('bytes'), r['status']))" "$1" "$2"; }
requests_of() { sim_count download "r['parsed'].get('file', '').startswith('$1')"; }
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
size_over() { [ "$(size_of "$1")" -gt "$2" ]; }
prefix_ok() { local n; n=$(size_of "$1"); [ "$n" -gt 0 ] && cmp -s "$1" <(synthetic "$n"); }
line_of() { grep -n -- "$1" "$LUMORA_LOG" | head -1 | cut -d: -f1; }

# 1. A resumes from its first 300000 bytes on disk; Delete File mid-transfer.
head -c 300000 "$E2E_WORK/a.tarn" >"$FOLDER/$A.tarn"
queue $A 1500000 "Lecture A"
scenario '{"rules": [{"kind": "download", "rate": 150000}]}'
start_lumora
wait_for 60 has_window 900 600 || fail "no main window"
wait_for 10 sim_count_is 1 download || fail "A was not asked for"
[ "$(request $A 1)" = "7 300000 200" ] || fail "resume request of A (f bytes status): $(request $A 1)"
wait_for 10 size_over "$FOLDER/$A.tarn" 450000 || fail "A's transfer stored nothing"
open_course
hover_click $(content_at 1) 3; sleep 0.5
xdotool key Down Down Return   # "Delete File" (below "Add to Download List")
sleep 0.5
click_at $POS_DIALOG_CONFIRM
wait_for 5 grep -q "removed $A.tarn" "$LUMORA_LOG" || fail "Delete File did not remove A"
let_go=$(line_of "worker let go of $A") removed=$(line_of "removed $A.tarn")
[ -n "$let_go" ] && [ "$let_go" -lt "$removed" ] || fail "the file went before the worker let go of it"
[ "$(count_rows downloads)" = 1 ] || fail "A's row left with its file"
# Still queued, but waiting for the course: the deleted file is not made again at once.
wait_for 5 grep -q "download entry .* waits for its course" "$LUMORA_LOG" || fail "A's entry does not wait for its course"
sleep 3
[ "$(requests_of $A)" = 1 ] || fail "A was asked for again before its course was opened"
[ -e "$FOLDER/$A.tarn" ] && fail "the deleted file was made again"
# Opened again: handed out again, from byte 0 of a fresh file, and fetched whole.
click_at $POS_BACK_BUTTON
sleep 1
open_course "reopened"
wait_for 5 grep -q "goes on: its course was opened" "$LUMORA_LOG" || fail "A's entry did not go on with its course"
wait_for 10 sim_count_is 2 download || fail "A was not asked for again"
[ "$(request $A 2)" = "3 0 200" ] || fail "A's fresh request (f bytes status): $(request $A 2)"
wait_for 30 rows_are downloads 0 || fail "A did not finish"
cmp -s "$FOLDER/$A.tarn" "$E2E_WORK/a.tarn" || fail "A differs from the publisher's (or is missing)"
[ "$(grep -c "download next $A" "$LUMORA_LOG")" = 2 ] || fail "A handed out $(grep -c "download next $A" "$LUMORA_LOG") times"
quit_player
ok "resume f byte, Delete File mid-transfer"

# 2.-4. B, C, D and E queued; one run.
queue $B 3000000 "Lecture B"; queue $C 3000000 "Lecture C"; queue $D 400000 "Lecture D"; queue $E 3000000 "Lecture E"
: >"$LUMORA_LOG"
scenario "{\"synthetic\": $(syn $B 3000000 $C 3000000 $D 400000 $E 3000000), \"rules\": [{\"kind\": \"download\", \"rate\": 300000}]}"
start_lumora
wait_for 60 has_window 900 600 || fail "no main window"
sleep 0.5
click_at $POS_DOWNLOADS_BUTTON
wait_for 10 size_over "$FOLDER/$B.tarn" 400000 || fail "B not started"

# 2. Pause: the transfer ends within a second, nothing more is asked for or written.
click_at $POS_DOWNLOADS_PAUSE
wait_for 1 grep -q "download ended" "$LUMORA_LOG" || fail "the pause did not end B's transfer within a second"
n=$(size_of "$FOLDER/$B.tarn")
sleep 2
[ "$(size_of "$FOLDER/$B.tarn")" = "$n" ] || fail "B grew after the pause: $n -> $(size_of "$FOLDER/$B.tarn")"
[ "$(requests_of $B)" = 1 ] && [ "$(sim_count download)" = 1 ] || fail "asked again while paused: $(sim_count download)"
prefix_ok "$FOLDER/$B.tarn" || fail "B's stored part is not the publisher's"
[ "$(count_rows downloads)" = 4 ] || fail "rows after the pause: $(count_rows downloads)"
grep -q "download report -1 .* entry 2$" "$LUMORA_LOG" || fail "B not interrupted"
# Download again: the rest from the length on disk.
click_at $POS_DOWNLOADS_PAUSE
wait_for 5 sim_count_is 2 download || fail "B not resumed"
[ "$(request $B 2)" = "0 $n 200" ] || fail "B's resumed request (f bytes status): $(request $B 2), length $n"
ok "pause mid-transfer"

# 3. C's delete button mid-transfer: the row goes, the prefix stays, D is handed out.
wait_for 20 size_over "$FOLDER/$C.tarn" 400000 || fail "C not started"
cmp -s "$FOLDER/$B.tarn" <(synthetic 3000000) || fail "B differs"
click_at $POS_DOWNLOADS_ROW_1_DELETE
wait_for 5 grep -q "download next $D" "$LUMORA_LOG" || fail "D not handed out after C's entry went"
[ "$(sql "SELECT group_concat(hex(mid)) FROM downloads")" = "${D^^},${E^^}" ] || fail "rows: $(sql "SELECT hex(mid) FROM downloads")"
n=$(size_of "$FOLDER/$C.tarn")
sleep 1
[ "$(size_of "$FOLDER/$C.tarn")" = "$n" ] || fail "C grew after its entry went"
prefix_ok "$FOLDER/$C.tarn" || fail "C's stored part is not the publisher's"
[ "$n" -lt 3000000 ] || fail "C was complete; the case proves nothing"
[ "$(requests_of $C)" = 1 ] || fail "C asked again: $(requests_of $C)"
ok "entry deleted mid-transfer"

# 4. E runs; the window is moved to start at the next hour (or switched off at 23 h, when
#    there is none): the transfer stops, the entry is interrupted, the prefix stays.
wait_for 20 size_over "$FOLDER/$E.tarn" 400000 || fail "E not started"
cmp -s "$FOLDER/$D.tarn" <(synthetic 400000) || fail "D differs"
click_at $POS_DOWNLOADS_BACK
sleep 0.5
click_at $POS_SETTINGS_BUTTON
sleep 0.5
ended=$(log_count "download ended")
click_at $POS_SETTINGS_DL_FROM
sleep 0.5
if [ "$HOUR" -lt 23 ]; then xdotool key Down Return; else xdotool key Home Return; fi
wait_for 2 bash -c "[ \$(grep -c 'download ended' '$LUMORA_LOG') -gt $ended ]" || fail "E's transfer did not stop"
[ "$HOUR" -lt 23 ] && { grep -q "window $((HOUR + 1)) .* outside" "$LUMORA_LOG" || fail "window not moved"; }
n=$(size_of "$FOLDER/$E.tarn") count=$(sim_count download)
sleep 2
[ "$(size_of "$FOLDER/$E.tarn")" = "$n" ] || fail "E grew after the window ended"
[ "$(sim_count download)" = "$count" ] || fail "asked again after the window ended"
[ "$(requests_of $E)" = 1 ] || fail "E asked $(requests_of $E) times"
prefix_ok "$FOLDER/$E.tarn" || fail "E's stored part is not the publisher's"
[ "$n" -lt 3000000 ] || fail "E was complete; the case proves nothing"
grep -q "download report -1 .* entry 5$" "$LUMORA_LOG" || fail "E not interrupted"
[ "$(sql "SELECT hex(mid) FROM downloads")" = "${E^^}" ] || fail "rows: $(sql "SELECT hex(mid) FROM downloads")"
quit_player
ok "window ended mid-transfer"
echo PASS
