#!/usr/bin/env bash
# Makes synthetic test media with the ffmpeg command line and packs them with lumora-tarn.
#
#   make_media.sh OUTDIR [SHAPE...]
#
# Shapes (default: av audio short long):
#   av     10 s, H.264 320x240 at 25 fps with an IDR picture every 2 s, AAC stereo   -> av.mp4,    av.tarn
#   audio  10 s, AAC stereo only                                                     -> audio.m4a, audio.tarn
#   short  1 s of video and audio, under 100 packets, in Matroska                    -> short.mkv, short.tarn
#   long   5 min, H.264 160x120, AAC stereo                                          -> long.mp4,  long.tarn
#
# The tool is $LUMORA_TARN, else $LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn, else lumora-tarn on PATH.
set -euo pipefail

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
mkdir -p "$out"

# seconds, picture size, container file
make() {
  local seconds=$1 size=$2 file=$3
  local video=()
  if [ "$size" != none ]; then
    video=(-f lavfi -i "testsrc2=size=$size:rate=25:duration=$seconds"
           -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 50 -keyint_min 50 -sc_threshold 0 -bf 2)
  fi
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "aevalsrc=sin(2*PI*440*t)*0.4|sin(2*PI*660*t)*0.4:s=44100:d=$seconds" \
    "${video[@]}" \
    -c:a aac -b:a 96k -ac 2 \
    "$out/$file"
}

for shape in "${shapes[@]}"; do
  case $shape in
    av)    make 10 320x240 av.mp4;   src=av.mp4 ;;
    audio) make 10 none audio.m4a;   src=audio.m4a ;;
    short) make 1 160x120 short.mkv; src=short.mkv ;;
    long)  make 300 160x120 long.mp4; src=long.mp4 ;;
    *) echo "$0: unknown shape $shape" >&2; exit 2 ;;
  esac
  "$tool" pack "$out/$src" "$out/$shape.tarn"
done
