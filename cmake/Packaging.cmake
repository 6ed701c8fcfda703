# What is installed besides the program, the desktop file, the icon and the
# sigrok decoders.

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
