# SPDX-License-Identifier: GPL-3.0-or-later

# The print tests run against a CUPS scheduler of their own
# (scripts/private-cupsd.sh): the fixture starts it before them and stops it
# after them, also when they fail, and fails when the system's printers or
# default destination are not what they were before.
set(private_cupsd_state ${CMAKE_CURRENT_BINARY_DIR}/private-cupsd.state)
add_test(NAME print_scheduler_start
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/private-cupsd.sh start ${private_cupsd_state})
add_test(NAME print_scheduler_stop
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/private-cupsd.sh stop ${private_cupsd_state})
set_tests_properties(print_scheduler_start PROPERTIES FIXTURES_SETUP private_cupsd)
set_tests_properties(print_scheduler_stop PROPERTIES FIXTURES_CLEANUP private_cupsd)

# tst_listing reads the scheduler's socket and queue from the state file.
set_tests_properties(tst_listing PROPERTIES
    FIXTURES_REQUIRED private_cupsd
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PLLTUNER_PRIVATE_CUPSD=${private_cupsd_state}")
# The "no printer" case of the listing test: the same program with CUPS
# pointed at a socket where no scheduler answers, so Qt finds no queue.
add_test(NAME tst_listing_noprinter COMMAND tst_listing noPrinterShowsError printToFileChosenInSetup)
set_tests_properties(tst_listing_noprinter PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CUPS_SERVER=/nonexistent/plltuner-no-cups.sock")
plltuner_full_leak_stacks(tst_listing_noprinter)
# The print's font size once more on a screen of 120 dpi, where the
# listing's 11 pixels are 6.6 points. It prints to a file; no scheduler
# answers it either.
add_test(NAME tst_listing_120dpi COMMAND tst_listing printIsEightPointsWhateverTheScreen)
set_tests_properties(tst_listing_120dpi PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0;QT_FONT_DPI=120;CUPS_SERVER=/nonexistent/plltuner-no-cups.sock")
plltuner_full_leak_stacks(tst_listing_120dpi)
