# SPDX-License-Identifier: GPL-3.0-or-later

# The layers the build enforces: the logic library has no Qt GUI or Widgets
# include path, so a widget header does not compile there; and the logic
# tests link only the logic library, so a widget used there would not link.
add_library(logic_widget_probe OBJECT EXCLUDE_FROM_ALL layers/widget_in_logic.cpp)
target_link_libraries(logic_widget_probe PRIVATE plltuner_logic)
add_test(NAME logic_library_rejects_widgets
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/check.cmake)

# Every #include of src/ against the layer order of docs/architecture.md,
# and the check itself against a tree that breaks its rules.
# Qt's module folders lie side by side; QtCore's parent holds them all.
get_target_property(layer_core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
list(FILTER layer_core_dirs INCLUDE REGEX "/QtCore$")
get_filename_component(layer_qt_headers "${layer_core_dirs}" DIRECTORY)
set(layer_check_args
    -DLAYERS_DOC=${CMAKE_SOURCE_DIR}/docs/architecture.md
    -DQT_HEADERS=${layer_qt_headers})
add_test(NAME includes_keep_layer_order
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src ${layer_check_args}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/includes.cmake)
add_test(NAME include_check_finds_faults
         COMMAND ${CMAKE_COMMAND} -DFIXTURE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/layers/fixture/src
                 ${layer_check_args}
                 -DCHECK_SCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/layers/includes.cmake
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/fixture.cmake)
