# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the include check on a small tree that breaks each of its rules, and
# passes only when every fault is named and the allowed file is not.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE_DIR} -DLAYERS_DOC=${LAYERS_DOC}
                        -DQT_HEADERS=${QT_HEADERS} -P ${CHECK_SCRIPT}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "the include check passed a window include in tuner/:\n${output}")
endif()
foreach(expected
        "app/Form1.h\": app/ is not below tuner/"
        "remote/RigctlProtocol.h\": remote/ is not below tuner/"
        "<QWidget>: a window-system header"
        "<QtWidgets/QWidget>: a window-system header"
        "<QtGui>: a window-system header"
        "<qpainter.h>: a window-system header"
        "<QtNetwork/QTcpSocket>: a window-system header"
        "<QPrinter>: a window-system header")
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the include check did not report '${expected}':\n${output}")
    endif()
endforeach()
foreach(allowed "TunerState.h" "<QString>" "Fine.h")
    string(FIND "${output}" "${allowed}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the include check reported an allowed include '${allowed}':\n${output}")
    endif()
endforeach()
message(STATUS "the include check names every fault of the fixture")
