// SPDX-License-Identifier: GPL-3.0-or-later

#include "stations/Directory.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// DOS wildcard rules: "*.*" matches every name, with or without a dot, and
// the comparison ignores case.
bool MatchesPattern(const QString &name, const QString &pattern) {
    if (pattern.isEmpty() || pattern == QLatin1String("*") || pattern == QLatin1String("*.*")) {
        return true;
    }
    const auto matches = [&name](const QString &wildcard) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(wildcard),
                                    QRegularExpression::CaseInsensitiveOption);
        return re.match(name).hasMatch();
    };
    if (matches(pattern)) {
        return true;
    }
    // "name.*" also finds "name" without an extension.
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')) &&
           matches(pattern.chopped(2));
}

} // namespace

void ListDirectory(const QString &pathPattern, int attributeMask, QStringList &lines) {
    const int slash = pathPattern.lastIndexOf(QLatin1Char('/'));
    const QString folder =
        slash < 0 ? QStringLiteral(".") : pathPattern.left(slash == 0 ? 1 : slash);
    const QString pattern = pathPattern.mid(slash + 1);

    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isReadable()) {
        return;
    }

    // Plain files match any mask, as in the DOS search; the other kinds need
    // their bit. Volume labels do not exist here.
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
    if ((attributeMask & faDirectory) != 0) {
        filters |= QDir::Dirs;
    }
    if ((attributeMask & faHidden) != 0) {
        filters |= QDir::Hidden;
    }
    if ((attributeMask & faSysFile) != 0) {
        filters |= QDir::System;
    }

    // No sorting: the names come in the order the file system returns them.
    QDirIterator it(folder, filters);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (MatchesPattern(name, pattern)) {
            lines.append(name);
        }
    }
}
