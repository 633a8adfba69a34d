#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default
if [ ! -x build/default/Vorlan/Vorlan ]; then
  echo "The Vorlan window is not built yet: the game engine and its tests are, the window is not."
  exit 0
fi
exec build/default/Vorlan/Vorlan
