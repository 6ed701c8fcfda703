# SPDX-License-Identifier: GPL-3.0-or-later

# bench_channellist: the list buttons on the real clock, and the parser alone.
add_executable(bench_channellist EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_channellist.cpp)
target_link_libraries(bench_channellist PRIVATE plltuner_window)
target_compile_options(bench_channellist PRIVATE -Wall -Wextra)
set_target_properties(bench_channellist PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks bench_channellist)
