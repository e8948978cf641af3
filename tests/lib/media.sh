# The one maker of synthetic test media: make_media writes a file from the ffmpeg command line's
# generated sources (testsrc2 or smptebars pictures, sine tones) and packs it with lumora-tarn.
# Sourced by e2e.sh and tests/media/make_media.sh; defines only.

# make_media FILE [OPTION...]: the container follows FILE's name (.mp4, .m4a, .mkv, .wav).
#   --seconds S        length (10)
#   --tone HZ          a sine of HZ at 1/8 of full scale in both channels (440); HZ/HZ gives
#                      the left and the right channel a tone of their own at 0.4
#   --size WxH         picture size (320x240); --audio-only: no picture
#   --picture NAME     testsrc2 (moving pattern, the default) or smptebars (still colour bars)
#   --fps N            pictures per second (25); an IDR picture every 2 s, always
#   --bitrate KBIT     video bitrate held to KBIT (otherwise the encoder's quality choice)
#   --preset NAME      x264 preset (veryfast)
#   --video-codec C    h264 (the default) or mpeg4, which the packer refuses
#   --audio-codec C    aac (96 kbit/s, the default) or pcm, which the packer refuses
#   --pack             also packs it into FILE with .tarn in place of its extension, with
#                      $LUMORA_TARN, else $LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn
make_media() {
  local file=$1 seconds=10 tone=440 size=320x240 picture=testsrc2 fps=25 bitrate="" preset=veryfast
  local vcodec=h264 acodec=aac pack=0
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --seconds) seconds=$2; shift ;;
      --tone) tone=$2; shift ;;
      --size) size=$2; shift ;;
      --audio-only) size=none ;;
      --picture) picture=$2; shift ;;
      --fps) fps=$2; shift ;;
      --bitrate) bitrate=$2; shift ;;
      --preset) preset=$2; shift ;;
      --video-codec) vcodec=$2; shift ;;
      --audio-codec) acodec=$2; shift ;;
      --pack) pack=1 ;;
      *) echo "make_media: unknown option $1" >&2; return 2 ;;
    esac
    shift
  done
  local audio
  if [[ $tone == */* ]]; then
    audio="aevalsrc=sin(2*PI*${tone%/*}*t)*0.4|sin(2*PI*${tone#*/}*t)*0.4:s=44100:d=$seconds"
  else
    audio="sine=frequency=$tone:sample_rate=44100:duration=$seconds"
  fi
  local args=(-f lavfi -i "$audio")
  if [ "$size" != none ]; then
    args+=(-f lavfi -i "$picture=size=$size:rate=$fps:duration=$seconds")
    case $vcodec in
      h264) args+=(-c:v libx264 -preset "$preset" -pix_fmt yuv420p
                   -g $((2 * fps)) -keyint_min $((2 * fps)) -sc_threshold 0 -bf 2) ;;
      mpeg4) args+=(-c:v mpeg4) ;;
      *) echo "make_media: unknown video codec $vcodec" >&2; return 2 ;;
    esac
    [ -z "$bitrate" ] || args+=(-b:v "${bitrate}k" -maxrate "${bitrate}k" -bufsize "$((bitrate / 2))k")
  fi
  case $acodec in
    aac) args+=(-c:a aac -b:a 96k -ac 2) ;;
    pcm) args+=(-c:a pcm_s16le -ac 2) ;;
    *) echo "make_media: unknown audio codec $acodec" >&2; return 2 ;;
  esac
  ffmpeg -nostdin -hide_banner -loglevel error -y "${args[@]}" "$file" || return 1
  [ $pack = 1 ] || return 0
  local tool=${LUMORA_TARN:-$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn}
  "$tool" pack "$file" "${file%.*}.tarn" >/dev/null
}

# sound FILE: "FREQUENCY PEAK" of the last second of the left channel (zero crossings per second).
sound() {
  python3 - "$1" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1]); rate = w.getframerate()
data = w.readframes(w.getnframes())
left = struct.unpack('<%dh' % (len(data) // 2), data)[0::w.getnchannels()][-rate:]
# Frequency from the median distance between rising zero crossings, so that a short gap in
# the sound (an underrun on a loaded machine) does not change the figure.
ups = [i for i, (a, b) in enumerate(zip(left, left[1:])) if a < 0 <= b]
gaps = sorted(b - a for a, b in zip(ups, ups[1:]))
freq = round(rate / gaps[len(gaps) // 2]) if gaps else 0
print(freq, round(max(abs(x) for x in left) / 32768, 4))
PY
}
