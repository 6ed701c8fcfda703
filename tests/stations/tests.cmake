# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(stations/tst_channellist WINDOW)
plltuner_test(stations/tst_listing WINDOW)
plltuner_test(stations/tst_memorybuttons WINDOW)
plltuner_test(stations/tst_bookmarks LOGIC)
plltuner_test(stations/tst_rememberedstate LOGIC)
# The command line's import and export, run as the program itself.
plltuner_test(stations/tst_stationtransfer LOGIC)
add_dependencies(tst_stationtransfer plltuner)
target_compile_definitions(tst_stationtransfer PRIVATE PLLTUNER_BINARY="$<TARGET_FILE:plltuner>")
plltuner_test(stations/tst_storestation WINDOW)
