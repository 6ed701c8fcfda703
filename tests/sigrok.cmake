# SPDX-License-Identifier: GPL-3.0-or-later

# The sigrok protocol decoders (sigrok/): tst_sigrokdecoders installs them
# into a scratch prefix, and the Python compiler checks every file sigrok
# loads, warnings as errors.
target_compile_definitions(tst_sigrokdecoders PRIVATE
    PLLTUNER_BINARY_DIR="${CMAKE_BINARY_DIR}"
    PLLTUNER_CMAKE_COMMAND="${CMAKE_COMMAND}")

file(GLOB PLLTUNER_DECODER_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/sigrok/*/*.py ${CMAKE_CURRENT_SOURCE_DIR}/data/sigrok/*/*.py)
add_test(NAME sigrok_decoders_compile
    COMMAND python3 -W error -c
        "import sys, pathlib; [compile(pathlib.Path(p).read_text(encoding='utf-8'), p, 'exec') for p in sys.argv[1:]]"
        ${PLLTUNER_DECODER_SOURCES})
