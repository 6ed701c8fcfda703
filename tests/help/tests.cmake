plltuner_test(help/tst_help WINDOW)
