# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(stations/tst_channellist WINDOW)
plltuner_test(stations/tst_listing WINDOW)
plltuner_test(stations/tst_memorybuttons WINDOW)
plltuner_test(stations/tst_bookmarks LOGIC)
plltuner_test(stations/tst_rememberedstate LOGIC)
