#!/usr/bin/env bash
# The player killed with SIGKILL at random moments, many times in a row, while it plays a
# local video, fetches a video that is not complete, runs the night download list, stores
# and sends viewing reports, and plays the file that the night download is storing (the
# download's worker hands the file to the media fetcher); it is started again each time.
# After every kill: the database passes its integrity check, every report row stored before
# the previous kill is still stored or was accepted by the course service, and every media
# file is a prefix of the publisher's (and no shorter than before). At the end a normal start
# delivers every stored report, plays, and the fetch and the download go on from the lengths
# on disk to whole files.
#
# LUMORA_KILL_SEED replays a run (the seed is printed first); LUMORA_KILL_ROUNDS sets the
# number of rounds (15: three of each activity).
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/exam.sh"
e2e_init
start_xvfb
start_pulse

SEED=${LUMORA_KILL_SEED:-$(( $(date +%s%N) % 1000000007 ))}
ROUNDS=${LUMORA_KILL_ROUNDS:-15}
RANDOM=$SEED
echo "kill suite: seed $SEED (LUMORA_KILL_SEED=$SEED replays it), $ROUNDS rounds"

# 60 s of test pattern at some 600 kbit/s: about 4.5 MB. V1 is in the course folder; V2 is
# the same file under another id, missing from the folder, so that it is fetched while it
# plays. V3, four times as long (about 18 MB, so that the night download never ends during
# the rounds), is missing too and on the night download list.
make_media "$E2E_WORK/v.mp4" --seconds 60 --tone 440 --bitrate 500 --preset ultrafast --pack
SRC="$E2E_WORK/v.tarn"
SIZE=$(stat -c %s "$SRC")
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
V1=0123456789abcdef01234567 V2=b2b2b2b2b2b2b2b2b2b2b2b2 V3=d3d3d3d3d3d3d3d3d3d3d3d3
make_media "$E2E_WORK/long.mp4" --seconds 240 --tone 440 --bitrate 500 --preset ultrafast --pack
LONG="$E2E_WORK/long.tarn"
DL_SIZE=$(stat -c %s "$LONG")
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID \
  --video $V1="$SRC" --video $V2="$SRC" --video $V3="$LONG"
# The course's exam moves into the first segment, right after the videos: online (its result
# is reported, passed or not), no retake wait and no prerequisite, so that it can be failed
# again and again, each time with a report.
EXAM=e1e1e1e1e1e1e1e1e1e1e1e1
python3 - "$PKG/course.json" "$EXAM" <<'PY'
import json, sys
path, exam_id = sys.argv[1:]
course = json.load(open(path))
data = course["data"]
exam = next(d for d in data if d.get("_id") == exam_id)
exam["desc"] = ""
exam["exam"] = {"time": 5, "mark": 50, "wait": 0, "preq": 0, "online": 1}
data.remove(exam)
data.insert(4, exam)
json.dump(course, open(path, "w"), indent=1)
PY
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
FOLDER=$(sql "SELECT path FROM courses")
rm -f "$FOLDER/$V2.tarn" "$FOLDER/$V3.tarn"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pcache', '1')"
sql "REPLACE INTO configs (key, val) VALUES ('pcont', '0')"
# A night window from the current hour for two hours (a run in the last five minutes before
# midnight waits for the new day, so that the window holds for the whole run).
night_window 2 5
sql "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$V3', 0, $DL_SIZE, 'Night lecture')"

# Slow transfers, so that fetches and downloads are under way when the kill comes, and slow
# report answers, so that some kills fall between a report's sending and its acceptance.
sim_ctl POST /scenario "{\"rules\": [
  {\"kind\": \"fetch\", \"rate\": 80000}, {\"kind\": \"download\", \"rate\": 100000},
  {\"kind\": \"report\", \"delay\": 2}]}" >/dev/null

# The contents of the first segment: V1, V2, V3, the exam; V2's row moves down while V1 is
# open (unfolded).
ROW_V1=1 ROW_V2=2 ROW_V3=3 ROW_EXAM=4
# await SECONDS PATTERN: the log line that marks that an activity has begun.
await() { wait_for "$1" grep -q -- "$2" "$LUMORA_LOG" || fail "$ROUND_LABEL: no \"$2\" in the log"; }
alive() { kill -0 "$LUMORA_PID" 2>/dev/null || fail "$ROUND_LABEL: the player exited on its own"; }
kill_player() {
  alive
  kill -9 "$LUMORA_PID"
  wait "$LUMORA_PID" 2>/dev/null || true
  forget_pid "$LUMORA_PID"
}
# A random delay of 0.2 to 4.0 s (drawn in this shell, so that the seed replays it).
draw_delay() { local tenths=$((2 + RANDOM % 39)); DELAY="$((tenths / 10)).$((tenths % 10))"; }

# prefix FILE PUBLISHED LABEL: FILE, when present, is a byte-exact prefix of PUBLISHED, and
# no shorter than at the previous check (every byte that arrived is kept).
declare -A KEPT=()
prefix() {
  local n=0
  [ -e "$1" ] || { [ "${KEPT[$1]:-0}" = 0 ] || fail "$3 is gone"; return 0; }
  n=$(stat -c %s "$1")
  [ "$n" -ge "${KEPT[$1]:-0}" ] || fail "$3 shrank from ${KEPT[$1]} to $n bytes"
  KEPT[$1]=$n
  [ "$n" -le "$(stat -c %s "$2")" ] || fail "$3 holds $n bytes, more than the publisher's file"
  cmp -s -n "$n" "$1" "$2" || fail "$3 is not a prefix of the publisher's file: $(cmp -n "$n" "$1" "$2" 2>&1 | head -1)"
}
# Every report row stored at the previous check is still stored or was accepted by the course
# service (the simulator answered 200); the rows stored now become the next check's. One
# Python run per check: starting it is the slow part on a loaded machine.
: >"$E2E_WORK/uploads.before"
CARRIED=0
reports_kept() {
  python3 - "$SIM_CONTROL" "$DATA_DIR/tp5.db" "$E2E_WORK/uploads.before" <<'PY' || fail "$ROUND_LABEL: a stored report was lost"
import json, sqlite3, sys, urllib.request
port, db, snapshot = sys.argv[1:]
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
with opener.open(f"http://127.0.0.1:{port}/requests?kind=report", timeout=10) as r:
    accepted = {q["body_hex"].upper() for q in json.load(r)["requests"] if q["status"] == 200}
con = sqlite3.connect(db)
now = {(str(i), b.hex().upper()) for i, b in con.execute("SELECT id, body FROM uploads")}
con.close()
before = [tuple(l.split()) for l in open(snapshot) if l.strip()]
lost = [r for r in before if r not in now and r[1] not in accepted]
for row, body in lost:
    print(f"report row {row} ({body}) is neither stored nor accepted", file=sys.stderr)
with open(snapshot, "w") as f:
    f.writelines(f"{i} {b}\n" for i, b in sorted(now))
sys.exit(1 if lost else 0)
PY
}
# check_after: what every kill (or quit) must leave behind.
check_after() {
  local verdict
  verdict=$(sqlite3 "$DATA_DIR/tp5.db" "PRAGMA integrity_check" 2>&1) || true
  [ "$verdict" = ok ] || fail "$ROUND_LABEL: integrity_check: $verdict"
  cmp -s "$SRC" "$FOLDER/$V1.tarn" || fail "$ROUND_LABEL: the complete local video changed"
  prefix "$FOLDER/$V2.tarn" "$SRC" "$ROUND_LABEL: the fetched video"
  prefix "$FOLDER/$V3.tarn" "$LONG" "$ROUND_LABEL: the downloaded file"
  reports_kept
  local rows
  rows=$(wc -l <"$E2E_WORK/uploads.before")
  CARRIED=$((CARRIED + rows))
}
size_of() { [ -e "$1" ] && stat -c %s "$1" || echo 0; }
begin_run() { : >"$LUMORA_LOG"; start_lumora; }
keep_log() { cat "$LUMORA_LOG" >>"$E2E_WORK/rounds.log"; }

ACTIVITIES=(playing fetching downloading reporting handing-over)
PASSED=0
REPORT_ROUNDS=0
for round in $(seq 1 "$ROUNDS"); do
  activity=${ACTIVITIES[$(( (round - 1) % ${#ACTIVITIES[@]} ))]}
  ROUND_LABEL="round $round ($activity)"
  draw_delay
  extra=""
  begin_run
  case $activity in
    playing)
      open_course "$ROUND_LABEL"
      click_content $ROW_V1
      await 15 "first picture"
      ;;
    fetching)
      [ "$(size_of "$FOLDER/$V2.tarn")" -lt "$SIZE" ] || fail "$ROUND_LABEL: the video was fetched whole; nothing left to fetch"
      open_course "$ROUND_LABEL"
      click_content $ROW_V2
      await 15 "fetch request"
      ;;
    downloading)
      wait_for 60 has_window 900 600 || fail "$ROUND_LABEL: no main window"
      await 15 "download request"
      ;;
    reporting)
      # In turn: watch V1 for more than 5 s (a stretch that counts), then quit (the report is
      # stored only; the next start sends it, and the kill comes while it is in flight) or
      # open V2 (the report is stored and sent); or take the exam and end it unanswered (its
      # result is stored and sent).
      REPORT_ROUNDS=$((REPORT_ROUNDS + 1))
      open_course "$ROUND_LABEL"
      if [ $((REPORT_ROUNDS % 3)) = 0 ]; then
        extra=", exam"
        click_content $ROW_EXAM
        await 10 "exam shown $EXAM"
        sleep 0.5
        click_exam_button "$ROUND_LABEL: Start"
        await 10 "exam started $EXAM"
        sleep 0.5
        click_exam_button "$ROUND_LABEL: End"
        await 10 "exam ended $EXAM correct 0 of 1 percent 0 failed report true"
        await 10 "report stored"
      else
        click_content $ROW_V1
        await 15 "first picture"
        # A stretch counts from more than 5 s of it: 7 s played, however long a busy machine
        # takes to load them.
        await 20 "lumora.play: position 7 "
        alive
      fi
      if [ $((REPORT_ROUNDS % 3)) = 1 ]; then
        quit_player "$ROUND_LABEL" 15
        grep -q "report stored" "$LUMORA_LOG" || fail "$ROUND_LABEL: quitting stored no report"
        keep_log
        ROUND_LABEL="$ROUND_LABEL quit"
        check_after
        extra=", after a normal quit"
        begin_run
        await 20 "report sent"
      elif [ $((REPORT_ROUNDS % 3)) = 2 ]; then
        extra=", leaving the video"
        click_content $ROW_V2 $ROW_V1
        await 10 "report stored"
      fi
      ;;
    handing-over)
      # The night download is storing V3 when the learner opens it: the worker lets go of the
      # file and the media fetcher goes on from the worker's last byte.
      open_course "$ROUND_LABEL"
      await 15 "download request"
      click_content $ROW_V3
      await 15 "worker stopped for playback"
      ;;
  esac
  sleep "$DELAY"
  kill_player
  keep_log
  check_after
  PASSED=$((PASSED + 1))
  echo "round $round ($activity$extra, killed after $DELAY s): ok"
done

# A normal start: the download goes on from the length on disk to the whole file, then the
# fetched video plays and its fetch goes on from its length to the whole file.
ROUND_LABEL="after the kills"
fetched=$(size_of "$FOLDER/$V2.tarn")
downloaded=$(size_of "$FOLDER/$V3.tarn")
[ "$fetched" -gt 0 ] && [ "$fetched" -lt "$SIZE" ] || fail "fetched $fetched of $SIZE bytes: nothing to resume"
[ "$downloaded" -gt 0 ] && [ "$downloaded" -lt "$DL_SIZE" ] || fail "downloaded $downloaded of $DL_SIZE bytes: nothing to resume"
[ "$CARRIED" -gt 0 ] || fail "no report row was stored at any check: the report check proved nothing"
# The handing-over rounds did hand over: the media fetcher asked for the rest of V3 from a
# length already on disk.
if [ "$ROUNDS" -ge 5 ]; then
  [ "$(sim_count fetch "r['parsed'].get('file') == '$V3.tarn' and r['parsed'].get('bytes', 0) > 0")" -gt 0 ] \
    || fail "no handing-over round reached the media fetcher"
fi
sim_ctl POST /scenario '{"rules": []}' >/dev/null
sim_ctl POST /requests/clear >/dev/null
# The bytes= of the first request of each kind: "DOWNLOAD FETCH".
first_bytes() { sim_ctl GET "/requests" | python3 -c "
import json, sys
r = json.load(sys.stdin)['requests']
first = lambda k: next((str(q['parsed'].get('bytes')) for q in r if q['kind'] == k), 'none')
print(first('download'), first('fetch'))"; }
begin_run
wait_for 60 has_window 900 600 || fail "no main window"
wait_for 30 rows_are downloads 0 \
  || fail "the download did not finish"
cmp -s "$FOLDER/$V3.tarn" "$LONG" || fail "the downloaded file differs from the publisher's"
# Every report that survived the kills is delivered and accepted now.
wait_for 20 rows_are uploads 0 \
  || fail "stored reports were not all accepted: $(sql "SELECT id FROM uploads" | tr '\n' ' ')"
open_course "after the kills"
click_content $ROW_V2
wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "no picture after the kills"
wait_for 30 grep -q "fetch finished 200 0 at $SIZE" "$LUMORA_LOG" || fail "the fetch did not finish"
read -r dl_from fetch_from < <(first_bytes)
[ "$dl_from" = "$downloaded" ] || fail "the download resumed at byte $dl_from, not at its length on disk $downloaded"
[ "$fetch_from" = "$fetched" ] || fail "the fetch resumed at byte $fetch_from, not at its length on disk $fetched"
cmp -s "$FOLDER/$V2.tarn" "$SRC" || fail "the fetched video differs from the publisher's"
quit_player "$ROUND_LABEL" 15
keep_log
check_after
echo "kill suite: $ROUNDS rounds, $PASSED passed ($CARRIED report rows stored at the checks were carried to the next; seed $SEED)"
