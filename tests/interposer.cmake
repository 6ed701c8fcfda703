# SPDX-License-Identifier: GPL-3.0-or-later

# The ioctl interposer: an LD_PRELOAD library that lends a pseudo-terminal the
# modem-control lines and break of a serial port, records each call and can
# inject latency and failures (tst_serialdriver, bench_port).
if(NOT TARGET pll_ioctl_interposer)
    add_library(pll_ioctl_interposer SHARED ${CMAKE_CURRENT_LIST_DIR}/support/ioctl_interposer.c)
    target_include_directories(pll_ioctl_interposer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)
    target_link_libraries(pll_ioctl_interposer PRIVATE ${CMAKE_DL_LIBS})
    target_compile_options(pll_ioctl_interposer PRIVATE -Wall -Wextra -fno-sanitize=all)
    target_link_options(pll_ioctl_interposer PRIVATE -fno-sanitize=all)
endif()

foreach(test tst_serialdriver tst_portmenu tst_adaptercheck tst_scan)
    if(TARGET ${test})
        add_dependencies(${test} pll_ioctl_interposer)
        # A sanitizer runtime wants to come first; the interposer only forwards.
        set_tests_properties(${test} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;LD_PRELOAD=$<TARGET_FILE:pll_ioctl_interposer>")
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                     "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
    endif()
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

# The full-disk interposer: an LD_PRELOAD library that makes one folder a
# small file system with a given number of bytes free (tst_safefile,
# tst_settingsfile, tst_vcdtrace, tst_fulldisk). tst_fulldisk drives a
# serial port as well, so it gets both interposers.
if(NOT TARGET pll_full_disk)
    add_library(pll_full_disk SHARED ${CMAKE_CURRENT_LIST_DIR}/support/full_disk_interposer.c)
    target_include_directories(pll_full_disk PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)
    target_link_libraries(pll_full_disk PRIVATE ${CMAKE_DL_LIBS})
    target_compile_options(pll_full_disk PRIVATE -Wall -Wextra -fno-sanitize=all)
    target_link_options(pll_full_disk PRIVATE -fno-sanitize=all)
endif()

foreach(test tst_safefile tst_settingsfile tst_vcdtrace tst_fulldisk)
    if(TARGET ${test})
        add_dependencies(${test} pll_full_disk)
        set(preload $<TARGET_FILE:pll_full_disk>)
        if(test STREQUAL "tst_fulldisk")
            add_dependencies(${test} pll_ioctl_interposer)
            set(preload "$<TARGET_FILE:pll_ioctl_interposer>:$<TARGET_FILE:pll_full_disk>")
        endif()
        set_tests_properties(${test} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;LD_PRELOAD=${preload}")
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                     "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
    endif()
endforeach()
