# SPDX-License-Identifier: GPL-3.0-or-later

# bench_refresh: the cost of one refresh tick, idle and with every selector moved.
add_executable(bench_refresh EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_refresh.cpp)
target_link_libraries(bench_refresh PRIVATE plltuner_window)
target_compile_options(bench_refresh PRIVATE -Wall -Wextra)
set_target_properties(bench_refresh PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks bench_refresh)
