# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(remote/tst_rigctl WINDOW)
plltuner_test(remote/tst_rigctlsession LOGIC)
