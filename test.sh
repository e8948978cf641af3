#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (benchmarks excepted).
# Exits non-zero when anything fails.
#   ./test.sh                 the default run (build/)
#   ./test.sh --sanitize      unit, widget and fuzz-smoke tests built with the address and
#                             undefined-behaviour sanitizers (build-asan/)
#   ./test.sh --tsan          the playback, fetch and download end-to-end tests built with
#                             ThreadSanitizer (build-tsan/); fails on any report
# Further arguments go to ctest (for example -L unit, -R e2e_test_fetch).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  shift
  LUMORA_BUILD_DIR=build-asan LUMORA_CMAKE_ARGS="-DLUMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug" ./scripts/build.sh
  cd build-asan
  # Qt's plug-ins keep allocations until exit; leaks are not what this run looks for.
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  exec ctest --output-on-failure -L 'unit|widget|fuzz' -j "${LUMORA_TEST_JOBS:-2}" "$@"
fi
if [ "${1:-}" = "--tsan" ]; then
  shift
  LUMORA_BUILD_DIR=build-tsan LUMORA_CMAKE_ARGS="-DLUMORA_TSAN=ON" ./scripts/build.sh
  src=$PWD
  cd build-tsan
  # Every instrumented process writes its reports to a file of its own here. The tests often
  # kill the player, so the run fails on any file found afterwards, not on exit statuses.
  reports=$PWD/tsan-reports
  rm -rf "$reports"
  mkdir "$reports"
  # Only our own code is instrumented: what Qt, GLib, PulseAudio, FFmpeg or Mesa do inside
  # themselves is not tracked (ignore_noninstrumented_modules); tests/tsan.supp lists the rest.
  export TSAN_OPTIONS="log_path=$reports/tsan ignore_noninstrumented_modules=1 suppressions=$src/tests/tsan.supp"
  # ALSA's device listing opens and closes its plug-ins dozens of times, and under the sanitizer
  # each of those rescans every loaded library: half a minute per listing. The tests play
  # through PulseAudio, so ALSA gets an empty configuration here.
  export ALSA_CONFIG_PATH=$src/tests/tsan-alsa.conf
  # The instrumented player runs several times slower: the tests' waits are stretched.
  export LUMORA_E2E_SLOW=${LUMORA_E2E_SLOW:-4}
  status=0
  ctest --output-on-failure -j "${LUMORA_TEST_JOBS:-2}" \
    -R '^e2e_test_(playback|playback_errors|playback_more|fetch|fetch_failures|downloads|downloads_play)$' "$@" || status=$?
  found=("$reports"/tsan.*)
  if [ -e "${found[0]}" ]; then
    for f in "${found[@]}"; do echo "=== $f"; cat "$f"; done
    echo "ThreadSanitizer: ${#found[@]} report file(s) in $reports" >&2
    status=1
  fi
  exit "$status"
fi
./scripts/build.sh
cd build
ctest --output-on-failure -LE bench -j "${LUMORA_TEST_JOBS:-2}" "$@"
