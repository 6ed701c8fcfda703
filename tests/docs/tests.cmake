# SPDX-License-Identifier: GPL-3.0-or-later

# The manual page against the program's --help: the test runs the program.
plltuner_test(docs/tst_manpage LOGIC)
add_dependencies(tst_manpage plltuner)
target_compile_definitions(tst_manpage PRIVATE PLLTUNER_BINARY="$<TARGET_FILE:plltuner>")
