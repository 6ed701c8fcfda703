# SPDX-License-Identifier: GPL-3.0-or-later

# The licence line at the top of every source, script and CMake file of the
# repository, and the check itself against a tree with a fault of each kind.
add_test(NAME sources_carry_licence_line
         COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/licence/check.cmake)
add_test(NAME licence_check_finds_faults
         COMMAND ${CMAKE_COMMAND} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/licence-fixture
                 -DCHECK_SCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/licence/check.cmake
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/licence/fixture.cmake)
