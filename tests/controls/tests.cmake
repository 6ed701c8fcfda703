plltuner_test(controls/tst_tuning WINDOW)
