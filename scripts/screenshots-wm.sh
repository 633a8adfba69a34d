#!/usr/bin/env bash
# The screenshot tour under a real window manager (openbox on Xvfb), where maximising and
# resizing go through the window manager as on a desktop: writes the PNGs to build/screenshots-wm/
# (see 08c-maximised, 08d-restored, 08e-taller-by-37), and fails where the window grew more
# than its content needs (the "height" lines). Not a CTest test: it needs a display server and a
# window manager and takes about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default >/dev/null
out="${1:-build/screenshots-wm}"
rm -rf "$out"
mkdir -p "$out"

# A free display number.
display=60
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# A panel or alert left waiting for an answer would hold the tour for ever.
timeout 300 build/default/tests/ui/vorlan_screenshots "$out"
