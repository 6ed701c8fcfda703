# The "no printer" case of the listing test: the same program with CUPS
# pointed at a socket where no scheduler answers, so Qt finds no queue.
add_test(NAME tst_listing_noprinter COMMAND tst_listing noPrinterShowsError printToFileChosenInSetup)
set_tests_properties(tst_listing_noprinter PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CUPS_SERVER=/nonexistent/plltuner-no-cups.sock")
# The printing test may install and start CUPS on a fresh machine.
set_tests_properties(tst_listing PROPERTIES TIMEOUT 900)
