#!/usr/bin/env bash
# The real player under Xvfb: first run, a second start, and a database that cannot be opened.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb

# First run: the language dialog, Escape keeps "Farsi", then the main window.
start_lumora
wait_for 60 has_any_window || fail "no language dialog"
visible_windows | awk '$2==330' | grep -q . || fail "the language dialog is not 330 pixels wide"
[ -f "$DATA_DIR/tp5.db" ] || fail "tp5.db was not created"
[ "$(sql "SELECT group_concat(key || '=' || val) FROM configs")" = "ver=1" ] || fail "configs before the choice"
xdotool key Escape
wait_for 60 has_window 900 600 || fail "main window did not open"
[ "$(sql "SELECT val FROM configs WHERE key='plang'")" = "Farsi" ] || fail "language not stored"
[ "$(sql "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('courses','downloads','uploads','metas','configs')")" = 5 ] \
  || fail "tables missing"
grep -q 'language "Farsi" rtl' "$LUMORA_LOG" || fail "log does not show the language"
stop_player

# Second start: no dialog, straight to the main window.
start_lumora
wait_for 60 has_window 900 600 || fail "main window did not open on the second start"
visible_windows | awk '$2==330' | grep -q . && fail "language dialog shown again"
stop_player

# A database that cannot be opened: "DbErr." and exit status 0 once the dialog closes.
rm -f "$DATA_DIR/tp5.db"
mkdir "$DATA_DIR/tp5.db"
start_lumora
wait_for 60 has_any_window || fail "no failure dialog"
xdotool key Escape
wait_for 10 gone || fail "player did not end after the failure dialog"
status=0; wait "$LUMORA_PID" || status=$?
[ "$status" = 0 ] || fail "exit status $status after the failure dialog"

# First run by keyboard alone: Up chooses English in the list, Tab goes to Select, Return
# takes it; the main window then runs left to right.
rm -rf "$DATA_DIR/tp5.db"
start_lumora
wait_for 60 has_any_window || fail "no language dialog on the keyboard run"
sleep 0.5
xdotool key Up Tab Return
wait_for 60 has_window 900 600 || fail "main window did not open after choosing by keys"
[ "$(sql "SELECT val FROM configs WHERE key='plang'")" = "English" ] || fail "keys did not choose English"
grep -q 'language "English" ltr' "$LUMORA_LOG" || fail "log does not show English, left to right"
stop_player
echo "PASS"
