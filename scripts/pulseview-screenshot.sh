#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Takes the README's two PulseView pictures of a SendTuning decoded by the
# saa1057 and lm7001 decoders: the program runs on a simulated bus with
# --trace, Hamlib's rigctl tunes it to 1500 kHz (SAA1057 selected, the design
# settings), and PulseView opens the trace with data/plltuner-trace.pvs, once
# zoomed on the SAA1057 words and once on the LM7001 frame.
#   scripts/pulseview-screenshot.sh [build-dir] [out-dir]
# Needs pulseview, xvfb-run (xvfb), xdotool, import (imagemagick) and rigctl
# (libhamlib-utils); none of them is needed by the build or the tests.
set -euo pipefail
build=${1:-build}
out=$(realpath -m "${2:-docs}")
src=$(cd "$(dirname "$0")/.." && pwd)
program="$build/plltuner"
[[ -x $program ]] || { echo "no program at $program: build first" >&2; exit 1; }
port=${RIGCTL_PORT:-4599}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The trace: started with the program, the tuning about two seconds later.
QT_QPA_PLATFORM=offscreen "$program" --simulate --trace "$work/tuning.vcd" --rigctl "$port" \
    >"$work/program.log" 2>&1 &
pid=$!
sleep 2
rigctl -m 2 -r "127.0.0.1:$port" F 1500000
sleep 4 # SAA1057 words at 1 ms per wait, the LM7001 frame at 20 ms
kill "$pid"
wait "$pid" 2>/dev/null || true

# Where DLEN rises: word B, word A, the LM7001 frame (microseconds).
mapfile -t rises < <(awk '/^#/ { t = substr($0, 2) } $0 == "1l" { print t }' "$work/tuning.vcd")
[[ ${#rises[@]} -ge 3 ]] || { echo "no SendTuning in the trace" >&2; exit 1; }

# shot NAME SKIP_US SCALE: the view starts SKIP_US into the trace (the VCD
# reader's skip option), SCALE seconds per pixel.
shot() {
    local name=$1 skip=$2 scale=$3
    sed 's/^decode_signals=2$/decode_signals=2\nviews=1/' "$src/data/plltuner-trace.pvs" >"$work/view.pvs"
    printf '\n[view0]\nscale=%s\n' "$scale" >>"$work/view.pvs"
    rm -rf "$work/home" && mkdir "$work/home"
    xvfb-run --auto-servernum --server-args="-screen 0 2560x540x24" bash -c '
        work=$1; skip=$2; png=$3; src=$4
        export HOME=$work/home SIGROKDECODE_DIR=$src/sigrok PYTHONDONTWRITEBYTECODE=1
        pulseview -c -i "$work/tuning.vcd" -I "vcd:skip=$skip" -s "$work/view.pvs" \
            >"$work/pulseview.log" 2>&1 &
        pv=$!
        # No window manager on the virtual display: size the window by hand.
        sleep 4
        xdotool search --sync --pid "$pv" --name PulseView | while read -r w; do
            xdotool windowmove "$w" 0 0 windowsize "$w" 2560 540
        done
        sleep 6
        import -window root "$png"
        kill "$pv"
        wait "$pv" 2>/dev/null || true
    ' shot "$work" "$skip" "$out/$name" "$src"
    echo "$out/$name"
}
shot sigrok-saa1057.png $((rises[0] - 7000)) 0.000048
shot sigrok-lm7001.png $((rises[2] - 1000)) 0.00096
