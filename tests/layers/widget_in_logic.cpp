// SPDX-License-Identifier: GPL-3.0-or-later

// Built with the logic library's settings by the layers test, which expects
// the compiler to refuse it: no widget header is on that library's path.
#include <QWidget>

int widgetInLogic() {
    return sizeof(QWidget);
}
