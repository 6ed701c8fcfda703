# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(chips/tst_decoders LOGIC)
