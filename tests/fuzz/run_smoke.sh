#!/usr/bin/env bash
# Builds the packed-media fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into $LUMORA_BINARY_DIR/tests/fuzz, makes a seed corpus and runs a short bounded campaign.
#
#   run_smoke.sh [--build-only]
#
# FUZZ_SECONDS (default 20) bounds the run; CLANGXX names the compiler (default clang++). When
# lumora-tarn is built and ffmpeg is present, packed synthetic media join the seeds.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
src=$LUMORA_SOURCE_DIR
out=$LUMORA_BINARY_DIR/tests/fuzz
fuzzer=$out/tarn_fuzzer
container=$src/src/playback/container
sources=("$src/tests/fuzz/tarn_fuzzer.cpp" "$container/tarn_demux.cpp" "$container/tarn_source.cpp")
mkdir -p "$out"

stale=0
[ -x "$fuzzer" ] || stale=1
for f in "${sources[@]}" "$container"/tarn_demux.h "$container"/tarn_source.h "$container"/tarn_format.h; do
  [ "$f" -nt "$fuzzer" ] && stale=1
done
if [ "$stale" = 1 ]; then
  "${CLANGXX:-clang++}" -std=c++17 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$container" "${sources[@]}" -o "$fuzzer.tmp"
  mv "$fuzzer.tmp" "$fuzzer"
fi
[ "${1:-}" = --build-only ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
packed=()
tool=$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn
if [ -x "$tool" ] && command -v ffmpeg >/dev/null; then
  LUMORA_TARN=$tool "$src/tests/media/make_media.sh" "$work/media" short audio >/dev/null
  packed=("$work/media/short.tarn" "$work/media/audio.tarn")
fi
python3 "$src/tests/fuzz/make_seeds.py" "$work/seeds" "${packed[@]}"
mkdir "$work/corpus"
cd "$work"
"$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
  "$work/corpus" "$work/seeds"
