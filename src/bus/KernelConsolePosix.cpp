// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/KernelConsole.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString &procConsoles() {
    static QString path = QStringLiteral("/proc/consoles");
    return path;
}

QString &activeConsoles() {
    static QString path = QStringLiteral("/sys/class/tty/console/active");
    return path;
}

// The names the kernel gives its consoles: their paths under /dev ("ttyS0").
QStringList consoleNames() {
    QStringList names;
    // One console a line, its name first: "ttyS0  -W- (EC p a)  4:64".
    QFile consoles(procConsoles());
    if (consoles.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QList<QByteArray> lines = consoles.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (!fields.first().isEmpty()) {
                names << QString::fromLocal8Bit(fields.first());
            }
        }
    }
    // All on one line: "tty0 ttyS0".
    QFile active(activeConsoles());
    if (active.open(QIODevice::ReadOnly | QIODevice::Text)) {
        names << QString::fromLocal8Bit(active.readAll())
                     .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    return names;
}

} // namespace

bool IsKernelConsole(const QString &device) {
    // A by-id link or a second name reaches the same node.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    const QString path = canonical.isEmpty() ? device : canonical;
    if (!path.startsWith(QLatin1String("/dev/"))) {
        return false;
    }
    return consoleNames().contains(path.mid(5));
}

void SetKernelConsoleLists(const QString &procConsolesPath, const QString &activeConsolesPath) {
    procConsoles() = procConsolesPath;
    activeConsoles() = activeConsolesPath;
}
