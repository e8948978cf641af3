#!/usr/bin/env bash
# Builds the caption-track fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer over our reader; Qt and FFmpeg from the system) into $LUMORA_BINARY_DIR/tests/fuzz,
# writes a few seed tracks and runs a short bounded campaign.
#
#   run_captions_smoke.sh [--build-only]
#
# FUZZ_SECONDS (default 20) bounds the run; CLANGXX names the compiler (default clang++).
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
src=$LUMORA_SOURCE_DIR
out=$LUMORA_BINARY_DIR/tests/fuzz
fuzzer=$out/captions_fuzzer
sources=("$src/tests/fuzz/captions_fuzzer.cpp" "$src/src/captions/captions.cpp")
mkdir -p "$out"

stale=0
[ -x "$fuzzer" ] || stale=1
for f in "${sources[@]}" "$src/src/captions/captions.h"; do
  [ "$f" -nt "$fuzzer" ] && stale=1
done
if [ "$stale" = 1 ]; then
  # shellcheck disable=SC2046
  "${CLANGXX:-clang++}" -std=c++17 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$src/src" $(pkg-config --cflags Qt5Core libavformat libavcodec libavutil) "${sources[@]}" \
    $(pkg-config --libs Qt5Core libavformat libavcodec libavutil) -o "$fuzzer.tmp"
  mv "$fuzzer.tmp" "$fuzzer"
fi
[ "${1:-}" = --build-only ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"
printf 'WEBVTT\n\nNOTE a note\n\n00:00.000 --> 00:02.000 line:80%% align:start\n<v Anna>Hello <b>there</b></v>\n\n00:01.500 --> 00:03.000\n<c.loud>Over</c> &amp; lap\n' \
  >"$work/seeds/a.vtt"
printf '\xef\xbb\xbfWEBVTT\r\n\r\n01:00:00.000 --> 01:00:01.000\r\nسلام <i>دنیا</i>\r\n' >"$work/seeds/b.vtt"
printf '1\r\n00:00:01,000 --> 00:00:02,500\r\n<font color="red">{\\i1}Eins{\\i0}</font>\r\n\r\n2\r\n00:00:03,000 --> 00:00:02,000\r\nbackwards\r\n' \
  >"$work/seeds/c.srt"
printf '1\n00:00:00,000 --> 00:00:09,000\nline one\nline two\n\n2\n-00:00:01,000 --> 00:00:01,000\nnegative\n' >"$work/seeds/d.srt"
cd "$work"
"$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$work/corpus" "$work/seeds"
