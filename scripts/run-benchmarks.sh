#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs every benchmark program that `make bench` built, in the order below, then
# prints the figures they reported as one table (Markdown, as the README shows
# it) with the machine it ran on.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
export PLLTUNER_BENCH_SUMMARY=$summary
failed=()
# The table's order: bus timing first, then the window, then the long runs;
# any benchmark not named here runs last.
order=(port frames refresh startup monkey monitor channellist rigctl)
benches=()
for name in "${order[@]}"; do
    benches+=("$build/bench/bench_$name")
done
for b in "$build"/bench/bench_*; do
    [[ " ${order[*]} " == *" ${b##*/bench_} "* ]] || benches+=("$b")
done
for b in "${benches[@]}"; do
    [[ -x $b && -f $b ]] || continue
    echo "== $(basename "$b")"
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$b" || failed+=("$(basename "$b")")
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
mem=$(awk '/^MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)
read -r load1 _ < /proc/loadavg
echo
echo "== Summary"
echo
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $mem, Linux $(uname -r); load average $load1 at the end; $(date -u +%Y-%m-%d)."
echo
echo "| measure | value | goal |"
echo "|---|---|---|"
while IFS=$'\t' read -r measure value goal; do
    echo "| $measure | $value | ${goal:--} |"
done < "$summary"
if ((${#failed[@]})); then
    echo
    echo "failed: ${failed[*]}"
    exit 1
fi
