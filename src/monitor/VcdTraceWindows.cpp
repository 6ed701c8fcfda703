// SPDX-License-Identifier: GPL-3.0-or-later

// The trace file on Windows, through Qt's file calls.

#include "monitor/TraceFile.h"
#include "monitor/VcdTrace.h"

#include <QFileInfo>

QString OpenForTrace(QFile &file, const QString &path) {
    if (QFileInfo(path).isSymLink()) {
        return QStringLiteral("it is a symbolic link, and a trace never follows one");
    }
    file.setFileName(path);
    // Unbuffered, so a full disk fails writeWhole's own write and not a later flush, after m_size
    // has counted the bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return file.errorString();
    }
    return {};
}

QString VcdTrace::writeWhole(const QByteArray &bytes) {
    QString reason;
    if (m_file.write(bytes) == bytes.size()) {
        m_size += bytes.size();
        return {};
    }
    // Taken first, since resize and seek can replace the error. With m_size 400 and 50 of 120
    // bytes written, the file is cut from 450 back to 400.
    reason = m_file.errorString();
    m_file.resize(m_size);
    m_file.seek(m_size);
    return reason;
}
