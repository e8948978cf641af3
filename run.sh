#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player on the demo library
# (scripts/run_demo.sh). Without a display it plays the demo on a private Xvfb server,
# saves screenshots in build/screenshots/ and exits.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
./scripts/build.sh
exec ./scripts/run_demo.sh "$@"
