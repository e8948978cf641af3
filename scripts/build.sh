#!/usr/bin/env bash
# Configures and builds in build/ (or $LUMORA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${LUMORA_BUILD_DIR:-build}
generator=()
[ -f "$dir/CMakeCache.txt" ] || { command -v ninja >/dev/null && generator=(-G Ninja); }
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${LUMORA_CMAKE_ARGS:-}
cmake --build "$dir" -j "$(nproc)"
