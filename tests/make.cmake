# SPDX-License-Identifier: GPL-3.0-or-later

# The top-level Makefile: what `make run` and `make test` install.
add_test(NAME make_run_installs_what_running_needs
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/make/installs.sh ${CMAKE_SOURCE_DIR})
