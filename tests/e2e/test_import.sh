#!/usr/bin/env bash
# Importing from the interface: the empty library shows the welcome page; its button asks for
# a package folder, and the imported course is listed and opens with its items.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --name "Imported Course"
start_sim --courses "$PKG"
mkdir -p "$DATA_DIR"
start_lumora
wait_for 60 has_any_window || fail "no language dialog"
xdotool key Escape
wait_for 60 has_window 900 600 || fail "no main window"
sleep 0.5
screenshot welcome
button=$(shot find "$E2E_WORK/welcome.png" 550 60 350 540 "#029889" 6)
[ -n "$button" ] || fail "no import button on the welcome page"
click_at $button
wait_for 10 bash -c '[ "$(xdotool search --onlyvisible --name "Choose a Course Package" 2>/dev/null | wc -l)" -gt 0 ] || [ "$(xdotool search --onlyvisible --name "انتخاب بسته دوره" 2>/dev/null | wc -l)" -gt 0 ]' \
  || fail "no folder chooser"
sleep 0.5
xdotool type --delay 20 "$PKG"
xdotool key Return
wait_for 15 rows_are courses 1 || fail "course not imported"
sleep 1
screenshot list
entry=$(shot find "$E2E_WORK/list.png" 550 60 350 540 "#029889" 6)
[ -n "$entry" ] || fail "no course list after importing"
click_at $POS_COURSE_ROW_1
wait_for 15 grep -q "course page built: 2 segments, 3 contents" "$LUMORA_LOG" || fail "the imported course did not open with its items"
echo PASS
