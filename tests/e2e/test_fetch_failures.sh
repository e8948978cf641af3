#!/usr/bin/env bash
# Fetching a video while it plays, when the content network or the disk fails: a redirect
# status removing a server, 580 and 581 ending the item; a disk too small (code 14) and a
# disk filling up during the fetch (code 13), neither losing what was already stored.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
source "$LUMORA_SOURCE_DIR/tests/lib/fetch.sh"
e2e_init
fetch_init

# 4. A redirect status from server 4 (hosts 8 and 9) removes it: every later request goes to
#    server 7; the whole file arrives.
rm -f "$LOCAL"
: >"$LUMORA_LOG"
scenario '{"rules": [{"kind": "fetch", "host": "s[89].*", "status": 302},
                     {"kind": "fetch", "times": 2, "truncate": 400000}]}'
start_lumora
open_video
wait_for 30 fetched_all || fail "fetch after the redirect did not finish"
same_file redirect
fetches >"$E2E_WORK/f4.txt"
[ "$(awk '$6 == 302' "$E2E_WORK/f4.txt" | wc -l)" = 1 ] || fail "server 4 was asked again: $(tr '\n' ';' <"$E2E_WORK/f4.txt")"
[ "$(awk '$6 == 200' "$E2E_WORK/f4.txt" | awk '$1 != 14 && $1 != 15' | wc -l)" = 0 ] || fail "wrong hosts"
[ "$(awk '$6 == 200' "$E2E_WORK/f4.txt" | wc -l)" -ge 3 ] || fail "cut-offs not retried"
quit_player

# 5. Both servers redirect: once none is left the item ends with 580 ("DL Unknown."); 581 ends
#    it with its own code. Nothing is written either time.
rm -f "$LOCAL"
: >"$LUMORA_LOG"
scenario '{"rules": [{"kind": "fetch", "status": 303}]}'
start_lumora
open_video
wait_for 10 grep -q "error shown 580" "$LUMORA_LOG" || fail "no 580 after every server redirected"
[ "$(fetches | wc -l)" = 2 ] || fail "requests before 580: $(fetches | tr '\n' ';')"
screenshot dl_unknown
scenario '{"rules": [{"kind": "fetch", "status": 581}]}'
click_content 1
wait_for 10 grep -q "error shown 581" "$LUMORA_LOG" || fail "no 581"
[ "$(stat -c %s "$LOCAL")" = 0 ] || fail "bytes written from a refusal"
quit_player

# 6. A small disk (tmpfs of 5 MiB): with 1.5 MiB free and 2.8 MB missing the item ends with
#    code 14 and the 700 000 bytes stored stay; with the space freed, a disk filling up
#    during the fetch ends it with code 13, and what was stored is still the publisher's.
DISK="$E2E_WORK/disk"
mkdir -p "$DISK"
mount_tmpfs "$DISK" 5m || fail "cannot mount a tmpfs"
sql "UPDATE courses SET path = '$DISK'"
LOCAL="$DISK/$VID.tarn"
head -c 700000 "$SRC" >"$LOCAL"
dd if=/dev/zero of="$DISK/filler" bs=1M count=3 status=none
: >"$LUMORA_LOG"
scenario '{"rules": [{"kind": "fetch", "rate": 300000}]}'
start_lumora
open_video
wait_for 10 grep -q "error shown 14" "$LUMORA_LOG" || fail "no code 14 on a full disk"
cmp -s "$LOCAL" <(head -c 700000 "$SRC") || fail "stored bytes changed by the disk-space refusal"
[ "$(fetches | wc -l)" = 0 ] || fail "fetched although the disk was too small"
rm -f "$DISK/filler"
click_content 1
wait_for 10 bash -c "[ \$(stat -c %s '$LOCAL') -gt 800000 ]" || fail "fetch did not start"
dd if=/dev/zero of="$DISK/filler" bs=64k status=none 2>/dev/null || true
wait_for 15 grep -q "error shown 13" "$LUMORA_LOG" || fail "no code 13 when the disk filled up"
n=$(stat -c %s "$LOCAL")
[ "$n" -gt 700000 ] && [ "$n" -lt "$SIZE" ] || fail "local file of $n bytes after the write failure"
cmp -s "$LOCAL" <(head -c "$n" "$SRC") || fail "the stored part is not the publisher's after the write failure"
rm -f "$DISK/filler"
: >"$LUMORA_LOG"
scenario '{}'
click_content 1
wait_for 20 fetched_all || fail "fetch after freeing the disk did not finish"
grep "fetch request" "$LUMORA_LOG" | head -1 | grep -q "bytes=$n&" || fail "did not resume at $n"
same_file "full disk"
quit_player
echo PASS
