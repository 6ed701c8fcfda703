# SPDX-License-Identifier: GPL-3.0-or-later

# What is installed besides the program, the desktop file, the icon and the
# sigrok decoders (the manual page, the changelog and copyright, the wiring
# drawings, the AppStream file, the sample list), and the Debian package made
# of it all (`make package`: cpack -G DEB in the build folder).

# The manual page, with the version filled in and compressed as Debian keeps
# manual pages (gzip -9n: no name or time stamp, so builds compare equal).
configure_file(${PROJECT_SOURCE_DIR}/docs/plltuner.1.in ${PROJECT_BINARY_DIR}/plltuner.1 @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/plltuner.1.gz
    COMMAND gzip -9nkf plltuner.1
    DEPENDS ${PROJECT_BINARY_DIR}/plltuner.1
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    VERBATIM)
add_custom_target(plltuner_manpage ALL DEPENDS ${PROJECT_BINARY_DIR}/plltuner.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/plltuner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog, as Debian keeps it for a native package (gzip -9n, as the
# manual page), and the licence in Debian's machine-readable copyright format.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
configure_file(${PROJECT_SOURCE_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog COPYONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nkf changelog
    DEPENDS ${PROJECT_BINARY_DIR}/changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    VERBATIM)
add_custom_target(plltuner_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The wiring drawings (made by docs/wiring.py), which the manual page names:
# an RS-232 port through a level shifter, a TTL adapter, the loopback plug.
install(FILES docs/wiring-rs232.svg docs/wiring-ttl.svg docs/wiring-loopback.svg
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# AppStream: what software centres show, with the screenshots from the
# repository and the releases from the changelog.
plltuner_changelog_releases(${PROJECT_SOURCE_DIR}/changelog PLLTUNER_RELEASES newest_release)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/changelog)
if(NOT newest_release STREQUAL PROJECT_VERSION)
    message(WARNING "the changelog's newest entry is ${newest_release}, the project is "
                    "${PROJECT_VERSION}: give the release its entry in changelog")
endif()
configure_file(data/io.github.plltuner.PllTuner.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/io.github.plltuner.PllTuner.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/io.github.plltuner.PllTuner.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The sample station list, for the user to copy to ~/radiosta.txt. Not under
# share/doc: minimal systems leave that out (dpkg path-exclude), and the
# manual page points here.
install(FILES data/radiosta.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/plltuner)

# Installing, and so cpack, takes what is built instead of building every
# test program first: `make package` builds the program, its manual page and
# the changelog, all that the package holds, and a missing file stops the
# install.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plltuner)
set(CPACK_PACKAGE_CONTACT "PLL Tuner developers <${PLLTUNER_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# One paragraph of lines within 80 columns, as dpkg shows it.
set(CPACK_PACKAGE_DESCRIPTION [[
PLL Tuner drives the frequency synthesizer of a home-built radio receiver,
a Philips SAA1057 or a Sanyo LM7001, over the control lines of a PC serial
port (DATA on TxD held by break, CLB on DTR, DLEN on RTS). It tunes with a
slider, step buttons, a keypad and 64 memory buttons loaded from a station
list, sets the chip's option bits, shows what went over the bus in a
monitor, records the lines for sigrok and PulseView (decoders for both
chips included) and takes frequencies from Hamlib clients.]])
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/plltuner/plltuner")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies as dpkg-shlibdeps reads them from the binary's libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The decoders are for these; the rigctl clients come with libhamlib-utils.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sigrok-cli, pulseview, libhamlib-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The build keeps its debugging information; the package does not.
set(CPACK_STRIP_FILES ON)
include(CPack)
