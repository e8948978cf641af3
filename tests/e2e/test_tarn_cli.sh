#!/usr/bin/env bash
# The lumora-tarn command-line contract: exit statuses, one-line messages, help, refusals.
set -uo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
tool=$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect STATUS STDERR_LINES ARGS...: runs the tool and checks its exit status and the number of
# lines on standard error (-1: not checked).
expect() {
  local want=$1 lines=$2
  shift 2
  "$tool" "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  local n
  n=$(wc -l < "$tmp/err")
  if [ "$got" != "$want" ] || { [ "$lines" -ge 0 ] && [ "$n" != "$lines" ]; }; then
    echo "FAIL: lumora-tarn $* -> status $got (want $want), $n stderr lines (want $lines)" >&2
    sed 's/^/  stderr: /' "$tmp/err" >&2
    failures=$((failures + 1))
  fi
}

source "$LUMORA_SOURCE_DIR/tests/lib/media.sh"
make_media "$tmp/a.m4a" --seconds 1 --audio-only
make_media "$tmp/pcm.mkv" --seconds 1 --audio-only --audio-codec pcm
make_media "$tmp/plain.wav" --seconds 1 --audio-only --audio-codec pcm
make_media "$tmp/mpeg4.mp4" --seconds 1 --size 64x48 --fps 10 --video-codec mpeg4
"$tool" pack "$tmp/a.m4a" "$tmp/a.tarn" || { echo "FAIL: pack" >&2; exit 1; }
size=$(stat -c %s "$tmp/a.tarn")
offset=$("$tool" info "$tmp/a.tarn" | python3 -c 'import json,sys; print(json.load(sys.stdin)["data_offset"])')
head -c $((offset - 3)) "$tmp/a.tarn" > "$tmp/cut-index.tarn"
head -c $((offset + (size - offset) / 2)) "$tmp/a.tarn" > "$tmp/cut-data.tarn"
printf 'mp4s' > "$tmp/magic-only.tarn"
: > "$tmp/empty.bin"

# Usage: status 2.
expect 2 1
expect 2 1 frobnicate
expect 2 1 info
expect 2 1 info "$tmp/a.tarn" extra
expect 2 1 info --bogus "$tmp/a.tarn"
expect 2 1 seek "$tmp/a.tarn" --flags 0
expect 2 1 seek "$tmp/a.tarn" --target-us 5 --flags 2
expect 2 1 seek "$tmp/a.tarn" --target-us x --flags 0
expect 2 1 seek "$tmp/a.tarn" --target-us 5 --flags 0 --next 100000
expect 2 1 seek "$tmp/a.tarn" --target-us 5 --flags
expect 2 1 pack "$tmp/a.m4a"

# Help: status 0, text on standard output.
for cmd in "" info packets seek pack decode; do
  expect 0 0 $cmd --help
  grep -q '^Usage: lumora-tarn' "$tmp/out" || { echo "FAIL: no usage text for '$cmd --help'" >&2; failures=$((failures + 1)); }
done

# Bad input: status 1, one line.
for cmd in info packets decode; do
  expect 1 1 $cmd "$tmp/missing.tarn"
  expect 1 1 $cmd "$tmp/magic-only.tarn"
  expect 1 1 $cmd "$tmp/cut-index.tarn"
done
expect 1 1 info "$tmp/a.m4a"
expect 1 1 seek "$tmp/cut-index.tarn" --target-us 0 --flags 0
expect 1 1 packets "$tmp/cut-data.tarn"
expect 1 1 decode "$tmp/cut-data.tarn"
expect 1 1 decode "$tmp/empty.bin"
expect 1 1 pack "$tmp/pcm.mkv" "$tmp/x.tarn"
grep -q 'AAC' "$tmp/err" || { echo "FAIL: pcm refusal does not name AAC" >&2; failures=$((failures + 1)); }
expect 1 1 pack "$tmp/mpeg4.mp4" "$tmp/x.tarn"
grep -q 'H.264' "$tmp/err" || { echo "FAIL: mpeg4 refusal does not name H.264" >&2; failures=$((failures + 1)); }
expect 1 1 pack "$tmp/plain.wav" "$tmp/x.tarn"
expect 1 1 pack "$tmp/missing.mp4" "$tmp/x.tarn"
[ ! -e "$tmp/x.tarn" ] || { echo "FAIL: a refused pack left its output" >&2; failures=$((failures + 1)); }
ls "$tmp"/*.spool >/dev/null 2>&1 && { echo "FAIL: a spool file was left behind" >&2; failures=$((failures + 1)); }

# Seek answers: a packet number, or eof past the end; --next is where the reader stands.
expect 0 0 seek "$tmp/a.tarn" --target-us 0 --flags 0
[ "$(cat "$tmp/out")" = 0 ] || { echo "FAIL: seek to 0 gave $(cat "$tmp/out")" >&2; failures=$((failures + 1)); }
expect 0 0 seek "$tmp/a.tarn" --target-us 99000000 --flags 1 --next 3
[ "$(cat "$tmp/out")" = eof ] || { echo "FAIL: seek past the end gave $(cat "$tmp/out")" >&2; failures=$((failures + 1)); }

# Listing of a good file: one line per stored packet, seven decimal fields each.
expect 0 0 packets "$tmp/a.tarn"
packets=$("$tool" info "$tmp/a.tarn" | python3 -c 'import json,sys; print(json.load(sys.stdin)["packets"])')
[ "$(wc -l < "$tmp/out")" = "$packets" ] || { echo "FAIL: packets line count" >&2; failures=$((failures + 1)); }
grep -qvE '^[0-9]+ [01] [0-3] [0-9]+ [0-9]+ [0-9]+ [01]$' "$tmp/out" && { echo "FAIL: packets line format" >&2; failures=$((failures + 1)); }

if [ "$failures" -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "cli contract ok"
