plltuner_test(tuner/tst_bandtable LOGIC)
plltuner_test(tuner/tst_frames LOGIC)
plltuner_test(tuner/tst_refresh WINDOW)
plltuner_test(tuner/tst_synthbuttons WINDOW)
