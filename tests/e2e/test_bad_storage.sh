#!/usr/bin/env bash
# A damaged or unwritable library database: garbage, a file with a database header and
# garbage after it, a real database cut short, tables without their columns, and a data folder
# on a read-only mount. Each time the player shows the database-error dialog at start, quits
# from it with status 0, and leaves the file byte for byte as it was; the command-line tool
# refuses it with a message and a non-zero status, also touching nothing.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb

COURSE_TOOL="$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course"
DB="$DATA_DIR/tp5.db"

# A real library with one course, kept aside as the source of the damaged files.
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$E2E_WORK/pkg" >/dev/null
"$COURSE_TOOL" import "$E2E_WORK/pkg" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "CREATE TABLE filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
     INSERT INTO filler SELECT randomblob(3000) FROM n"
cp "$DB" "$E2E_WORK/real.db"
REAL_SIZE=$(stat -c %s "$E2E_WORK/real.db")
[ "$REAL_SIZE" -gt 65536 ] || fail "the real database is too small to cut: $REAL_SIZE"

# The folder as names, sizes and contents.
state() { find "$1" -printf '%P %s\n' | sort; find "$1" -type f -exec sha1sum {} + | sort; }

# dialog_at: "window x y height" of the visible message dialog (330 wide; its height follows
# its text); dialog_shown: there is one (for wait_for).
dialog_at() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 330 ] && echo "$w $X $Y $HEIGHT"
  done | head -1
}
dialog_shown() { [ -n "$(dialog_at)" ]; }

# refused NAME: the player started on the library as it is shows the database-error dialog,
# quits from it with status 0, and the library folder is unchanged.
refused() {
  local name=$1 before x y status=0
  before=$(state "$DATA_DIR")
  : >"$LUMORA_LOG"
  start_lumora
  wait_for 60 dialog_shown || fail "$name: no database-error dialog"
  wait_for 10 grep -q "lumora.db: cannot open" "$LUMORA_LOG" || fail "$name: no database error in the log"
  grep -q "tp5.db cannot be used: \|cannot open" "$LUMORA_LOG" || fail "$name: no reason in the log"
  has_window 900 600 && fail "$name: the main window opened on a bad database"
  sleep 0.5
  read -r _ x y h < <(dialog_at)
  # The dialog's one button is centred in its bottom row.
  click_at $((x + 165)) $((y + h - 21))
  wait_for 15 gone || fail "$name: the player did not quit from the dialog"
  wait "$LUMORA_PID" || status=$?
  [ "$status" = 0 ] || fail "$name: exit status $status"
  grep -q "Segmentation\|Aborted\|terminate" "$E2E_WORK/lumora.out" && fail "$name: the player crashed"
  [ "$(state "$DATA_DIR")" = "$before" ] || fail "$name: the library folder changed"

  # The command-line tool refuses it too, with a message and a non-zero status.
  status=0
  "$COURSE_TOOL" list >"$E2E_WORK/cli.out" 2>&1 || status=$?
  [ "$status" != 0 ] || fail "$name: lumora-course list accepted it"
  grep -q "cannot open the library database" "$E2E_WORK/cli.out" || fail "$name: lumora-course said: $(cat "$E2E_WORK/cli.out")"
  status=0
  "$COURSE_TOOL" import "$E2E_WORK/pkg" >"$E2E_WORK/cli.out" 2>&1 || status=$?
  [ "$status" != 0 ] || fail "$name: lumora-course import accepted it"
  [ "$(state "$DATA_DIR")" = "$before" ] || fail "$name: the library folder changed by the tool"
  ok "$name"
}

# put MODE: the damaged database in place of tp5.db.
put() {
  case $1 in
    garbage) head -c 20000 /dev/urandom >"$DB" ;;
    text) printf 'This is not a database.\n' >"$DB" ;;
    header) { head -c 100 "$E2E_WORK/real.db"; head -c $((REAL_SIZE - 100)) /dev/urandom; } >"$DB" ;;
    half) head -c $((REAL_SIZE / 2)) "$E2E_WORK/real.db" >"$DB" ;;
    first-page) head -c 4096 "$E2E_WORK/real.db" >"$DB" ;;
    zeroed) cp "$E2E_WORK/real.db" "$DB"; dd if=/dev/zero of="$DB" bs=4096 seek=2 count=4 conv=notrunc status=none ;;
    no-val)
      rm -f "$DB"
      sqlite3 "$DB" "CREATE TABLE configs (key TEXT PRIMARY KEY); INSERT INTO configs VALUES ('ver');
                     CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, star INTEGER, last INTEGER)" ;;
    courses-cut)
      cp "$E2E_WORK/real.db" "$DB"
      sqlite3 "$DB" "CREATE TABLE c2 AS SELECT lid, cid, info FROM courses; DROP TABLE courses; ALTER TABLE c2 RENAME TO courses" ;;
  esac
}

for mode in garbage text header half first-page zeroed no-val courses-cut; do
  rm -f "$DB" "$DB-journal"
  put $mode
  refused "tp5.db $mode"
done

# The real database again: the player opens normally (the checks refuse only damage).
cp "$E2E_WORK/real.db" "$DB"
: >"$LUMORA_LOG"
start_lumora
wait_for 60 has_window 900 600 || fail "sound database: no main window"
grep -q "lumora.db" "$LUMORA_LOG" && fail "sound database: refused: $(grep lumora.db "$LUMORA_LOG")"
kill "$LUMORA_PID"; wait "$LUMORA_PID" 2>/dev/null || true
[ "$(sqlite3 "$DB" "SELECT count(*) FROM filler")" = 40 ] || fail "sound database: rows lost"
[ "$(sqlite3 "$DB" "SELECT count(*) FROM sqlite_master WHERE name = 'lumora_write_check'")" = 0 ] ||
  fail "sound database: the write check stayed"
ok "sound database opens"

# A data folder on a read-only mount, with the library in it and empty.
RO="$DATA_DIR"
if mount_tmpfs "$RO" 20m; then
  cp "$E2E_WORK/real.db" "$DB"
  mount -o remount,ro "$RO" || fail "cannot remount read-only"
  touch "$RO/x" 2>/dev/null && fail "the read-only mount takes writes"
  refused "read-only data folder with a library"
  grep -q "readonly\|read-only\|read only" "$LUMORA_LOG" || fail "read-only folder: the reason does not say so"
  mount -o remount,rw "$RO"
  rm -f "$DB"
  mount -o remount,ro "$RO"
  refused "read-only empty data folder"
  umount "$RO" || umount -l "$RO"
else
  echo "case read-only data folder: skipped (no tmpfs can be mounted here)"
fi

echo "bad storage: $CASES cases, $CASES passed"
