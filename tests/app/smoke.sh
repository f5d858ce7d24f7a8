#!/usr/bin/env bash
# Starts the real program on the X server in $DISPLAY and checks that its
# main window appears: titled "Vizmora Simulator", 800 x 600.
set -euo pipefail
program=$1
[ -n "${DISPLAY:-}" ] || { echo "no X server (DISPLAY is not set)"; exit 1; }

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vizmora Simulator$' | head -n 1)
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
echo "window $window: ${WIDTH}x${HEIGHT}"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ]
kill -0 "$pid"
