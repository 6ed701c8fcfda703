plltuner_test(chips/tst_decoders LOGIC)
