// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reading and saving whole files without trusting the file system.
//
// A read opens the file without waiting, so that a FIFO or a device in its
// place is refused before anything blocks, and reads no more than the
// caller allows. A save never destroys what it replaces: the bytes go to a
// new file beside the old one, every write, the flush to the disk and the
// size written are checked, and only then does the new file take the old
// one's place. Qt's QSaveFile alone is not enough here: it keeps what is
// written in a buffer until commit(), and Qt 6.4's commit() renames the new
// file into place even when flushing that buffer failed, so that a full
// disk turns the old file into an empty one and reports success.

#include <QByteArray>
#include <QString>

struct FileRead {
    enum class Outcome {
        Read,       // bytes holds the whole file
        Missing,    // no file of that name
        NotRegular, // a folder, FIFO, device or socket: not opened for reading
        TooLarge,   // more than the caller's limit
        Failed,     // open or read failed
    };
    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
    QString reason; // the system's description, "Is a FIFO", "Larger than 65536 bytes"

    bool ok() const { return outcome == Outcome::Read; }
};

// Reads a regular file of at most maxBytes. A symbolic link is followed.
FileRead ReadRegularFile(const QString &path, qint64 maxBytes);

// Saves bytes as path. An existing file there is replaced only once the new
// content is whole on the disk; one that is not a regular file is refused.
// Returns an empty text on success, else "Cannot save <path>: <reason>".
[[nodiscard]] QString SaveFileSafely(const QString &path, const QByteArray &bytes);
