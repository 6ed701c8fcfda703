plltuner_test(core/tst_checked LOGIC)
plltuner_test(core/tst_handlerentry LOGIC)
