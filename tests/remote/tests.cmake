plltuner_test(remote/tst_rigctl WINDOW)
