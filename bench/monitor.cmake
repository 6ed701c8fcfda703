# SPDX-License-Identifier: GPL-3.0-or-later

# bench_monitor: frame timing with the bus monitor and the trace file on and off.
add_executable(bench_monitor EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_monitor.cpp)
target_link_libraries(bench_monitor PRIVATE plltuner_window)
target_compile_options(bench_monitor PRIVATE -Wall -Wextra)
set_target_properties(bench_monitor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks bench_monitor)
