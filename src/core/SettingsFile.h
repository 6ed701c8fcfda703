// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's settings file: texts under keys such as "port/device" or
// "wirings/1/wiring", kept in the INI form that QSettings writes, so that a
// file written by an earlier version reads as before and the other way
// round:
//
//     [port]
//     device=/dev/ttyUSB0
//     simulate=false
//
//     [wirings]
//     1\device=/dev/ttyUSB0
//     1\wiring="data=txd,clb=dtr,dlen=rts"
//     size=1
//
// A read trusts nothing in the file: it must be a regular file of at most
// MaxBytes, made of "[group]" headers, "key=value" lines, comments and
// blank lines, with every array's size a whole number from 0 to
// MaxArrayEntries and no entry beyond it. A file that is not so is spoilt:
// its content is ignored, and problem() says why. A file that cannot be
// read at all is unreadable, and nothing may be saved over it, as that would
// lose what it holds. A save goes through SaveFileSafely (core/SafeFile.h).
//
// Reading, changing and saving one value: Change() reads the file afresh,
// lets the caller set the value and saves it, all under a lock, so that two
// programs saving at once (two windows, or the window and the command line)
// each keep what the other saved. Nothing is cached between reads.
//
// A spoilt file is kept aside when a save replaces it, each as a copy of
// its own: "plltuner.conf.spoilt" first, then "plltuner.conf.spoilt.1",
// "plltuner.conf.spoilt.2" and so on, so that no copy replaces an earlier one.

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class SettingsFile {
  public:
    enum class State {
        Missing,    // no file yet: empty, may be saved
        Read,       // read as it is
        Spoilt,     // not a settings file, or absurd values: ignored, may be saved over
        Unreadable, // cannot be read: ignored, must not be saved over
    };

    static constexpr qint64 MaxBytes = 256 * 1024;
    static constexpr int MaxArrayEntries = 1024;

    // An empty settings file that belongs at path.
    explicit SettingsFile(QString path = {});
    static SettingsFile Read(const QString &path);

    const QString &path() const { return m_path; }
    State state() const { return m_state; }
    // Why the file is ignored, naming it; empty when it is not.
    const QString &problem() const { return m_problem; }
    bool mayBeSaved() const { return m_state != State::Unreadable; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    QString value(const QString &key, const QString &fallback = {}) const {
        return m_values.value(key, fallback);
    }
    // Keys are words of letters, digits and '_' joined by '/'.
    void setValue(const QString &key, const QString &value);
    // Removes the key, and every key below it ("wirings" takes "wirings/1/device").
    void remove(const QString &key);
    QStringList keys() const { return m_values.keys(); }

    // An array as QSettings keeps one ("wirings/size", "wirings/1/device",
    // ...): entry i's fields by name, entries 1 to size in order.
    using Entry = QMap<QString, QString>;
    QList<Entry> array(const QString &name) const;
    void setArray(const QString &name, const QList<Entry> &entries);

    // The file's text as save() writes it.
    QByteArray text() const;
    // Returns an empty text on success, else why nothing was saved; the
    // file on disk then stays as it was. Without the lock: see Change().
    [[nodiscard]] QString save() const;

    // Reads the file at path, lets change set its keys and saves it, while
    // holding the lock file "<path>.lock" (QLockFile: a lock left by a
    // program that died is taken over). change returns why nothing may be
    // saved, or an empty text; Change returns why nothing was saved, or an
    // empty text. Waits at most LockWaitMs for another program's save.
    [[nodiscard]] static QString Change(const QString &path,
                                        const std::function<QString(SettingsFile &)> &change);
    static constexpr int LockWaitMs = 5000;

    // The name a spoilt file at path would be kept under now: the first of
    // "<path>.spoilt", "<path>.spoilt.1", ... that names no file.
    static QString SpoiltCopyName(const QString &path);

  private:
    void spoil(const QString &why);
    bool parse(const QByteArray &bytes);
    bool checkArrays();

    QString m_path;
    State m_state = State::Missing;
    QString m_problem;
    QMap<QString, QString> m_values;
};

// The user's settings file: plltuner/plltuner.conf in the configuration
// folder ($XDG_CONFIG_HOME, else ~/.config, on Linux).
QString SettingsPath();
