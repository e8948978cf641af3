#!/usr/bin/env bash
# Makes the standard shapes of synthetic test media with make_media (tests/lib/media.sh) and
# packs them with lumora-tarn.
#
#   make_media.sh OUTDIR [SHAPE...]
#
# Shapes (default: av audio short long):
#   av     10 s, H.264 320x240 at 25 fps with an IDR picture every 2 s, AAC stereo   -> av.mp4,    av.tarn
#   audio  10 s, AAC stereo only                                                     -> audio.m4a, audio.tarn
#   short  1 s of video and audio, under 100 packets, in Matroska                    -> short.mkv, short.tarn
#   long   5 min, H.264 160x120, AAC stereo                                          -> long.mp4,  long.tarn
# Each has a 440 Hz tone on the left channel and a 660 Hz tone on the right.
#
# The tool is $LUMORA_TARN, else $LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn, else lumora-tarn on PATH.
set -euo pipefail
source "$(dirname "$0")/../lib/media.sh"

if [ $# -lt 1 ]; then
  echo "usage: $0 OUTDIR [av|audio|short|long ...]" >&2
  exit 2
fi
out=$1
shift
shapes=("$@")
[ ${#shapes[@]} -gt 0 ] || shapes=(av audio short long)

tool=${LUMORA_TARN:-}
if [ -z "$tool" ] && [ -n "${LUMORA_BINARY_DIR:-}" ]; then
  tool=$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn
fi
[ -n "$tool" ] || tool=$(command -v lumora-tarn || true)
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
  echo "$0: lumora-tarn not found; set LUMORA_TARN or LUMORA_BINARY_DIR" >&2
  exit 2
fi
export LUMORA_TARN=$tool
mkdir -p "$out"

for shape in "${shapes[@]}"; do
  case $shape in
    av)    make_media "$out/av.mp4" --seconds 10 --tone 440/660 --pack ;;
    audio) make_media "$out/audio.m4a" --seconds 10 --tone 440/660 --audio-only --pack ;;
    short) make_media "$out/short.mkv" --seconds 1 --tone 440/660 --size 160x120 --pack ;;
    long)  make_media "$out/long.mp4" --seconds 300 --tone 440/660 --size 160x120 --pack ;;
    *) echo "$0: unknown shape $shape" >&2; exit 2 ;;
  esac
done
