# The "no printer" case of the listing test: the same program with CUPS
# pointed at a socket where no scheduler answers, so Qt finds no queue.
add_test(NAME tst_listing_noprinter COMMAND tst_listing noPrinterShowsError printToFileChosenInSetup)
set_tests_properties(tst_listing_noprinter PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CUPS_SERVER=/nonexistent/plltuner-no-cups.sock")
# The print's font size once more on a screen of 120 dpi, where the
# listing's 11 pixels are 6.6 points.
add_test(NAME tst_listing_120dpi COMMAND tst_listing printIsEightPointsWhateverTheScreen)
set_tests_properties(tst_listing_120dpi PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0;QT_FONT_DPI=120")
# The printing test may install and start CUPS on a fresh machine.
set_tests_properties(tst_listing PROPERTIES TIMEOUT 900)
