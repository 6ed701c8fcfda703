# SPDX-License-Identifier: GPL-3.0-or-later

# bench_monkey: the long monkey run on the real window (tests/support/Monkey.h);
# it shares the test support library, so it exists only with the tests.
if(TARGET plltuner_testsupport)
    add_executable(bench_monkey EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_monkey.cpp)
    target_link_libraries(bench_monkey PRIVATE plltuner_testsupport)
    target_compile_options(bench_monkey PRIVATE -Wall -Wextra)
    set_target_properties(bench_monkey PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    add_dependencies(benchmarks bench_monkey)
endif()
