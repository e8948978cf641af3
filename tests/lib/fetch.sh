# Shared set-up of the fetch tests (tests/e2e/test_fetch*.sh), sourced after tests/lib/e2e.sh:
# a packed 24 s video of some 3 MB served by the simulator from servers 4 and 7, imported
# without its file, and the helpers that open it, read the fetch requests and compare files.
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

# scenario JSON: puts the scenario in force and clears the request log.
scenario() { sim_ctl POST /scenario "$1" >/dev/null || fail "scenario refused: $1"; sim_ctl POST /requests/clear >/dev/null; }
fetches() { sim_ctl GET "/requests?kind=fetch" | python3 -c "
import json, sys
for r in json.load(sys.stdin)['requests']:
    p = r['parsed']
    print(p.get('host_number'), p.get('bytes'), p.get('r'), p.get('f'), p.get('v'), r['status'])"; }
quit_player() {
  xdotool mousemove 520 30; sleep 0.3; xdotool click 1
  wait_for 10 bash -c "! kill -0 $LUMORA_PID 2>/dev/null" || fail "player did not quit"
}
fetched_all() { grep -q "fetch finished 200 0 at $SIZE" "$LUMORA_LOG"; }
same_file() { cmp -s "$SRC" "$LOCAL" || fail "$1: the fetched file differs from the publisher's"; }
# Seek bar band colours (fetched #CCC, not fetched #555) in the foot bar's row.
bar() { shot count "$1" 0 540 900 20 "$2" 8; }

