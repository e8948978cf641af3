#!/usr/bin/env bash
# Fetches a 200 MB file of the simulator with the download worker of the real player, then
# the same bytes with curl through the same proxy, and prints both throughputs (MB/s).
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
SIZE=${BENCH_SIZE:-200000000}
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 M=b0b0b0b0b0b0b0b0b0b0b0b0
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID
start_sim --courses "$PKG"
sim_ctl POST /scenario "{\"synthetic\": {\"$LID/$CID/$M.tarn\": $SIZE}}" >/dev/null
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null
FOLDER=$(sqlite3 "$DATA_DIR/tp5.db" "SELECT path FROM courses")
sql "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$M', 0, $SIZE, 'big')"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
night_window 1 0
start_lumora
wait_for 300 bash -c "[ \$(sqlite3 '$DATA_DIR/tp5.db' 'SELECT count(*) FROM downloads') = 0 ]" || fail "download did not finish"
t0=$(grep -m1 "download request" "$LUMORA_LOG" | cut -c12-23)
t1=$(grep -m1 "download finished" "$LUMORA_LOG" | cut -c12-23)
[ "$(stat -c %s "$FOLDER/$M.tarn")" = "$SIZE" ] || fail "wrong size"
secs() { python3 -c "import sys; h,m,s=sys.argv[1].split(':'); print(int(h)*3600+int(m)*60+float(s))" "$1"; }
worker=$(python3 -c "import sys; print(round(int(sys.argv[1]) / (float(sys.argv[3]) - float(sys.argv[2])) / 1e6, 1))" \
  "$SIZE" "$(secs "$t0")" "$(secs "$t1")")
start=$(date +%s.%N)
curl -s --proxy "$http_proxy" -o "$E2E_WORK/curl.bin" \
  "http://dl0.cdn.lumora.example/$LID/$CID/$M.tarn?r=0&f=3&v=33&bytes=0"
end=$(date +%s.%N)
cmp -s "$E2E_WORK/curl.bin" "$FOLDER/$M.tarn" || fail "curl and the worker fetched different bytes"
curlrate=$(python3 -c "import sys; print(round(int(sys.argv[1]) / (float(sys.argv[3]) - float(sys.argv[2])) / 1e6, 1))" \
  "$SIZE" "$start" "$end")
ratio=$(python3 -c "import sys; print(round(float(sys.argv[1]) / float(sys.argv[2]), 2))" "$worker" "$curlrate")
echo "download worker: $worker MB/s; curl: $curlrate MB/s; ratio x$ratio ($SIZE bytes over loopback through the simulator)"
