# SPDX-License-Identifier: GPL-3.0-or-later

# Every source file of the program compiled by clang as well, syntax only,
# with the build's own flags: the build uses GCC, which lets through some
# code that clang refuses. Windows has its check beside it (make
# check-windows).
add_test(NAME sources_compile_with_clang
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-clang.sh ${CMAKE_BINARY_DIR} 2)
