# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the probe that includes a widget header with the logic library's
# settings and passes only if the compiler refuses it for that header.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target logic_widget_probe
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "a widget header compiled in the logic library")
endif()
if(NOT output MATCHES "QWidget: No such file")
    message(FATAL_ERROR "the probe failed for another reason:\n${output}")
endif()
message(STATUS "the logic library has no widget header on its path")
