# SPDX-License-Identifier: GPL-3.0-or-later

# bench_rigctl: a burst of rigctl requests from six clients at the design's
# clock, a client that never reads, and a hundred connections at a low
# descriptor limit, the last two against the program itself.
add_executable(bench_rigctl EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_rigctl.cpp)
target_link_libraries(bench_rigctl PRIVATE plltuner_window)
target_compile_definitions(bench_rigctl PRIVATE PLLTUNER_PROGRAM="$<TARGET_FILE:plltuner>")
add_dependencies(bench_rigctl plltuner)
target_compile_options(bench_rigctl PRIVATE -Wall -Wextra)
set_target_properties(bench_rigctl PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks bench_rigctl)
