plltuner_test(sigrok/tst_sigrokdecoders LOGIC)
