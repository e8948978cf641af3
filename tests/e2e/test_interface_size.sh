#!/usr/bin/env bash
# The interface at 200 % ("psize" 200), in English and in Farsi (right to left), on a screen
# big enough for the doubled window: the course list, the course page, the player view, the
# settings page and the message dialog. Each view is checked twice: the program's layout check
# (LUMORA_LAYOUT_PROBE, F12: every visible label, button and box against the room its text
# needs and against what its ancestors clip off, and overlapping sibling controls) must find
# nothing cut, and the view's texts must be seen whole: read by tesseract on the screenshot, or,
# for Farsi texts and texts that wrap over lines, shown by a control the layout check found
# uncut (tesseract's Farsi reading gives other forms of some letters, so Farsi is checked by
# geometry). The switch to Farsi goes through the settings page's restart, which must apply the
# size once. The video picture fills the doubled surface and its edges stay hard, on the
# painter and on the GPU surface; and the desktop's own factor multiplies:
# QT_SCALE_FACTOR=1.25 at 125 % gives 1.5625.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb 2400x1600
start_pulse
export LUMORA_LAYOUT_PROBE=1

make_media "$E2E_WORK/bars.mp4" --seconds 30 --size 1280x720 --picture smptebars --pack >/dev/null
LID=5a5a5a5a5a5a5a5a5a5a5a5a CID=c2c2c2c2c2c2c2c2c2c2c2c2 VID=0123456789abcdef01234567
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $VID="$E2E_WORK/bars.tarn" >/dev/null
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"

S=2                    # the scale of this test
WIN_W=1800 WIN_H=1200  # the 900 × 600 window at 200 %
# at X Y: a position of positions.sh at this scale.
at() { echo $(($1 * S)) $(($2 * S)); }
# at_side X Y: the same in the side bar, mirrored there for a right-to-left language.
at_side() {
  if [ "$RTL" = 1 ]; then echo $(((550 + 900 - $1) * S)) $(($2 * S)); else at "$1" "$2"; fi
}

# mark: later calls of logged look only at what the log gets from here on.
mark() { LOG_MARK=0; [ ! -f "$LUMORA_LOG" ] || LOG_MARK=$(wc -l <"$LUMORA_LOG"); }
# logged TEXT: the log has a line with TEXT since the last mark (for wait_for as well).
logged() { tail -n +$((LOG_MARK + 1)) "$LUMORA_LOG" | grep -q -- "$1"; }

# probe NAME: runs the layout check (F12) and keeps its lines in $E2E_WORK/NAME.layout.
probe() {
  local before; before=$(wc -l <"$LUMORA_LOG")
  xdotool key F12
  wait_for 10 eval 'tail -n +$((before + 1)) "$LUMORA_LOG" | grep -q "layout summary"' ||
    fail "$LANGUAGE $1: the layout check did not answer"
  tail -n +$((before + 1)) "$LUMORA_LOG" | grep 'lumora.app: layout ' | sed 's/.*lumora.app: //' >"$E2E_WORK/$1.layout"
}

# check_view NAME MIN TEXT...: a screenshot of the window and the layout check; fails when a
# control is cut or overlaps another, or when fewer than MIN controls were checked. Each TEXT
# must be read whole by OCR (tesseract, language LANG_OCR) on the screenshot. A TEXT written
# "=TEXT" (one that wraps over lines, or in a script that OCR is not asked to read) must instead
# be shown whole by a label or button that the layout check found uncut.
check_view() {
  local name=$1 min=$2 text summary read
  shift 2
  sleep 0.8
  probe "$name"
  screenshot "$name"
  convert "$E2E_WORK/$name.png" -crop "${WIN_W}x${WIN_H}+0+0" +repage "$E2E_WORK/$name-window.png"
  summary=$(tail -1 "$E2E_WORK/$name.layout")
  if grep -q '^layout \(cut\|overlap\)' "$E2E_WORK/$name.layout"; then
    grep '^layout \(cut\|overlap\)' "$E2E_WORK/$name.layout" >&2
    fail "$LANGUAGE $name: $summary"
  fi
  [ "$(echo "$summary" | awk '{print $3}')" -ge "$min" ] || fail "$LANGUAGE $name: too few controls checked: $summary"
  tesseract "$E2E_WORK/$name-window.png" "$E2E_WORK/$name" -l "$LANG_OCR" >/dev/null 2>&1 || fail "tesseract failed"
  read=$(tr -s ' \n' '  ' <"$E2E_WORK/$name.txt")
  for text in "$@"; do
    if [ "${text:0:1}" = "=" ]; then
      grep -F "layout ok " "$E2E_WORK/$name.layout" | grep -qF "'${text:1}" ||
        { cat "$E2E_WORK/$name.layout" >&2; fail "$LANGUAGE $name: '${text:1}' not shown whole"; }
    else
      grep -qF "$text" <<<"$read" || fail "$LANGUAGE $name: OCR did not read '$text' (read: $read)"
    fi
  done
  echo "$LANGUAGE $name: $summary"
}

# picture_check NAME: the picture on the screenshot NAME.png is 16:9 in the stage of 550 × 600
# at 200 %, 1100 device pixels wide (the decoder may make it up to 15 narrower; it is then drawn
# as it is, centred), and the colour bars' edges are as hard as the decoder's scaler makes them
# (three pixels between two bars at most, where the colours change with the half-resolution
# chroma; a picture made at half the size and scaled up on the screen has six or more).
picture_check() {
  local lit ramp
  read -r lit ramp < <(shot edges "$E2E_WORK/$1.png" 0 $((300 * S)) $((550 * S)))
  [ "$lit" -gt $((550 * S - 16)) ] && [ "$lit" -le $((550 * S)) ] || fail "$1: picture $lit pixels wide, expected $((550 * S))"
  [ "$ramp" -le 3 ] || fail "$1: the picture's edges are $ramp pixels wide: scaled up, not sharp"
  echo "$1: picture $lit wide, edges $ramp"
}

dialog_id() { visible_windows | awk -v w=$((330 * S)) '$2==w {print $1; exit}'; }

# Another copy of the player with this test's data folder, other than pid $1 (a restart); it is
# added to the processes killed at the end as soon as it is seen.
find_restarted() {
  local pid
  for pid in $(pgrep -f "^$LUMORA_BIN\$"); do
    [ "$pid" != "$1" ] || continue
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_DATA_HOME=$XDG_DATA_HOME"; then
      E2E_PIDS+=("$pid")
      RESTARTED=$pid
      return 0
    fi
  done
  return 1
}

# check_views LANGUAGE RTL OCR: the five views of the running player, with the texts of the
# arrays SETTINGS_TEXTS and DIALOG_TEXTS (written as check_view takes them).
check_views() {
  LANGUAGE=$1 RTL=$2 LANG_OCR=$3
  wait_for 60 has_window $WIN_W $WIN_H || fail "$LANGUAGE: no window of ${WIN_W} × ${WIN_H} at 200 % ($(visible_windows))"
  wait_for 10 logged "interface size 200 scale factor 2\$" || fail "$LANGUAGE: the size was not applied"
  sleep 1
  # The keys go to the window under the pointer (there is no window manager).
  xdotool mousemove $(at 275 200)
  check_view "$LANGUAGE-list" 1 "Test Course"

  click_at $(at_side $POS_COURSE_ROW_1)
  wait_for 10 logged "course page built" || fail "$LANGUAGE: course not opened"
  sleep 0.5
  hover_click $(at_side $POS_SEGMENT_HEAD_1)
  check_view "$LANGUAGE-course" 3 "Test Course" "First steps" "Where it begins" "VID lecture 1" "Reading notes" "Going further"

  # The player view: the video's first picture, the foot bar shown.
  hover_click $(at_side $(content_at 1))
  wait_for 20 logged "first picture" || fail "$LANGUAGE: no picture"
  sleep 1
  xdotool mousemove $(at $POS_STAGE_LOW); sleep 0.3; xdotool mousemove $(at $POS_STAGE_LOWER)
  check_view "$LANGUAGE-player" 10 "VID lecture 1" "Opening"
  picture_check "$LANGUAGE-player"
  hover_click $(at $POS_STAGE)
  xdotool key space

  click_at $(at_side $POS_BACK_BUTTON)
  sleep 0.5
  click_at $(at_side $POS_SETTINGS_BUTTON)
  sleep 0.5
  check_view "$LANGUAGE-settings" 10 "${SETTINGS_TEXTS[@]}"

  # The message dialog: "Reset Database" at the end of the page asks first.
  xdotool mousemove $(at_side $POS_SETTINGS_LABELS)
  for _ in $(seq 15); do xdotool click 5; done
  sleep 0.5
  click_at $(at_side $POS_SETTINGS_RESET_DB)
  wait_for 10 [ -n "$(dialog_id)" ] || fail "$LANGUAGE: no dialog after Reset Database"
  check_view "$LANGUAGE-dialog" 2 "${DIALOG_TEXTS[@]}"
  xdotool key Escape
  wait_for 10 [ -z "$(dialog_id)" ] || fail "$LANGUAGE: the dialog did not close"
  [ "$(count_rows courses)" = 1 ] || fail "$LANGUAGE: the dialog's Escape reset the database"
}

sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('psize', '200')"
mark
start_lumora
SETTINGS_TEXTS=("General Settings" "Language" "Interface Size" "=200 %" "=The new size applies the next time the program starts."
  "Continue Playback On Video Start" "Pause and Resume on Window Focus" "Night Download")
DIALOG_TEXTS=("=Resetting the program deletes all registered courses, but it wont delete the files." "Cancel" "Reset DB")
check_views English 0 eng

# To Farsi through the settings page's restart: the new copy applies the size once, not on top
# of the factor this copy ran with.
xdotool mousemove $(at_side $POS_SETTINGS_LABELS)  # over the labels: the wheel would change a box
for _ in $(seq 15); do xdotool click 4; done
sleep 0.5
mark
click_at $(at_side $POS_SETTINGS_LANGUAGE)
sleep 0.5
xdotool key Down Return
# The offer takes the keyboard focus on its "Later" button; what follows uses only keys. (The
# window is looked for too, and listed when neither shows.)
offered() { [ -n "$(dialog_id)" ] || logged "focus on Later"; }
wait_for 10 offered ||
  { screenshot no-offer; fail "no restart offer after the language change; windows: $(visible_windows | tr '\n' ';')"; }
[ "$(sql "SELECT val FROM configs WHERE key='plang'")" = Farsi ] || fail "Farsi not chosen"
mark
xdotool key Tab space
wait_for 10 gone "$LUMORA_PID" || fail "the first copy did not quit after Restart"
forget_pid "$LUMORA_PID"
wait_for 10 find_restarted "$LUMORA_PID" || fail "no restarted copy"
LUMORA_PID=$RESTARTED
wait_for 20 logged 'language "Farsi" rtl' || fail "restarted copy is not in Farsi"
SETTINGS_TEXTS=("=تنظیمات عمومی" "=زبان" "=اندازهٔ رابط کاربری" "=200 %" "=اندازهٔ تازه از اجرای بعدی برنامه اعمال می‌شود.")
DIALOG_TEXTS=("=بازنشانی برنامه همهٔ دوره‌های ثبت‌شده را حذف می‌کند" "Reset DB")
check_views Farsi 1 eng
kill "$LUMORA_PID"
wait_for 10 gone "$LUMORA_PID" || fail "the restarted copy did not end"

# The GPU surface at 200 %: the same picture, as large and as sharp.
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('vgpu', '1')"
mark
start_lumora
wait_for 60 has_window $WIN_W $WIN_H || fail "GPU surface: no window"
sleep 1
click_at $(at $POS_COURSE_ROW_1)
wait_for 10 logged "course page built" || fail "GPU surface: course not opened"
sleep 0.5
hover_click $(at $POS_SEGMENT_HEAD_1)
sleep 0.5
hover_click $(at $(content_at 1))
wait_for 20 logged "first picture" || fail "GPU surface: no picture"
sleep 1
xdotool mousemove $(at $POS_STAGE_LOW)
sleep 0.5
screenshot gpu
picture_check gpu
stop_player
sql "DELETE FROM configs WHERE key = 'vgpu'"

# The desktop's factor multiplies: 125 % on a desktop at 125 % makes the 900 × 600 window
# 1406 × 938 (a factor of 1.5625).
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('psize', '125')"
mark
QT_SCALE_FACTOR=1.25 start_lumora
wait_for 60 eval '[ -n "$(visible_windows | awk '"'"'$2>=1405 && $2<=1407 && $3>=937 && $3<=938'"'"')" ]' ||
  fail "125 % on a desktop at 125 %: no window of 1406 × 938 ($(visible_windows))"
wait_for 10 logged "interface size 125 scale factor 1.5625$" || fail "the desktop's factor was not multiplied"
stop_player
echo PASS
