# SPDX-License-Identifier: GPL-3.0-or-later

# An LD_PRELOAD library of tests/support. It is built without the
# sanitizers: their runtime wants to come first, and the library only
# forwards what it does not stand in for.
function(plltuner_preload_library target source)
    if(NOT TARGET ${target})
        add_library(${target} SHARED ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/support/${source})
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/support)
        target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
        target_compile_options(${target} PRIVATE -Wall -Wextra -fno-sanitize=all)
        target_link_options(${target} PRIVATE -fno-sanitize=all)
    endif()
endfunction()

# plltuner_preload(<test> <library>...): the test runs with the libraries
# preloaded, in that order.
function(plltuner_preload test)
    if(NOT TARGET ${test})
        return()
    endif()
    set(preload "")
    foreach(library ${ARGN})
        add_dependencies(${test} ${library})
        list(APPEND preload "$<TARGET_FILE:${library}>")
    endforeach()
    list(JOIN preload ":" preload)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;LD_PRELOAD=${preload}")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
endfunction()

# The ioctl interposer: lends a pseudo-terminal the modem-control lines and
# break of a serial port, records each call and can inject latency and
# failures (tst_serialdriver, bench_port).
plltuner_preload_library(pll_ioctl_interposer ioctl_interposer.c)
foreach(test tst_serialdriver tst_portmenu tst_adaptercheck tst_scan)
    plltuner_preload(${test} pll_ioctl_interposer)
endforeach()

# tst_port, tst_adaptercheck and tst_vcdtrace also run the program itself
# for its command-line options, and tst_serialdriver as the first of two
# programs on one port.
foreach(test tst_port tst_serialdriver tst_adaptercheck tst_vcdtrace)
    if(TARGET ${test})
        add_dependencies(${test} plltuner)
        target_compile_definitions(${test} PRIVATE PLLTUNER_BINARY="$<TARGET_FILE:plltuner>")
    endif()
endforeach()

# The full-disk interposer: makes one folder a small file system with a
# given number of bytes free (tst_safefile, tst_settingsfile, tst_vcdtrace,
# tst_fulldisk). tst_fulldisk drives a serial port as well, so it gets both
# interposers.
plltuner_preload_library(pll_full_disk full_disk_interposer.c)
foreach(test tst_safefile tst_settingsfile tst_vcdtrace)
    plltuner_preload(${test} pll_full_disk)
endforeach()
plltuner_preload(tst_fulldisk pll_ioctl_interposer pll_full_disk)
