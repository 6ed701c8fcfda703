# SPDX-License-Identifier: GPL-3.0-or-later

# Runs docs/wiring.py --check on a copy of the drawings and the metainfo,
# written afresh into WORK_DIR, with one fault of each kind: an SVG changed
# by hand, a PNG rendered from another drawing, a screenshot size that is not
# its file's. Passes only when the check fails naming exactly those.
cmake_minimum_required(VERSION 3.25)

set(metainfo data/io.github.plltuner.PllTuner.metainfo.xml.in)
file(REMOVE_RECURSE "${WORK_DIR}")
file(GLOB drawings "${SOURCE_DIR}/docs/*.svg" "${SOURCE_DIR}/docs/*.png")
file(COPY ${drawings} DESTINATION "${WORK_DIR}/docs")
file(COPY "${SOURCE_DIR}/${metainfo}" DESTINATION "${WORK_DIR}/data")

file(APPEND "${WORK_DIR}/docs/wiring-ttl.svg" "<!-- touched by hand -->\n")
file(COPY_FILE "${WORK_DIR}/docs/wiring-rs232.png" "${WORK_DIR}/docs/wiring-loopback.png")
file(READ "${WORK_DIR}/${metainfo}" text)
string(REPLACE [[width="760" height="720"]] [[width="761" height="720"]] changed "${text}")
if(changed STREQUAL text)
    message(FATAL_ERROR "the fixture found no 760x720 screenshot in ${metainfo} to change")
endif()
file(WRITE "${WORK_DIR}/${metainfo}" "${changed}")

execute_process(COMMAND python3 ${SOURCE_DIR}/docs/wiring.py --check --root ${WORK_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "the drawing check passed a copy with faults:\n${output}")
endif()
foreach(expected
        "docs/wiring-ttl.svg: not what docs/wiring.py writes"
        "docs/wiring-loopback.png: rendered from wiring-rs232.svg sha256="
        "${metainfo}: gives docs/wiring-loopback.png as 1180x690, the file is 1180x800"
        "${metainfo}: gives docs/window.png as 761x720, the file is 760x720")
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the drawing check did not say \"${expected}\":\n${output}")
    endif()
endforeach()
# Four faults and the count: five lines.
string(REGEX MATCHALL "\n" ends "${output}")
list(LENGTH ends count)
if(NOT count EQUAL 5)
    message(FATAL_ERROR "the drawing check named other faults than the 4 of the copy:\n${output}")
endif()
message(STATUS "the drawing check names every fault of the copy and nothing else")
