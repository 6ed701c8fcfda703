# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(controls/tst_tuning WINDOW)
plltuner_test(controls/tst_scanplan LOGIC)
