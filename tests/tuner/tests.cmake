# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(tuner/tst_bandtable LOGIC)
plltuner_test(tuner/tst_frames LOGIC)
plltuner_test(tuner/tst_refresh WINDOW)
plltuner_test(tuner/tst_synthbuttons WINDOW)
plltuner_test(tuner/tst_refreshlogic LOGIC)
plltuner_test(tuner/tst_tuningrange WINDOW)
