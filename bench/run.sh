#!/usr/bin/env bash
# Builds what the benchmarks need and runs every one of them in one go, each with its
# comparison (the ffmpeg command line, curl) measured side by side in the same run; prints the
# figures and keeps them in BUILD/bench-results.txt.
#   bench/run.sh                      all benchmarks in build/
#   bench/run.sh -R bench_download    one (further arguments go to ctest)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${LUMORA_BUILD_DIR:-build}
./scripts/build.sh >/dev/null
out="$PWD/$dir/bench-results.txt"
cd "$dir"
{
  echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  ctest -L bench -V "$@" 2>&1 | sed -n 's/^[0-9]*: //p' | grep -vE '^(Test command|Working Directory|Environment variables|Test timeout| *[A-Z_]+=)'
} | tee "$out"
echo "figures kept in $out"
