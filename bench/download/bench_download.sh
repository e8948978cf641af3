#!/usr/bin/env bash
# Fetches a 200 MB file of the simulator four ways, all through the same proxy over loopback:
# with the download worker of the real player (a night window set to the current hour), with
# the media fetcher and with the download worker each alone in a small driver (bench_fetch:
# the player's Downloader set up as the decoder sets it up, or its SDownloader handed the file
# as the queue hands it out), and with curl. BENCH_ROUNDS interleaved rounds (default 3);
# prints each round and then the medians: throughput (MB/s), CPU time per megabyte (ms/MB) and
# the ratios to curl.
#
# Time: the player's worker from its log's "download request" to "download finished"; the
# driver's and curl's from the start of the transfer to its end, as each process measures it
# (curl's includes starting the process). CPU: curl's whole process (user + system); the
# driver's whole process while it fetched; for the player, its worker thread ("download") and
# its network threads (Qt's HTTP threads, which read the sockets), whose run time the kernel
# keeps per thread (/proc/PID/task/*/schedstat), read once the file is complete. The course
# service's network thread is counted with them; it is nearly idle here.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
# BENCH_LUMORA, BENCH_FETCH: other builds of the player and of the driver (before and after).
LUMORA_BIN=${BENCH_LUMORA:-$LUMORA_BIN}
start_xvfb
SIZE=${BENCH_SIZE:-200000000}
ROUNDS=${BENCH_ROUNDS:-3}
FETCH=${BENCH_FETCH:-$LUMORA_BINARY_DIR/bench/download/bench_fetch}
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 M=b0b0b0b0b0b0b0b0b0b0b0b0
PKG="$E2E_WORK/pkg"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID
start_sim --courses "$PKG"
sim_ctl POST /scenario "{\"synthetic\": {\"$LID/$CID/$M.tarn\": $SIZE}}" >/dev/null
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null
FOLDER=$(sqlite3 "$DATA_DIR/tp5.db" "SELECT path FROM courses")
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
night_window 1 0
# The simulator makes a TLS certificate for each host the first time it is asked for (the
# openssl command line, a quarter of a second of CPU); the player's update check asks for the
# web host over HTTPS while the worker runs. Made here, before anything is timed.
curl -s -o /dev/null --proxy "$http_proxy" --cacert "$LUMORA_CA_FILE" "https://www.lumora.example/player/" || true

secs() { python3 -c "import sys; h,m,s=sys.argv[1].split(':'); print(int(h)*3600+int(m)*60+float(s))" "$1"; }
# threads_cpu PID NAME...: seconds the threads of PID with one of these names have run.
threads_cpu() {
  python3 - "$@" <<'EOF'
import os, sys
pid, names = sys.argv[1], sys.argv[2:]
total = 0
for tid in os.listdir("/proc/%s/task" % pid):
    try:
        with open("/proc/%s/task/%s/comm" % (pid, tid)) as f:
            name = f.read().strip()
        with open("/proc/%s/task/%s/schedstat" % (pid, tid)) as f:
            ns = int(f.read().split()[0])
    except OSError:
        continue
    if any(name.startswith(n) for n in names):
        total += ns
print("%.4f" % (total / 1e9))
EOF
}
# timed COMMAND...: runs it; prints "wall-seconds cpu-seconds" (its user + system time, as
# the shell's `time` reads them from the kernel when the command ends).
timed() {
  local TIMEFORMAT='%3R %3U %3S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || return 1
  awk '{printf "%.3f %.3f\n", $1, $2 + $3}' <<<"$t"
}
# figures NAME WALL CPU: "NAME: R MB/s, C ms/MB" and appends "R C" to $E2E_WORK/NAME.
figures() {
  python3 - "$@" "$SIZE" "$E2E_WORK/$1" <<'EOF'
import sys
name, wall, cpu, size, out = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
mb = size / 1e6
rate, per = mb / wall, cpu * 1000 / mb
print("  %s: %.1f MB/s, %.3f ms CPU/MB" % (name, rate, per))
with open(out, "a") as f:
    f.write("%f %f\n" % (rate, per))
EOF
}

for round in $(seq "$ROUNDS"); do
  echo "round $round (load average $(cut -d' ' -f1 /proc/loadavg))"
  # The download worker of the player, started afresh with one queued file.
  rm -f "$FOLDER/$M.tarn"
  sql "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$M', 0, $SIZE, 'big')"
  export LUMORA_LOG="$E2E_WORK/lumora-$round.log"
  start_lumora
  # Polled every half second with one grep: a poll costs CPU that the player's threads
  # would otherwise have, and the times come from the log.
  for _ in $(seq 600); do grep -q "download ended" "$LUMORA_LOG" 2>/dev/null && break; sleep 0.5; done
  wait_for 10 bash -c "[ \$(sqlite3 '$DATA_DIR/tp5.db' 'SELECT count(*) FROM downloads') = 0 ]" || fail "download did not finish"
  cpu=$(threads_cpu "$LUMORA_PID" download QNetworkAccessM)
  stop_player
  forget_pid "$LUMORA_PID"
  t0=$(grep -m1 "download request" "$LUMORA_LOG" | cut -c12-23)
  t1=$(grep -m1 "download finished" "$LUMORA_LOG" | cut -c12-23)
  [ "$(stat -c %s "$FOLDER/$M.tarn")" = "$SIZE" ] || fail "the worker's file has the wrong size"
  figures worker "$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$(secs "$t0")" "$(secs "$t1")")" "$cpu"

  # The media fetcher, on its own thread in a small driver.
  rm -f "$E2E_WORK/fetch.bin"
  out=$("$FETCH" fetcher "/$LID/$CID/$M.tarn" "$SIZE" "$E2E_WORK/fetch.bin") || fail "the media fetcher failed: $out"
  figures fetcher "$(awk '{print $5}' <<<"$out")" "$(awk '{print $8}' <<<"$out")"
  cmp -s "$E2E_WORK/fetch.bin" "$FOLDER/$M.tarn" || fail "the media fetcher and the worker fetched different bytes"
  # The download worker alone, in the same driver.
  out=$("$FETCH" worker "/$LID/$CID/$M.tarn" "$SIZE" "$E2E_WORK/fetch.bin") || fail "the worker (alone) failed: $out"
  figures alone "$(awk '{print $5}' <<<"$out")" "$(awk '{print $8}' <<<"$out")"

  # curl through the same proxy.
  rm -f "$E2E_WORK/curl.bin"
  read -r wall cpu < <(timed curl -s --proxy "$http_proxy" -o "$E2E_WORK/curl.bin" \
    "http://dl0.cdn.lumora.example/$LID/$CID/$M.tarn?r=0&f=3&v=33&bytes=0")
  figures curl "$wall" "$cpu"
  cmp -s "$E2E_WORK/curl.bin" "$FOLDER/$M.tarn" || fail "curl and the worker fetched different bytes"
  cmp -s "$E2E_WORK/curl.bin" "$E2E_WORK/fetch.bin" || fail "curl and the worker (alone) fetched different bytes"
done

python3 - "$E2E_WORK" "$SIZE" "$ROUNDS" <<'EOF'
import statistics, sys
work, size, rounds = sys.argv[1], int(sys.argv[2]), sys.argv[3]
med = {}
names = {"worker": "download worker, in the player", "alone": "download worker, alone", "fetcher": "media fetcher, alone"}
for name in ("worker", "alone", "fetcher", "curl"):
    rows = [tuple(map(float, l.split())) for l in open("%s/%s" % (work, name))]
    med[name] = (statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows))
c = med["curl"]
for name in ("worker", "alone", "fetcher"):
    m = med[name]
    print("%s: %.1f MB/s, %.3f ms CPU/MB; curl: %.1f MB/s, %.3f ms CPU/MB; ratio x%.2f "
          "(medians of %s rounds, %d bytes over loopback through the simulator)"
          % (names[name], m[0], m[1], c[0], c[1], m[0] / c[0], rounds, size))
EOF
