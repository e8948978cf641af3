# Helpers of the exam end-to-end tests, sourced after e2e.sh; defines only: the exam course
# (make_exam_course, import_exam_course, open_exam_course), its rows (row, row_marked), the
# exam view's buttons, answers and red lines, the message dialog, stored waits and reports.
# The course (tests/fixtures/exam_course.py) has one segment "Exams" holding the exams in the
# order given and then the text "After the exams"; the course page lists them from
# POS_CONTENT_TOP_BARE on, POS_CONTENT_STEP apart, once the segment is open (positions.sh).
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0

# make_exam_course EXAM_JSON...: the package in $E2E_WORK/pkg, imported into the library.
make_exam_course() {
  PKG="$E2E_WORK/pkg"
  python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID >/dev/null
  python3 "$LUMORA_SOURCE_DIR/tests/fixtures/exam_course.py" "$PKG" "$@"
}

# import_exam_course: imports PKG and stores English as the language.
import_exam_course() {
  "$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
  sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
}

# open_exam_course: waits for the window, opens the course and its segment.
open_exam_course() {
  wait_for 60 has_window 900 600 || fail "no main window"
  sleep 0.5
  local built
  built=$(grep -c "course page built" "$LUMORA_LOG" || true)
  click_at $POS_COURSE_ROW_1
  wait_for 15 bash -c "[ \$(grep -c 'course page built' '$LUMORA_LOG') -gt $built ]" || fail "course not opened"
  sleep 0.5
  click_at $POS_SEGMENT_HEAD_1
  sleep 0.5
}

# row N: clicks the N-th content (1-based) of the segment.
row() { click_at $(content_at "$1" 0 $POS_CONTENT_TOP_BARE); }
# row_marked N: whether that content is highlighted as the open one.
row_marked() {
  local x y
  read -r x y < <(content_at "$1" 0 $POS_CONTENT_TOP_BARE)
  screenshot rowcheck
  [ "$(shot count "$E2E_WORK/rowcheck.png" 560 $((y - 12)) 330 24 '#22332d' 2)" -gt 1000 ]
}

# restart_lumora: stops the player, starts it again and opens the course.
restart_lumora() {
  stop_player
  start_lumora
  open_exam_course
}

# wait_log N TEXT [SECONDS]: until the log holds at least N lines with TEXT.
wait_log() { wait_for "${3:-10}" bash -c "[ \$(grep -c -- '$2' '$LUMORA_LOG') -ge $1 ]"; }

# exam_button: the centre of the visible Start or End button of the exam view ("" when none).
exam_button() {
  screenshot button
  shot find "$E2E_WORK/button.png" 0 60 549 480 '#440099' 6
}
# click_exam_button LABEL: clicks it; fails, naming LABEL, when there is none.
click_exam_button() {
  local at
  at=$(exam_button)
  [ -n "$at" ] || fail "no exam button visible ($1)"
  # shellcheck disable=SC2086
  click_at $at
}
# answer_right: checks the right option of the visible question. The exam page runs in the
# interface's direction: in English (as import_exam_course stores it) the button sits just
# left of the green text; with EXAM_RTL=1 (a right-to-left language) just right of it.
answer_right() {
  screenshot answers
  local at
  at=$(shot find "$E2E_WORK/answers.png" 0 60 549 480 '#00ff00' 10)
  [ -n "$at" ] || fail "no right option visible"
  # shellcheck disable=SC2086
  set -- $at
  if [ "${EXAM_RTL:-0}" = 1 ]; then click_at $(($1 + 35)) "$2"; else click_at $(($1 - 35)) "$2"; fi
}
# red_pixels: pixels of the exam view's red lines (#B05) below its head.
red_pixels() {
  screenshot red
  shot count "$E2E_WORK/red.png" 0 150 549 400 '#bb0055' 40
}
# dismiss_dialog: the single "Close" button of the centred message dialog.
dismiss_dialog() { click_at $POS_DIALOG_CLOSE; sleep 0.4; }

# now: the time in seconds since the epoch.
now() { date +%s; }
# metas HEX: the stored retake time of an exam ("" when none).
metas() { sql "SELECT num FROM metas WHERE hex(id) = upper('$1') AND key = 0"; }
# reports: the exam reports the simulator received, one line each:
# "<lid>/<cid> <exam> <correct> <question>:<index>,…".
reports() {
  sim_ctl GET /reports | python3 -c '
import json, sys
for r in json.load(sys.stdin)["reports"]:
    if r.get("report") == "exam":
        print(r["lid"] + "/" + r["cid"], r["exam"], r["correct"], ",".join("%s:%d" % (q, i) for q, i in r["answers"]))'
}
