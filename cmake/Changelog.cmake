# SPDX-License-Identifier: GPL-3.0-or-later

# The changelog (repository root, in Debian's format) is the one record of
# the releases: the package ships it as /usr/share/doc/plltuner/changelog.gz,
# and the AppStream metadata's <releases> are made from it here.

# plltuner_changelog_releases(<changelog> <xml-variable> <newest-version-variable>)
# Sets <xml-variable> to a <releases> element, newest first as in the file,
# each release with its version, its date and its items as a list, and
# <newest-version-variable> to the version of the first entry.
function(plltuner_changelog_releases changelog xml_var version_var)
    file(READ "${changelog}" text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    # One list item a line; a semicolon in the text stays one.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")

    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    set(xml "  <releases>\n")
    set(newest "")
    set(version "")
    set(items "")
    set(item "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^ )]+)\\) ")
            set(version "${CMAKE_MATCH_1}")
            if(newest STREQUAL "")
                set(newest "${version}")
            endif()
            set(items "")
            set(item "")
        elseif(line MATCHES "^  \\* (.*)$")
            if(NOT item STREQUAL "")
                string(APPEND items "          <li>${item}</li>\n")
            endif()
            set(item "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^    +(.*)$" AND NOT item STREQUAL "")
            string(APPEND item " ${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
            if(version STREQUAL "" OR item STREQUAL "")
                message(FATAL_ERROR "${changelog}: an entry's trailer without its heading or items")
            endif()
            string(APPEND items "          <li>${item}</li>\n")
            list(FIND months "${CMAKE_MATCH_2}" month)
            if(month EQUAL -1)
                message(FATAL_ERROR "${changelog}: no month '${CMAKE_MATCH_2}' in '${line}'")
            endif()
            math(EXPR month "${month} + 1")
            set(day "${CMAKE_MATCH_1}")
            if(month LESS 10)
                set(month "0${month}")
            endif()
            if(day LESS 10)
                set(day "0${day}")
            endif()
            string(APPEND xml
                "    <release version=\"${version}\" date=\"${CMAKE_MATCH_3}-${month}-${day}\">\n"
                "      <description>\n"
                "        <ul>\n"
                "${items}"
                "        </ul>\n"
                "      </description>\n"
                "    </release>\n")
            set(version "")
            set(item "")
        endif()
    endforeach()
    if(newest STREQUAL "")
        message(FATAL_ERROR "${changelog}: no entry")
    endif()
    string(APPEND xml "  </releases>")
    string(REPLACE "<semicolon>" ";" xml "${xml}")
    set(${xml_var} "${xml}" PARENT_SCOPE)
    set(${version_var} "${newest}" PARENT_SCOPE)
endfunction()
