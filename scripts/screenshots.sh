#!/usr/bin/env bash
# Builds the window and writes PNGs of it in its main situations to build/screenshots/
# (start, new game, mid-turn, long history, each alert, both factor panels, game over).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default >/dev/null
out="${1:-build/screenshots}"
rm -rf "$out"
xvfb-run -a -s "-screen 0 1600x1000x24" build/default/tests/ui/vorlan_screenshots "$out"
