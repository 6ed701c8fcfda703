# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(app/tst_application WINDOW)
plltuner_test(app/tst_hostile WINDOW)
plltuner_test(app/tst_mainwindow WINDOW)
plltuner_test(app/tst_monkey WINDOW)
plltuner_test(app/tst_recordedscript WINDOW)
plltuner_test(app/tst_widgets WINDOW)
plltuner_test(app/tst_busycursor WINDOW)
# The busy cursor once more on a real X server, where the cursor is the
# window system's.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
    add_test(NAME tst_busycursor_xvfb
             COMMAND ${XVFB_RUN} -a env QT_QPA_PLATFORM=xcb $<TARGET_FILE:tst_busycursor>)
endif()
plltuner_test(app/tst_portmenu WINDOW)
plltuner_test(app/tst_startup WINDOW)
plltuner_test(app/tst_buslisteners WINDOW)
plltuner_test(app/tst_fulldisk WINDOW)
