# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(bus/tst_port LOGIC)
plltuner_test(bus/tst_wiring LOGIC)
plltuner_test(bus/tst_serialdriver WINDOW) # also through the real window
