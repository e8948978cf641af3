#!/usr/bin/env bash
# Playing a video whose file is not (or only partly) in the course folder: it is fetched
# from the content network while it plays. The loading overlay with its progress, the
# fetched part of the seek bar and seeks refused beyond it; the file on disk equal to the
# publisher's after plain, cut-off and restarted transfers; a redirect status removing a
# server, 580 and 581 ending the item; a disk too small (code 14) and a disk filling up
# during the fetch (code 13), neither losing what was already stored.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
shot() { python3 "$LUMORA_SOURCE_DIR/tests/lib/shot.py" "$@"; }
start_xvfb
start_pulse

# 24 s of moving test pattern at about 1 Mbit/s: some 3 MB.
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=24" \
  -f lavfi -i "testsrc2=size=320x240:rate=25:duration=24" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
  -b:v 1000k -maxrate 1000k -bufsize 500k -g 50 -c:a aac -b:a 96k -ac 2 "$E2E_WORK/v.mp4"
"$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn" pack "$E2E_WORK/v.mp4" "$E2E_WORK/v.tarn"
SRC="$E2E_WORK/v.tarn"
SIZE=$(stat -c %s "$SRC")
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $VID="$SRC"
# Servers 4 and 7 (mask 144): host numbers 8, 9 and 14, 15.
python3 - "$PKG/course.json" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))
for d in c["data"]:
    if d["type"] == "vid":
        d["cdn"] = [144, 0]
json.dump(c, open(sys.argv[1], "w"))
PY
start_sim --courses "$PKG"
export LUMORA_CDN_PATTERN='s%1.cdn.lumora.example'
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pcache', '1')"
sql "REPLACE INTO configs (key, val) VALUES ('pcont', '0')"
FOLDER=$(sql "SELECT path FROM courses")
LOCAL="$FOLDER/$VID.tarn"
rm -f "$LOCAL"

scenario() { sim_ctl POST /scenario "$1" >/dev/null; sim_ctl POST /requests/clear >/dev/null; }
fetches() { sim_ctl GET "/requests?kind=fetch" | python3 -c "
import json, sys
for r in json.load(sys.stdin)['requests']:
    p = r['parsed']
    print(p.get('host_number'), p.get('bytes'), p.get('r'), p.get('f'), p.get('v'), r['status'])"; }
open_video() {
  wait_for 20 has_window 900 600 || fail "no main window"
  sleep 0.5
  click_at 600 88
  wait_for 10 grep -q "course page built" "$LUMORA_LOG" || fail "course not opened"
  sleep 0.5
  xdotool mousemove 610 86; sleep 0.2; xdotool click 1
  sleep 0.5
  xdotool mousemove 620 147; sleep 0.2; xdotool click 1
}
quit_player() {
  xdotool mousemove 520 30; sleep 0.3; xdotool click 1
  wait_for 10 bash -c "! kill -0 $LUMORA_PID 2>/dev/null" || fail "player did not quit"
}
fetched_all() { grep -q "fetch finished 200 0 at $SIZE" "$LUMORA_LOG"; }
same_file() { cmp -s "$SRC" "$LOCAL" || fail "$1: the fetched file differs from the publisher's"; }
# Seek bar band colours (fetched #CCC, not fetched #555) in the foot bar's row.
bar() { shot count "$1" 0 540 900 20 "$2" 8; }

# 1. Streaming at 200 kB/s: the overlay while the first MiB arrives, then playback with the
#    fetched part on the seek bar; a click beyond it is refused.
scenario '{"rules": [{"kind": "fetch", "rate": 200000}]}'
start_lumora
open_video
sleep 1
screenshot loading1
grep -q "first picture" "$LUMORA_LOG" && fail "a picture before the lead was fetched"
sleep 0.5
screenshot loading2
# The green ring with the white percentage in its middle; the percentage changes.
[ "$(shot count "$E2E_WORK/loading1.png" 220 250 110 70 "#ffffff" 40)" -gt 20 ] || fail "no percentage on the overlay"
[ "$(shot count "$E2E_WORK/loading1.png" 220 250 110 70 "#0f8a69" 40)" -gt 40 ] || fail "no loading ring"
cmp -s "$E2E_WORK/loading1.png" "$E2E_WORK/loading2.png" && fail "the loading progress did not move"
wait_for 15 grep -q "first picture" "$LUMORA_LOG" || fail "no picture while fetching"
fetched_all && fail "the file was complete before playback started; the test proves nothing"
xdotool mousemove 300 420; sleep 0.3; xdotool mousemove 300 430; sleep 0.3
screenshot partial
light=$(bar "$E2E_WORK/partial.png" "#cccccc"); dark=$(bar "$E2E_WORK/partial.png" "#555555")
[ "$light" -gt 20 ] && [ "$dark" -gt 100 ] || fail "seek bar: fetched $light, not fetched $dark pixels"
jumps=$(grep -c "jump to" "$LUMORA_LOG" || true)
click_at 880 551
sleep 0.5
[ "$(grep -c "jump to" "$LUMORA_LOG" || true)" = "$jumps" ] || fail "a seek beyond the fetched part was taken"
wait_for 15 fetched_all || fail "fetch did not finish"
xdotool mousemove 300 420; sleep 0.3; xdotool mousemove 300 430; sleep 0.3
screenshot complete
[ "$(bar "$E2E_WORK/complete.png" "#555555")" -lt 20 ] || fail "seek bar not fully fetched"
same_file streaming
fetches >"$E2E_WORK/f1.txt"
read -r host bytes r f v status <"$E2E_WORK/f1.txt"
[ "$bytes $r $f $v $status" = "0 0 3 33 200" ] || fail "first request: $(head -1 "$E2E_WORK/f1.txt")"
case $host in 8|14) ;; *) fail "first request went to host $host" ;; esac
quit_player

# 2. Cut off three times (300 000 bytes each): requests resume at the byte count, the hosts
#    rotate, and the file is whole.
rm -f "$LOCAL"
: >"$LUMORA_LOG"
scenario '{"rules": [{"kind": "fetch", "times": 3, "truncate": 300000}]}'
start_lumora
open_video
wait_for 30 fetched_all || fail "fetch after cut-offs did not finish"
same_file "cut-offs"
fetches >"$E2E_WORK/f2.txt"
awk '{print $2, $3}' "$E2E_WORK/f2.txt" | tr '\n' ' ' | grep -qx "0 0 300000 1 600000 2 900000 3 " \
  || fail "requests after cut-offs: $(tr '\n' ';' <"$E2E_WORK/f2.txt")"
awk '{print $1}' "$E2E_WORK/f2.txt" | sort -n | tr '\n' ' ' | grep -Eqx "(8 14 9 15 |8 9 14 15 )" \
  || fail "hosts did not rotate over both names of both servers: $(awk '{print $1}' "$E2E_WORK/f2.txt" | tr '\n' ' ')"
quit_player

# 3. A 500 after 500 000 bytes: the file is emptied and fetched again from byte 0 with f=3.
#    The first byte of the file (the revision of a partial file) comes back as f otherwise.
head -c 200000 "$SRC" >"$LOCAL"
first=$(head -c 1 "$SRC" | od -An -tu1 | tr -d ' ')
: >"$LUMORA_LOG"
scenario '{"rules": [{"kind": "fetch", "nth": 1, "truncate": 300000}, {"kind": "fetch", "nth": 2, "status": 500}]}'
start_lumora
open_video
wait_for 30 fetched_all || fail "fetch after 500 did not finish"
same_file "500 restart"
fetches >"$E2E_WORK/f3.txt"
awk '{print $2, $4, $6}' "$E2E_WORK/f3.txt" | tr '\n' ';' | grep -qx "200000 $first 200;500000 $first 500;0 3 200;" \
  || fail "requests around the 500: $(tr '\n' ';' <"$E2E_WORK/f3.txt")"
quit_player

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
xdotool mousemove 620 147; sleep 0.2; xdotool click 1
wait_for 10 grep -q "error shown 581" "$LUMORA_LOG" || fail "no 581"
[ "$(stat -c %s "$LOCAL")" = 0 ] || fail "bytes written from a refusal"
quit_player

# 6. A small disk (tmpfs of 5 MiB): with 1.5 MiB free and 2.8 MB missing the item ends with
#    code 14 and the 700 000 bytes stored stay; with the space freed, a disk filling up
#    during the fetch ends it with code 13, and what was stored is still the publisher's.
DISK="$E2E_WORK/disk"
mkdir -p "$DISK"
mount -t tmpfs -o size=5m tmpfs "$DISK" || fail "cannot mount a tmpfs"
e2e_umount() { umount "$DISK" 2>/dev/null || umount -l "$DISK" 2>/dev/null || true; }
trap 'e2e_umount; e2e_cleanup' EXIT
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
xdotool mousemove 620 147; sleep 0.2; xdotool click 1
wait_for 10 bash -c "[ \$(stat -c %s '$LOCAL') -gt 800000 ]" || fail "fetch did not start"
dd if=/dev/zero of="$DISK/filler" bs=64k status=none 2>/dev/null || true
wait_for 15 grep -q "error shown 13" "$LUMORA_LOG" || fail "no code 13 when the disk filled up"
n=$(stat -c %s "$LOCAL")
[ "$n" -gt 700000 ] && [ "$n" -lt "$SIZE" ] || fail "local file of $n bytes after the write failure"
cmp -s "$LOCAL" <(head -c "$n" "$SRC") || fail "the stored part is not the publisher's after the write failure"
rm -f "$DISK/filler"
: >"$LUMORA_LOG"
scenario '{}'
xdotool mousemove 620 147; sleep 0.2; xdotool click 1
wait_for 20 fetched_all || fail "fetch after freeing the disk did not finish"
grep "fetch request" "$LUMORA_LOG" | head -1 | grep -q "bytes=$n&" || fail "did not resume at $n"
same_file "full disk"
quit_player
echo PASS
