# SPDX-License-Identifier: GPL-3.0-or-later

# The manual page against the program's --help: the test runs the program.
plltuner_test(docs/tst_manpage LOGIC)
add_dependencies(tst_manpage plltuner)
target_compile_definitions(tst_manpage PRIVATE PLLTUNER_BINARY="$<TARGET_FILE:plltuner>")

# The wiring drawings: each SVG is what docs/wiring.py writes, each PNG was
# rendered from that SVG, and the metainfo gives every screenshot its file's
# size; then the same check on a copy with a fault of each kind.
add_test(NAME wiring_drawings_up_to_date
         COMMAND python3 ${CMAKE_SOURCE_DIR}/docs/wiring.py --check --root ${CMAKE_SOURCE_DIR})
add_test(NAME wiring_check_finds_faults
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/wiring-fixture
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/docs/wiring_fixture.cmake)
