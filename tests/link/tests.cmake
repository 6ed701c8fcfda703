# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(link/tst_bus LOGIC)
