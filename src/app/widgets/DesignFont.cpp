// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/DesignFont.h"

#include <QStringList>
#include <cstring>

namespace instrument {

QFont designFont(const char *family, int pixelSize, bool bold, bool italic) {
    QStringList families{QLatin1String(family)};
    if (std::strcmp(family, "MS Serif") == 0) {
        families << QStringLiteral("Liberation Serif") << QStringLiteral("serif");
    } else {
        families << QStringLiteral("Liberation Sans") << QStringLiteral("sans-serif");
    }
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    if (std::strcmp(family, "Arial Black") == 0) {
        // Must follow setBold(), which sets the weight itself and would undo this.
        f.setWeight(QFont::Black);
    }
    return f;
}

} // namespace instrument
