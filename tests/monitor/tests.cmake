# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(monitor/tst_busmonitor WINDOW)
plltuner_test(monitor/tst_vcdtrace LOGIC)
