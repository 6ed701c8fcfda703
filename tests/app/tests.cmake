# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(app/tst_application WINDOW)
plltuner_test(app/tst_boundedboxes WINDOW)
plltuner_test(app/tst_hostile WINDOW)
plltuner_test(app/tst_liveframes WINDOW)
plltuner_test(app/tst_mainwindow WINDOW)
plltuner_test(app/tst_keyboard WINDOW)
plltuner_test(app/tst_language WINDOW)
plltuner_test(app/tst_accessibility WINDOW)
plltuner_test(app/tst_scaling WINDOW)
plltuner_test(app/tst_monkey WINDOW)
plltuner_test(app/tst_monitorplace WINDOW)
plltuner_test(app/tst_recordedscript WINDOW)
plltuner_test(app/tst_scan WINDOW)
plltuner_test(app/tst_widgets WINDOW)
plltuner_test(app/tst_busycursor WINDOW)
# The busy cursor once more on a real X server, where the cursor is the
# window system's.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
    add_test(NAME tst_busycursor_xvfb
             COMMAND ${XVFB_RUN} -a env QT_QPA_PLATFORM=xcb $<TARGET_FILE:tst_busycursor>)
    plltuner_full_leak_stacks(tst_busycursor_xvfb)
endif()
plltuner_test(app/tst_portmenu WINDOW)
plltuner_test(app/tst_startup WINDOW)
plltuner_test(app/tst_laststate WINDOW)
plltuner_test(app/tst_buslisteners WINDOW)
# The windows as an X11 window manager sees them, on a real X server of
# 1024 x 768; the offscreen run skips.
plltuner_test(app/tst_x11window WINDOW)
find_library(XCB_LIBRARY xcb)
target_link_libraries(tst_x11window PRIVATE ${XCB_LIBRARY})
add_dependencies(tst_x11window plltuner)
target_compile_definitions(tst_x11window PRIVATE PLLTUNER_BINARY="$<TARGET_FILE:plltuner>")
if(XVFB_RUN)
    add_test(NAME tst_x11window_xvfb
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24"
                     env QT_QPA_PLATFORM=xcb $<TARGET_FILE:tst_x11window>)
    plltuner_full_leak_stacks(tst_x11window_xvfb)
endif()
plltuner_test(app/tst_fulldisk WINDOW)
# Two windows on one settings file, each a process of its own: a window
# driven from standard input, started twice.
add_executable(window_on_settings ${CMAKE_CURRENT_SOURCE_DIR}/app/window_on_settings.cpp)
plltuner_test_settings(window_on_settings WINDOW)
plltuner_test(app/tst_twowindows LOGIC)
add_dependencies(tst_twowindows window_on_settings)
target_compile_definitions(tst_twowindows PRIVATE
    WINDOW_ON_SETTINGS="$<TARGET_FILE:window_on_settings>")
# The window as a screen reader sees it: AT-SPI on an X server and a D-Bus
# session of the script's own, read with Debian's python3-pyatspi (the
# system Python, where Debian installs it). The script skips (77) without
# them.
find_program(PLLTUNER_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(PLLTUNER_SYSTEM_PYTHON)
    add_test(NAME atspi_window
             COMMAND ${PLLTUNER_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/app/atspi_window.py
                     $<TARGET_FILE:plltuner>)
    set_tests_properties(atspi_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
