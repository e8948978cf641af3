#!/usr/bin/env bash
# The learner's progress across restarts: a fresh library with one imported course; the
# learner reads its text (done at once: it states no time) and watches the first video for
# about half of it, then quits normally. After a restart the course list counts one done
# content and shows its bar, the video's row shows about half watched (log and bar on
# screen), and "Continue" resumes the video where it stopped although resuming is off in the
# settings. Then the second video plays from its start and the player is killed: what was
# stored of it while it played lacks at most the last 10 s.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

# 70 s: a resume at about half leaves more than the 30 s that resuming asks for.
make_media "$E2E_WORK/v.mp4" --seconds 70 --tone 440 --bitrate 300 --preset ultrafast --pack
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
V1=0123456789abcdef01234567 V2=b2b2b2b2b2b2b2b2b2b2b2b2 TXT=7e7e7e7e7e7e7e7e7e7e7e7e
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID \
  --video $V1="$E2E_WORK/v.tarn" --video $V2="$E2E_WORK/v.tarn"
# The text states no time: opening it makes it done.
python3 - "$PKG/course.json" "$TXT" <<'PY'
import json, sys
path, text_id = sys.argv[1:]
course = json.load(open(path))
next(d for d in course["data"] if d.get("_id") == text_id)["time"] = 0
json.dump(course, open(path, "w"), indent=1)
PY
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"

ACCENT="#0f8a69"
reached() { local p; p=$(position); [ -n "$p" ] && [ "$p" -ge "$1" ]; }
# covered ID: the seconds the stored stretches of media ID cover.
covered() {
  sql "SELECT spans FROM progress WHERE hex(id) = upper('$1')" | python3 -c "
import sys
text = sys.stdin.read().strip()
print(sum(int(b) - int(a) for a, b in (p.split('-') for p in text.split(',') if p)))"
}

# 1. Read the text, watch the first video up to 34 s, quit.
start_lumora
open_course "first run"
click_content 3
wait_for 10 grep -q "text done $TXT" "$LUMORA_LOG" || fail "the text is not done once opened"
click_content 1
wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "no picture"
wait_for 60 reached 34 || fail "the video did not play to 34 s (at $(position))"
quit_player "first run" 15
last=$(position)
percent=$(sql "SELECT percent FROM progress WHERE hex(id) = upper('$V1')")
[ -n "$percent" ] && [ "$percent" -ge 45 ] && [ "$percent" -le 55 ] \
  || fail "stored share of the first video: '$percent' % after playing to $last s of 70"
[ "$(sql "SELECT done FROM progress WHERE hex(id) = upper('$V1')")" = 0 ] || fail "half a video counts as done"
[ "$(sql "SELECT done FROM progress WHERE hex(id) = upper('$TXT')")" = 1 ] || fail "the text is not stored as done"
resume=$(sql "SELECT num FROM metas WHERE hex(id) = upper('$V1') AND key = 0")
[ "$resume" -ge 30 ] || fail "resume position $resume"
ok "half watched and stored"

# 2. Restart with resuming off: the list counts the text, the row shows half, Continue resumes.
sql "REPLACE INTO configs (key, val) VALUES ('pcont', '0')"
: >"$LUMORA_LOG"
start_lumora
wait_for 60 has_window 900 600 || fail "no main window after the restart"
wait_for 10 grep -q "course tally shown $CID 1 of" "$LUMORA_LOG" \
  || fail "the list does not count one done: $(grep 'course tally' "$LUMORA_LOG")"
total=$(grep "course tally shown $CID" "$LUMORA_LOG" | tail -1 | awk '{print $NF}')
[ "$total" -ge 4 ] || fail "the list counts $total contents"
sleep 1
screenshot list
# The list's bar: the accent colour over a share of the entry's width, below the course's name.
bar=$(shot count "$E2E_WORK/list.png" 560 70 340 200 "$ACCENT" 6)
[ "$bar" -ge 60 ] || fail "no progress bar in the course list ($bar accent pixels)"
open_course "second run"
wait_for 10 grep -Eq "progress shown $V1 (4[5-9]|5[0-5])" "$LUMORA_LOG" \
  || fail "the row does not show half: $(grep 'progress shown' "$LUMORA_LOG")"
grep -q "progress shown $V2" "$LUMORA_LOG" && fail "the second video shows progress it never had"
sleep 0.5
screenshot page
# The first video's row: its bar fills about half of the row's width (some 320 pixels).
row=$(shot count "$E2E_WORK/page.png" 560 $((POS_CONTENT_TOP - 20)) 340 40 "$ACCENT" 6)
[ "$row" -ge 300 ] && [ "$row" -le 700 ] || fail "the first video's bar covers $row accent pixels, not half a row"
# The Continue button: the darker patch in the head's title row.
at=$(shot find "$E2E_WORK/page.png" 560 10 340 40 "#0b674f" 6)
[ -n "$at" ] || fail "no Continue button in the course page's head"
hover_click $at
wait_for 20 grep -q "seek to $resume mode 0" "$LUMORA_LOG" || fail "Continue did not resume at $resume"
ok "shown after the restart, Continue resumed at $resume"

# 3. The second video from its start, killed while it plays.
since=$(wc -l <"$LUMORA_LOG")
# position_now: the last position reported since the second video was clicked.
position_now() { tail -n +$((since + 1)) "$LUMORA_LOG" | grep "lumora.play: position" | tail -1 | awk '{print $5}'; }
reached_now() { local p; p=$(position_now); [ -n "$p" ] && [ "$p" -ge "$1" ]; }
click_content 2 1
wait_for 20 reached_now 0 || fail "the second video did not start"
wait_for 70 reached_now 42 || fail "the second video did not play to 42 s (at $(position_now))"
killed_at=$(position_now)
kill -9 "$LUMORA_PID"
wait "$LUMORA_PID" 2>/dev/null || true
forget_pid "$LUMORA_PID"
kept=$(covered $V2)
[ "$kept" -ge $((killed_at - 11)) ] || fail "after a kill at $killed_at s only $kept s of the second video were kept"
[ "$(sqlite3 "$DATA_DIR/tp5.db" "PRAGMA integrity_check")" = ok ] || fail "the database is damaged after the kill"
ok "killed at $killed_at s, $kept s kept"

# 4. Started again, the page shows what was kept of the second video.
: >"$LUMORA_LOG"
start_lumora
open_course "after the kill"
wait_for 10 grep -q "progress shown $V2" "$LUMORA_LOG" || fail "the second video's progress is not shown after the kill"
quit_player "after the kill" 15
echo PASS
