# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(core/tst_checked LOGIC)
plltuner_test(core/tst_handlerentry LOGIC)
plltuner_test(core/tst_safefile LOGIC)
plltuner_test(core/tst_settingsfile LOGIC)
