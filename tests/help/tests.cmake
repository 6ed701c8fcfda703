# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(help/tst_help WINDOW)
