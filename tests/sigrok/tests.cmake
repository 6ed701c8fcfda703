# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(sigrok/tst_sigrokdecoders LOGIC)
