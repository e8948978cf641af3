#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (benchmarks excepted).
# Exits non-zero when anything fails.
#   ./test.sh                 the default run (build/)
#   ./test.sh --sanitize      unit, widget and fuzz-smoke tests built with the address and
#                             undefined-behaviour sanitizers (build-asan/)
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
./scripts/build.sh
cd build
ctest --output-on-failure -LE bench -j "${LUMORA_TEST_JOBS:-2}" "$@"
