#!/usr/bin/env bash
# The window as a user first sees it: frameless, the logo screen in the main area and the
# side bar beside it, right to left in Farsi and, after a restart with English stored,
# left to right. Measured on screenshots.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb

check_window() {  # language expected-side-of-title
  local language=$1 side=$2 image="$E2E_WORK/$1.png" id
  wait_for 60 has_window 900 600 || fail "$language: main window did not open"
  id=$(visible_windows | awk '$2==900 && $3==600 {print $1; exit}')
  # Motif hints: flags with the decorations bit (2) and no decorations.
  xprop -id "$id" _MOTIF_WM_HINTS | grep -Eq '= 0x[0-9a-f]*[2367abef], 0x[0-9a-f]+, 0x0,' || fail "$language: window has decorations"
  sleep 1
  import -window root "$image"
  # Side bar: its background fills the right 350 pixels below the head.
  [ "$(shot colour "$image" 700 400)" = "#001722" ] || fail "$language: no side bar at the right"
  [ "$(shot colour "$image" 700 5)" = "#0f8a69" ] || fail "$language: no side-bar head"
  # Logo screen: black stage with the green mark in the middle of the main area.
  [ "$(shot colour "$image" 20 300)" = "#000000" ] || fail "$language: main area is not black"
  local green; green=$(shot count "$image" 200 180 150 150 "#0f8a69" 40)
  [ "$green" -gt 300 ] || fail "$language: no logo (green pixels: $green)"
  # The page title sits at the start of the head row: right for Farsi, left for English.
  local centre; centre=$(shot title "$image" 560 14 330 30)
  case $side in
    right) [ "$centre" -gt 165 ] || fail "$language: title at $centre, expected on the right" ;;
    left) [ "$centre" -ge 0 ] && [ "$centre" -lt 165 ] || fail "$language: title at $centre, expected on the left" ;;
  esac
  cp "$image" "$LUMORA_BINARY_DIR/window-$language.png" 2>/dev/null || true
}

start_lumora
wait_for 60 has_any_window || fail "no language dialog"
xdotool key Escape
check_window Farsi right
stop_player

sqlite3 "$DATA_DIR/tp5.db" "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
start_lumora
check_window English left
echo PASS
