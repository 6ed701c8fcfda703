plltuner_test(remote/tst_rigctl WINDOW)
plltuner_test(remote/tst_rigctlsession LOGIC)
