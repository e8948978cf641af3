# Helpers of the fetch tests (tests/e2e/test_fetch*.sh, test_bad_replies.sh), sourced after
# tests/lib/e2e.sh; defines only. fetch_init sets the scene: a packed 24 s video of some 3 MB
# served by the simulator from servers 4 and 7, imported without its file. The others read the
# fetch requests, check the fetched file and measure the seek bar.

# fetch_init [OFF]: Xvfb, PulseAudio, the video (SRC, SIZE), its course (PKG, LID, CID, VID)
# on the simulator and in the library, its course folder (FOLDER) and the missing file's path
# (LOCAL). The course description states STATED = SIZE + OFF bytes for the video (OFF default
# 0; another value makes a stale description: the servers' file holds SIZE bytes).
fetch_init() {
  start_xvfb
  start_pulse
  # 24 s of moving test pattern at about 1 Mbit/s: some 3 MB.
  make_media "$E2E_WORK/v.mp4" --seconds 24 --tone 440 --bitrate 1000 --pack
  SRC="$E2E_WORK/v.tarn"
  SIZE=$(stat -c %s "$SRC")
  STATED=$((SIZE + ${1:-0}))
  LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
  PKG="$E2E_WORK/pkg"
  python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --video $VID="$SRC"
  # Servers 4 and 7 (mask 144): host numbers 8, 9 and 14, 15.
  python3 - "$PKG/course.json" "$STATED" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))
for d in c["data"]:
    if d["type"] == "vid":
        d["cdn"] = [144, 0]
        d["size"][0] = int(sys.argv[2])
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
}

# fetches: the fetch requests the simulator received, "host bytes r f v status" each.
fetches() { sim_ctl GET "/requests?kind=fetch" | python3 -c "
import json, sys
for r in json.load(sys.stdin)['requests']:
    p = r['parsed']
    print(p.get('host_number'), p.get('bytes'), p.get('r'), p.get('f'), p.get('v'), r['status'])"; }
# fetched_all: the log says the whole file arrived.
fetched_all() { grep -q "fetch finished 200 0 at $SIZE" "$LUMORA_LOG"; }
# same_file LABEL: the fetched file equals the publisher's.
same_file() { cmp -s "$SRC" "$LOCAL" || fail "$1: the fetched file differs from the publisher's"; }
# bar IMAGE COLOUR: pixels of a seek-bar band colour (fetched #CCC, not fetched #555) in the
# foot bar's row.
bar() { shot count "$1" 0 540 900 20 "$2" 8; }
