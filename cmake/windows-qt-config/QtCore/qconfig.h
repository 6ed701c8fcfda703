// SPDX-License-Identifier: GPL-3.0-or-later

// Windows stand-in for Qt's qconfig.h: Debian's settings, minus those that
// exist only for ELF shared libraries.
#include_next <QtCore/qconfig.h>

// -reduce-relocations binds Qt's symbols inside its ELF libraries
// (-Bsymbolic-functions); a DLL knows no such thing.
#undef QT_FEATURE_reduce_relocations
#define QT_FEATURE_reduce_relocations -1
#undef QT_REDUCE_RELOCATIONS

// Symbol visibility is an ELF attribute; on Windows Qt exports through
// __declspec(dllexport) and dllimport.
#undef QT_VISIBILITY_AVAILABLE
