// SPDX-License-Identifier: GPL-3.0-or-later

// One row of the table `make bench` prints at its end. Each benchmark adds the
// figures it measured; scripts/run-benchmarks.sh names the file in
// PLLTUNER_BENCH_SUMMARY and prints the rows of all benchmarks together.
// Without the variable (a benchmark run by hand) rows go nowhere.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

// measure: what was measured; goal: what it should be ("" when there is none).
// The value is printf-formatted.
inline void SummaryRow(const char *measure, const char *goal, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

inline void SummaryRow(const char *measure, const char *goal, const char *format, ...) {
    const char *path = std::getenv("PLLTUNER_BENCH_SUMMARY");
    if (path == nullptr || *path == '\0') {
        return;
    }
    char value[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(value, sizeof value, format, args);
    va_end(args);
    if (std::FILE *f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\t%s\t%s\n", measure, value, goal);
        std::fclose(f);
    }
}

// Peak resident set of this process so far (VmHWM), in bytes; 0 if unknown.
inline long long PeakResidentBytes() {
    long long kib = 0;
    if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmHWM: %lld kB", &kib) == 1) {
                break;
            }
        }
        std::fclose(f);
    }
    return kib * 1024;
}
