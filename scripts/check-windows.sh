#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Compiles every source file of the program for Windows, syntax only: the
# Windows branches of the waits and the Windows line code of the serial
# driver are built nowhere else. A file named *Posix.cpp is the POSIX side
# of a pair that CMake chooses between (SerialLinesPosix.cpp beside
# SerialLinesWindows.cpp) and is never built for Windows: it is skipped. Debian's MinGW-w64 cross compiler, in its posix thread model like
# the MinGW toolchains Qt for Windows is built with (GCC 12's win32 model
# lacks std::thread and std::mutex; our sources pass with it too), against
# Debian's Qt 6 headers, whose configuration headers are replaced by
# Windows ones (cmake/windows-qt-config/). Nothing is linked or run: moc
# output and Windows libraries are not needed for -fsyntax-only.
#
# Usage: scripts/check-windows.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."

DEPS_EXTRA="g++-mingw-w64-x86-64-posix" scripts/install-deps.sh

jobs=${1:-$(nproc)}
cxx=x86_64-w64-mingw32-g++-posix
qt=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)

flags=(
    -std=c++20 -fsyntax-only -Wall -Wextra -Werror
    # What Qt's CMake files give a Windows target: wide-character Win32 APIs,
    # and MinGW's secure CRT functions declared.
    -DUNICODE -D_UNICODE -DMINGW_HAS_SECURE_API=1
    -DQT_NO_DEBUG
    -Isrc
    # The stand-ins come first, so that <QtCore/qconfig.h> and the like find them.
    -isystem cmake/windows-qt-config
    -isystem "$qt"
)
for module in QtCore QtGui QtWidgets QtSerialPort QtPrintSupport QtNetwork; do
    flags+=(-isystem "$qt/$module")
done

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# The build configures plltuner_config.h from its template; here the values
# do not matter, so every setting is left empty.
mkdir "$log/config"
sed 's/@[A-Za-z_]*@//g' cmake/plltuner_config.h.in >"$log/config/plltuner_config.h"
flags+=(-I"$log/config")

# The check means something only if Qt sees Windows and the stand-ins win
# over Debian's configuration headers.
"$cxx" "${flags[@]}" -x c++ - <<'EOF'
#include <QtGlobal>
#include <QtPrintSupport/qtprintsupportglobal.h>
#if !defined(Q_OS_WIN) || QT_CONFIG(cups) || QT_CONFIG(glib)
#error "Qt is configured for Linux here: are the stand-ins first on the include path?"
#endif
EOF

mapfile -t sources < <(find src -name '*.cpp' ! -name '*Posix.cpp' | sort)
skipped=$(find src -name '*Posix.cpp' | wc -l)
report() { echo "$log/${1//\//_}.txt"; }
compile() {
    "$cxx" "${flags[@]}" "$1" >"$(report "$1")" 2>&1 || echo "$1" >>"$log/failed"
}
start=$SECONDS
for file in "${sources[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do
        wait -n || true
    done
    compile "$file" &
done
wait

if [[ -s "$log/failed" ]]; then
    while read -r file; do
        echo "== $file"
        cat "$(report "$file")"
    done < <(sort "$log/failed")
    echo "check-windows: $(wc -l <"$log/failed") of ${#sources[@]} files fail to compile for Windows" >&2
    exit 1
fi
echo "check-windows: all ${#sources[@]} source files compile for Windows ($cxx, C++20)" \
     "in $((SECONDS - start)) s; $skipped POSIX-only file(s) skipped"
