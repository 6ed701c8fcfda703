# SPDX-License-Identifier: GPL-3.0-or-later

# bench_startup: time from starting the program to its first refresh tick.
add_executable(bench_startup EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE plltuner_window)
target_compile_options(bench_startup PRIVATE -Wall -Wextra)
set_target_properties(bench_startup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks bench_startup)
