// SPDX-License-Identifier: GPL-3.0-or-later

// Windows stand-in for Qt's qtgui-config.h: Debian's settings, minus the X11
// and Linux desktop back ends.
#include_next <QtGui/qtgui-config.h>

// AT-SPI is the accessibility bus of Linux desktops; Windows has UI
// Automation, which Qt's Windows platform plugin speaks.
#undef QT_FEATURE_accessibility_atspi_bridge
#define QT_FEATURE_accessibility_atspi_bridge -1

// Fonts are found through DirectWrite and GDI, not fontconfig.
#undef QT_FEATURE_fontconfig
#define QT_FEATURE_fontconfig -1

// No X server: the windows are Win32 windows.
#undef QT_FEATURE_xcb
#define QT_FEATURE_xcb -1
#undef QT_FEATURE_xcb_glx_plugin
#define QT_FEATURE_xcb_glx_plugin -1

// Desktop OpenGL on Windows goes through WGL, not EGL.
#undef QT_FEATURE_egl
#define QT_FEATURE_egl -1
