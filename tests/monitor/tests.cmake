plltuner_test(monitor/tst_busmonitor WINDOW)
plltuner_test(monitor/tst_vcdtrace LOGIC)
