# The layers the build enforces: the logic library has no Qt GUI or Widgets
# include path, so a widget header does not compile there; and the logic
# tests link only the logic library, so a widget used there would not link.
add_library(logic_widget_probe OBJECT EXCLUDE_FROM_ALL layers/widget_in_logic.cpp)
target_link_libraries(logic_widget_probe PRIVATE plltuner_logic)
add_test(NAME logic_library_rejects_widgets
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/check.cmake)
