#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Takes a picture of the main window as it opens, on a virtual X display with
# the real xcb platform plugin, and saves it as a PNG.
#   scripts/screenshot.sh [build-dir] [out.png] [extra program options...]
# Needs xvfb-run (xvfb) and import (imagemagick).
# The virtual display has no window manager, so the window does not open
# maximised there but at its restored 812 x 426; to see the whole panel pass a
# window-system size, e.g. scripts/screenshot.sh build shot.png -qwindowgeometry 1024x768+0+0
set -euo pipefail
build=${1:-build}
out=${2:-screenshot.png}
shift $(( $# < 2 ? $# : 2 ))
program="$build/plltuner"
[[ -x $program ]] || { echo "no program at $program: build first" >&2; exit 1; }
out=$(realpath -m "$out")
settle=${SCREENSHOT_SETTLE:-2}
size=${SCREENSHOT_SIZE:-1024x768x24}

# The inner script runs on the virtual display: start the program on a
# simulated bus, give it time to open and run its first refresh ticks, grab
# the whole screen, then end the program.
xvfb-run --auto-servernum --server-args="-screen 0 $size" bash -c '
    program=$1; out=$2; settle=$3; shift 3
    QT_QPA_PLATFORM=xcb "$program" --simulate "$@" &
    pid=$!
    sleep "$settle"
    import -window root "$out"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' screenshot "$program" "$out" "$settle" "$@"
echo "$out"
