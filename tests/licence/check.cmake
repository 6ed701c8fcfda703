# SPDX-License-Identifier: GPL-3.0-or-later

# Fails naming every source, script, CMake and decoder file under ROOT that
# lacks the licence line in its first lines (after a shebang where there is
# one), as a comment of its kind: "// " in C and C++, "# " elsewhere.
#   C and C++         *.cpp *.h *.c
#   CMake             CMakeLists.txt *.cmake
#   scripts           everything in scripts/, Makefile, *.sh, *.py (the sigrok
#                     decoders among them), any file that starts with "#!"
# Test data (tests/data/) is not ours to mark. The files are what git lists
# (tracked, and new ones not ignored), so that generated files and build
# folders stay out; without git, every file under ROOT outside the folders
# that hold a CMakeCache.txt.
cmake_minimum_required(VERSION 3.25)

set(identifier "SPDX-License-Identifier: GPL-3.0-or-later")
string(REPLACE "." "\\." identifier_pattern "${identifier}")
# How far down the line may stand: a decoder's header block opens with two
# lines before it.
set(first_lines 5)

if(NOT IS_DIRECTORY "${ROOT}")
    message(FATAL_ERROR "ROOT '${ROOT}' is not a folder")
endif()

find_program(GIT_COMMAND git)
set(files "")
if(GIT_COMMAND AND EXISTS "${ROOT}/.git")
    execute_process(
        COMMAND "${GIT_COMMAND}" -c core.quotePath=false -C "${ROOT}"
                ls-files --cached --others --exclude-standard
        RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git ls-files in ${ROOT} failed: ${error}")
    endif()
    string(REPLACE "\n" ";" files "${listing}")
    list(REMOVE_DUPLICATES files)
else()
    file(GLOB_RECURSE build_caches RELATIVE "${ROOT}" "${ROOT}/*/CMakeCache.txt")
    file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*")
    list(FILTER files EXCLUDE REGEX "(^|/)(\\.git|__pycache__)/")
    foreach(cache IN LISTS build_caches)
        get_filename_component(build_dir "${cache}" DIRECTORY)
        string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" build_dir "${build_dir}")
        list(FILTER files EXCLUDE REGEX "^${build_dir}/")
    endforeach()
endif()
list(FILTER files EXCLUDE REGEX "^tests/data/")
list(SORT files)

set(checked 0)
set(faults 0)
foreach(file IN LISTS files)
    set(path "${ROOT}/${file}")
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}" OR IS_SYMLINK "${path}")
        continue()
    endif()
    get_filename_component(name "${file}" NAME)
    # The head of the file, one list item a line (semicolons kept apart).
    file(READ "${path}" head LIMIT 4096)
    string(REPLACE ";" "<semicolon>" head "${head}")
    string(REPLACE "\n" ";" head "${head}")
    list(GET head 0 first)

    if(name MATCHES "\\.(cpp|h|c)$")
        set(comment "(//|/\\*| \\*)")
        set(comment_name "//")
    elseif(name STREQUAL "CMakeLists.txt" OR name STREQUAL "Makefile"
           OR name MATCHES "\\.(cmake|sh|py)$" OR file MATCHES "^scripts/"
           OR first MATCHES "^#!")
        set(comment "#+")
        set(comment_name "#")
    else()
        continue()
    endif()
    math(EXPR checked "${checked} + 1")

    if(first MATCHES "^#!")
        list(REMOVE_AT head 0)
    endif()
    list(LENGTH head count)
    if(count GREATER first_lines)
        list(SUBLIST head 0 ${first_lines} head)
    endif()
    set(found FALSE)
    foreach(line IN LISTS head)
        if(line MATCHES "^${comment} ?${identifier_pattern}( \\*/)?[ \t\r]*$")
            set(found TRUE)
            break()
        endif()
    endforeach()
    if(NOT found)
        message("${file}: no \"${comment_name} ${identifier}\" in its first ${first_lines} lines"
                " (after a shebang)")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source, script or CMake file found under ${ROOT}")
endif()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} of ${checked} files lack the licence line")
endif()
message(STATUS "${checked} files under ${ROOT} carry \"${identifier}\"")
