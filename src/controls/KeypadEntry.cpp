// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/KeypadEntry.h"

// Collects typed digits as text, so their order and leading zeros survive.
TKeypadEntry KeypadEntry;

void TKeypadEntry::append(int digit) {
    if (digit < 0 || digit > 9) {
        return;
    }
    m_text.append(QChar(u'0' + digit));
}
