#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lumora need.
# apt-get runs only when something is missing.
#   scripts/deps.sh          what building, running and testing need
#   scripts/deps.sh bench    also the yardsticks of the benchmarks (mpv, for
#                            bench/playback/compare_player.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev qtmultimedia5-dev
  libqt5multimedia5-plugins libqt5sql5-sqlite libsqlite3-dev qt5-image-formats-plugins
  libavcodec-dev libavformat-dev libavfilter-dev libswresample-dev libswscale-dev libavutil-dev libzimg-dev
  python3 python3-fonttools fonts-noto-core fonts-noto-ui-core fonts-roboto-unhinted
  ffmpeg sqlite3 xvfb xauth x11-utils xdotool imagemagick pulseaudio pulseaudio-utils sox openssl curl
  nginx at-spi2-core python3-pyatspi dbus
  tesseract-ocr tesseract-ocr-eng tesseract-ocr-fas
)
[ "${1:-}" != bench ] || packages+=(mpv)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
