#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (benchmarks excepted).
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
./scripts/build.sh
cd build
ctest --output-on-failure -LE bench -j "${LUMORA_TEST_JOBS:-2}" "$@"
