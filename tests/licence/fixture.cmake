# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the licence-line check on a small tree, written afresh into WORK_DIR,
# in which each kind of file appears once with its line and once without, and
# passes only when the check fails naming exactly the files without it.
cmake_minimum_required(VERSION 3.25)

set(line "SPDX-License-Identifier: GPL-3.0-or-later")
file(REMOVE_RECURSE "${WORK_DIR}")
function(put file text)
    file(WRITE "${WORK_DIR}/${file}" "${text}")
endfunction()

# With the line where it belongs.
put(src/Good.cpp "// ${line}\n#include <vector>\n")
put(src/Good.h "/* ${line} */\n#pragma once\n")
put(src/good.c "// ${line}\nint x;\n")
put(CMakeLists.txt "# ${line}\nproject(x)\n")
put(cmake/Good.cmake "# ${line}\n")
put(scripts/good "#!/bin/sh\n# ${line}\nexit 0\n")
put(sigrok/good/pd.py "##\n## This file is part of it.\n##\n## ${line}\n##\n")
put(Makefile "# ${line}\nall:\n")
put(tools/run "#!/usr/bin/env bash\n# ${line}\n")
# Not ours to mark, or not source: never named.
put(tests/data/Foreign.cpp "int x;\n")
put(docs/notes.txt "no line here\n")
put(build/CMakeCache.txt "\n")
put(build/generated/Moc.cpp "// generated\n")

# Without it, or with it where it does not count.
put(src/Missing.cpp "#include <vector>\n")
put(src/Other.h "// SPDX-License-Identifier: GPL-2.0-or-later\n#pragma once\n")
put(src/late.c "int a;\nint b;\nint c;\nint d;\nint e;\nint f;\n// ${line}\n")
put(src/InString.cpp "const char *s = \"${line}\";\n")
put(src/WrongStyle.cpp "# ${line}\n")
put(tests/CMakeLists.txt "project(x)\n")
put(cmake/Bad.cmake "# SPDX-License-Identifier: GPL-3.0-or-later WITH exception\n")
put(scripts/plain "echo hello; echo again\n")
put(scripts/bad.sh "#!/bin/sh\nexit 0\n")
put(sigrok/bad/pd.py "##\n## This file is part of it.\n##\n")
put(tools/noext "#!/usr/bin/env python3\nprint(1)\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK_DIR} -P ${CHECK_SCRIPT}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "the licence check passed a tree with faults:\n${output}")
endif()
foreach(expected src/Missing.cpp src/Other.h src/late.c src/InString.cpp src/WrongStyle.cpp
                 tests/CMakeLists.txt cmake/Bad.cmake scripts/plain scripts/bad.sh
                 sigrok/bad/pd.py tools/noext)
    if(NOT output MATCHES "(^|\n)${expected}: no ")
        message(FATAL_ERROR "the licence check did not name ${expected}:\n${output}")
    endif()
endforeach()
foreach(allowed src/Good.cpp src/Good.h src/good.c "\nCMakeLists.txt" cmake/Good.cmake
                scripts/good sigrok/good/pd.py Makefile tools/run Foreign.cpp notes.txt Moc.cpp)
    string(FIND "${output}" "${allowed}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the licence check named ${allowed}, which is fine:\n${output}")
    endif()
endforeach()
message(STATUS "the licence check names every fault of the fixture and nothing else")
