# SPDX-License-Identifier: GPL-3.0-or-later

# bench_port: frame timing of the serial driver over a pty with the ioctl
# interposer, against QSerialPort's own setters with relative sleeps.
if(NOT TARGET pll_ioctl_interposer)
    include(${CMAKE_SOURCE_DIR}/tests/interposer.cmake)
endif()
add_executable(bench_port EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/bench_port.cpp)
target_link_libraries(bench_port PRIVATE plltuner_window ${CMAKE_DL_LIBS})
target_include_directories(bench_port PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(bench_port PRIVATE -Wall -Wextra)
target_compile_definitions(bench_port PRIVATE PLL_INTERPOSER_PATH="$<TARGET_FILE:pll_ioctl_interposer>")
set_target_properties(bench_port PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(bench_port pll_ioctl_interposer)
add_dependencies(benchmarks bench_port)
