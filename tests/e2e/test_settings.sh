#!/usr/bin/env bash
# The settings page in the real player: a language change restarts into the new language
# after "Restart", and "Reset Database" restarts on a fresh database and leaves the course's
# files alone. The restarted copies are new, detached processes; they are found by their
# private environment and killed with the others when the test ends.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
LID=5e5e5e5e5e5e5e5e5e5e5e5e CID=c1c1c1c1c1c1c1c1c1c1c1c1
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --sync 1 >/dev/null
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
FOLDER=$(sql "SELECT path FROM courses")
[ -d "$FOLDER" ] || fail "no course folder"
head -c 300000 /dev/urandom >"$FOLDER/0a0b0c0d0e0f101112131415.tarn"
head -c 100000 /dev/urandom >"$FOLDER/0a0b0c0d0e0f101112131415L.tarn"
files_sum() { (cd "$FOLDER" && find . -type f | sort | xargs md5sum); }
BEFORE=$(files_sum)

# Another copy of the player with this test's data folder, other than pid $1; it is added to
# the processes killed at the end as soon as it is seen.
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

# The message dialog (330 pixels wide): its geometry in DX DY DW DH.
dialog_geometry() {
  local id
  id=$(visible_windows | awk '$2==330 {print $1; exit}')
  [ -n "$id" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  DX=$X DY=$Y DW=$WIDTH DH=$HEIGHT
}
# Clicks the left or right button of the dialog's two.
click_dialog() {
  dialog_geometry || fail "no dialog"
  case $1 in
    left) click_at $((DX + DW / 4)) $((DY + DH - 12)) ;;
    right) click_at $((DX + 3 * DW / 4)) $((DY + DH - 12)) ;;
  esac
}
no_dialog() { ! dialog_geometry; }
open_settings() {
  wait_for 60 has_window 900 600 || fail "no main window"
  sleep 0.5
  click_at $POS_SETTINGS_BUTTON
  sleep 0.5
}

# 1. English to Farsi: stored at once; "Later" keeps this copy running, "Restart" replaces it
# through the window's close path, which keeps the volume and speed set meanwhile.
sql "REPLACE INTO configs (key, val) VALUES ('pratea', '1')"
start_lumora
wait_for 60 has_window 900 600 || fail "no main window"
sleep 0.5
click_at $POS_STAGE
xdotool key Up Up Up bracketright bracketright
open_settings
screenshot settings
[ "$(shot colour "$E2E_WORK/settings.png" 700 5)" = "#0f8a69" ] || fail "settings page head not shown"
click_at $POS_SETTINGS_LANGUAGE
sleep 0.5
xdotool key Down Return
wait_for 10 dialog_geometry || fail "no restart offer after the language change"
[ "$(sql "SELECT val FROM configs WHERE key='plang'")" = "Farsi" ] || fail "language not stored at once"
click_dialog left
sleep 1
kill -0 "$LUMORA_PID" || fail "Later ended the player"
! find_restarted "$LUMORA_PID" || fail "Later started another copy"
click_at $POS_SETTINGS_LANGUAGE
sleep 0.5
xdotool key Up Return
wait_for 10 dialog_geometry || fail "no restart offer after the second change"
[ "$(sql "SELECT val FROM configs WHERE key='plang'")" = "English" ] || fail "second language not stored"
click_dialog left
sleep 1
# Farsi again, and this time "Restart".
click_at $POS_SETTINGS_LANGUAGE
sleep 0.5
xdotool key Down Return
wait_for 10 dialog_geometry || fail "no restart offer for Farsi"
click_dialog right
wait_for 10 gone "$LUMORA_PID" || fail "the first copy did not quit after Restart"
wait_for 10 find_restarted "$LUMORA_PID" || fail "no restarted copy"
LUMORA_PID=$RESTARTED
volume=$(sql "SELECT val FROM configs WHERE key='pgain'") speed=$(sql "SELECT val FROM configs WHERE key='prate'")
[ "$volume/$speed" = "53/7" ] || fail "volume and speed after Restart: '$volume/$speed', expected 53/7"
wait_for 20 grep -q 'language "Farsi" rtl' "$LUMORA_LOG" || fail "restarted copy is not in Farsi"
wait_for 60 has_window 900 600 || fail "restarted copy shows no window"
sleep 1
screenshot farsi
centre=$(shot title "$E2E_WORK/farsi.png" 560 14 330 30)
[ "$centre" -gt 165 ] || fail "side bar title at $centre, expected on the right in Farsi"
wait_for 10 sim_count_is 2 update || fail "expected one update check per start, saw $(sim_count update)"
[ "$(sql "SELECT count(*) FROM courses")" = 1 ] || fail "the language change touched the library"
kill "$LUMORA_PID"
wait_for 10 gone "$LUMORA_PID" || fail "restarted copy did not end"

# 2. Reset Database: "Cancel" changes nothing; "Reset DB" restarts on a fresh database.
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
start_lumora
open_settings
xdotool mousemove $POS_SETTINGS_LABELS  # over the labels: the wheel would change a box
for _ in $(seq 15); do xdotool click 5; done
sleep 0.5
click_at $POS_SETTINGS_RESET_DB
wait_for 10 dialog_geometry || fail "no question before the reset"
click_dialog left
sleep 1
kill -0 "$LUMORA_PID" || fail "Cancel ended the player"
[ "$(sql "SELECT count(*) FROM courses")" = 1 ] || fail "Cancel reset the database"
# By keys: the question has the keyboard; Escape answers it like Cancel.
click_at $POS_SETTINGS_RESET_DB
wait_for 10 dialog_geometry || fail "no question before the reset asked by keys"
xdotool key Escape
wait_for 10 no_dialog || fail "Escape did not answer the question"
kill -0 "$LUMORA_PID" || fail "Escape ended the player"
[ "$(sql "SELECT count(*) FROM courses")" = 1 ] || fail "Escape reset the database"
click_at $POS_SETTINGS_RESET_DB
wait_for 10 dialog_geometry || fail "no question before the second reset"
click_dialog right
wait_for 10 gone "$LUMORA_PID" || fail "the player did not quit after Reset DB"
wait_for 10 find_restarted "$LUMORA_PID" || fail "no restarted copy after the reset"
LUMORA_PID=$RESTARTED
# A fresh database asks for the language again.
wait_for 20 dialog_geometry || fail "restarted copy does not ask for the language"
[ "$(sql "SELECT count(*) FROM courses")" = 0 ] || fail "courses survived the reset"
[ "$(sql "SELECT group_concat(key || '=' || val) FROM configs")" = "ver=1" ] || fail "settings survived the reset"
[ "$(files_sum)" = "$BEFORE" ] || fail "the reset changed the course's files"
xdotool key Escape
wait_for 60 has_window 900 600 || fail "no main window after the reset"
echo PASS
