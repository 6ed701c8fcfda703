#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default
# 60), from the seeds in fuzz/corpus/<name> into a working corpus in the
# build folder. Needs clang and libclang-rt-dev (Debian: clang-14,
# libclang-rt-14-dev). Stops at the first fault; the input is kept in
# <build>/found/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S fuzz -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "${JOBS:-2}"
mkdir -p "$BUILD/found"
rm -f "$BUILD"/found/*
for name in channellist strtoint; do
    mkdir -p "$BUILD/corpus/$name"
    echo "== fuzz_$name for ${SECONDS_EACH} s"
    ASAN_OPTIONS=malloc_context_size=0 "$BUILD/fuzz_$name" -max_total_time="$SECONDS_EACH" \
        -max_len=512 -print_final_stats=1 -artifact_prefix="$BUILD/found/" \
        "$BUILD/corpus/$name" "fuzz/corpus/$name" 2>&1 | grep -E '^(Done|stat::number_of_executed_units|==|SUMMARY)|ERROR' || true
    if ls "$BUILD"/found/crash-* "$BUILD"/found/leak-* "$BUILD"/found/timeout-* >/dev/null 2>&1; then
        echo "fuzz_$name: fault found, input kept in $BUILD/found/" >&2
        exit 1
    fi
done
