# SPDX-License-Identifier: GPL-3.0-or-later

# bench_frames: each sender on the real clock at the four clock settings.
add_executable(bench_frames EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_frames.cpp)
target_link_libraries(bench_frames PRIVATE plltuner_window)
target_compile_options(bench_frames PRIVATE -Wall -Wextra)
set_target_properties(bench_frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks bench_frames)
