// SPDX-License-Identifier: GPL-3.0-or-later

// Windows stand-in for Qt's qtnetwork-config.h: Debian's settings, with the
// Windows network and security APIs in place of the Unix ones.
#include_next <QtNetwork/qtnetwork-config.h>

// Interfaces are listed through GetAdaptersAddresses, not getifaddrs().
#undef QT_FEATURE_getifaddrs
#define QT_FEATURE_getifaddrs -1

// The Linux kernel's SCTP sockets have no Windows counterpart.
#undef QT_FEATURE_sctp
#define QT_FEATURE_sctp -1

// Windows' own TLS (Schannel) is a TLS back end there.
#undef QT_FEATURE_schannel
#define QT_FEATURE_schannel 1

// Proxy authentication with Windows logons goes through SSPI; GSSAPI is
// the Kerberos library of Unix systems.
#undef QT_FEATURE_sspi
#define QT_FEATURE_sspi 1
#undef QT_NO_SSPI
#undef QT_FEATURE_gssapi
#define QT_FEATURE_gssapi -1
