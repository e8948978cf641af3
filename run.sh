#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player.
# On a machine without a display the player runs on a private Xvfb server.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
./scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the player on a private Xvfb server (Ctrl-C ends it)."
  exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" ./build/src/lumora "$@"
fi
exec ./build/src/lumora "$@"
