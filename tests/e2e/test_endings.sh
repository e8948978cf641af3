#!/usr/bin/env bash
# Every way the player can end keeps the learner's place. A video played to 14 s and ended by
# SIGTERM (a logout): the process exits 0 and its resume position, its progress and its viewing
# report are stored. An audio lecture played to 20 s and killed with SIGKILL: what was written
# while it played holds its resume position from 10 s on, and the report of that run reaches
# the course service at the next start, once (the video's, sent at that start too, also once).
# A video playing when the display goes away (the X server killed): exit 0, place kept.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
XVFB_PID=${E2E_PIDS[-1]}
start_pulse

make_media "$E2E_WORK/v.mp4" --seconds 60 --tone 440 --bitrate 300 --preset ultrafast --pack
make_media "$E2E_WORK/a.mp4" --seconds 60 --tone 330 --audio-only --pack
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
V1=0123456789abcdef01234567 A1=a5a5a5a5a5a5a5a5a5a5a5a5
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID \
  --video $V1="$E2E_WORK/v.tarn" --audio $A1="$E2E_WORK/a.tarn"
# The lecture moves into the first segment, right after the video.
python3 - "$PKG/course.json" "$A1" <<'PY'
import json, sys
path, audio_id = sys.argv[1:]
course = json.load(open(path))
data = course["data"]
audio = next(d for d in data if d.get("_id") == audio_id)
data.remove(audio)
data.insert(2, audio)
json.dump(course, open(path, "w"), indent=1)
PY
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"

since=0
# position_now: the last position reported since `since` (a line count of the log).
position_now() { tail -n +$((since + 1)) "$LUMORA_LOG" | grep "lumora.play: position" | tail -1 | awk '{print $5}'; }
reached_now() { local p; p=$(position_now); [ -n "$p" ] && [ "$p" -ge "$1" ]; }
resume_of() { sql "SELECT num FROM metas WHERE hex(id) = upper('$1') AND key = 0"; }
covered() {
  sql "SELECT spans FROM progress WHERE hex(id) = upper('$1')" | python3 -c "
import sys
text = sys.stdin.read().strip()
print(sum(int(b) - int(a) for a, b in (p.split('-') for p in text.split(',') if p)))"
}
# views_of MEDIA: the viewing reports of MEDIA the simulator accepted.
views_of() { sim_count report "r['parsed'].get('media') == '$1' and r['status'] == 200"; }
# ended_with STATUS LABEL: the player ends within 15 s with that status.
ended_with() {
  local status=0
  wait_for 15 gone || fail "$2: the player did not end"
  wait "$LUMORA_PID" 2>/dev/null || status=$?
  forget_pid "$LUMORA_PID"
  [ "$status" = "$1" ] || fail "$2: the player ended with status $status"
}
# The course service stays out of reach for the first run, so that its report stays stored.
scenario '{"rules": [{"kind": "report", "status": 503}]}'

# 1. A video to 14 s, then SIGTERM.
start_lumora
open_course "video"
click_content 1
wait_for 30 reached_now 14 || fail "the video did not play to 14 s (at $(position_now))"
kill -TERM "$LUMORA_PID"
ended_with 0 "SIGTERM"
grep -q "termination signal 15" "$LUMORA_LOG" || fail "the signal was not taken through the close path"
resume=$(resume_of $V1)
[ -n "$resume" ] && [ "$resume" -ge 12 ] && [ "$resume" -le 15 ] || fail "resume position after SIGTERM: '$resume'"
kept=$(covered $V1)
[ "$kept" -ge 12 ] || fail "only $kept s of the video's progress kept after SIGTERM"
[ "$(sql "SELECT count(*) FROM uploads WHERE hex(substr(body, 27, 12)) = upper('$V1')")" = 1 ] \
  || fail "the video's viewing report is not stored"
rows_are held 0 || fail "a held report is left after a clean ending"
[ "$(sqlite3 "$DATA_DIR/tp5.db" "PRAGMA integrity_check")" = ok ] || fail "the database is damaged"
ok "SIGTERM at 14 s: exit 0, resume $resume, $kept s of progress, report stored"

# 2. The service is back: the next start sends the video's report. An audio lecture to 20 s,
# then SIGKILL.
scenario '{"rules": []}'
: >"$LUMORA_LOG"
since=0
start_lumora
open_course "audio"
wait_for 20 sim_count_is 1 report "r['parsed'].get('media') == '$V1' and r['status'] == 200" \
  || fail "the video's report, stored while the service was away, was not sent at the next start"
click_content 2
wait_for 40 reached_now 20 || fail "the lecture did not play to 20 s (at $(position_now))"
kill -9 "$LUMORA_PID"
wait "$LUMORA_PID" 2>/dev/null || true
forget_pid "$LUMORA_PID"
resume=$(resume_of $A1)
[ -n "$resume" ] && [ "$resume" -ge 10 ] || fail "resume position after a kill at 20 s: '$resume'"
[ "$(covered $A1)" -ge 10 ] || fail "only $(covered $A1) s of the lecture's progress kept after the kill"
rows_are held 1 || fail "no viewing report held for the killed run"
[ "$(views_of $A1)" = 0 ] || fail "the killed run was reported before the next start"
ok "SIGKILL at 20 s: resume $resume, report held"

# 3. The next start sends the killed run's report, once.
: >"$LUMORA_LOG"
start_lumora
wait_for 30 sim_count_is 1 report "r['parsed'].get('media') == '$A1' and r['status'] == 200" \
  || fail "the killed run's report did not reach the course service ($(views_of $A1))"
sleep 3
[ "$(views_of $A1)" = 1 ] || fail "the killed run was reported $(views_of $A1) times"
[ "$(views_of $V1)" = 1 ] || fail "the video's run was reported $(views_of $V1) times"
stretches=$(sim_ctl GET "/requests?kind=report" | python3 -c "
import json, sys
print([r['parsed']['stretches'] for r in json.load(sys.stdin)['requests'] if r['parsed'].get('media') == '$A1'][0])")
[ "$stretches" = "[[0, 2]]" ] || [ "$stretches" = "[[0, 3]]" ] || [ "$stretches" = "[[0, 4]]" ] \
  || fail "the killed run's stretches: $stretches"
wait_for 10 rows_are uploads 0 || fail "reports left in the queue"
rows_are held 0 || fail "the held report is still held"
ok "the killed run reported once at the next start: $stretches"

# 4. The display goes away while a video plays.
open_course "display"
click_content 1
wait_for 30 reached_now 8 || fail "the video did not play to 8 s (at $(position_now))"
played=$(position_now)
kill -9 "$XVFB_PID"
ended_with 0 "display gone"
grep -q "display connection lost" "$LUMORA_LOG" || fail "the lost display did not end through the close path"
resume=$(resume_of $V1)
[ "$resume" -ge $((played - 1)) ] || fail "resume position after the display went: $resume (played to $played)"
[ "$(sqlite3 "$DATA_DIR/tp5.db" "PRAGMA integrity_check")" = ok ] || fail "the database is damaged"
ok "display gone at $played s: exit 0, resume $resume"
echo PASS
