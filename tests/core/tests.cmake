plltuner_test(core/tst_checked LOGIC)
