// SPDX-License-Identifier: GPL-3.0-or-later

// Windows stand-in for Qt's qtprintsupport-config.h: printing goes through
// the Windows print spooler (GDI), not CUPS.
#include_next <QtPrintSupport/qtprintsupport-config.h>

#undef QT_FEATURE_cups
#define QT_FEATURE_cups -1
#undef QT_FEATURE_cupsjobwidget
#define QT_FEATURE_cupsjobwidget -1
