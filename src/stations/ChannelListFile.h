// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The channel list file: plain text, one station a line, "name,frequency"
// with the frequency in kHz. Reading, splitting and writing, without widgets.
//
// Files are single-byte text of the system code page: lists made on Windows
// are Windows-1252 (German umlauts), lists made on Linux are usually UTF-8.
// Each file read is decoded as UTF-8 when its bytes are valid UTF-8 and as
// Windows-1252 otherwise; a store writes the encoding of the last file read,
// so that showing a list and storing it again gives back the same bytes.

#include "stations/StationTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The parts of one line as the load splits it.
struct ChannelLineParts {
    int commaPos = 0;      // position of the first comma, counted from 1; 0 when none
    QString nameText;      // everything before the first comma, uncut, blanks kept
    QString frequencyText; // everything after it; the whole line when there is no comma
};

ChannelLineParts SplitChannelLine(const QString &line);

// The first 40 characters of a name (a surrogate pair is never split).
QString CutStationName(const QString &nameText);

// Stores one line's station in record, as the load does: first the name
// (the name text cut to 40 characters), then the frequency. A frequency
// text that is not a whole 32-bit number raises HandlerError "'<text>' is
// not a valid integer value", with the name already stored and the
// frequency as it was.
void ParseChannelLine(const QString &line, StationRecord &record);

// The same into a new record.
StationRecord ParseChannelLine(const QString &line);

// Splits raw file bytes into lines: the text ends at the first Ctrl-Z, a CR
// that no LF follows is dropped, CR LF and LF end a line, and the last line
// may lack a line end.
QList<QByteArray> SplitListBytes(const QByteArray &bytes);

ListEncoding DetectListEncoding(const QByteArray &bytes);
QString DecodeListText(const QByteArray &bytes, ListEncoding encoding);
bool FitsWindows1252(const QString &text);
QByteArray EncodeListText(const QString &text, ListEncoding encoding);

// The bytes a store writes: every line followed by CR LF, in the given
// encoding (UTF-8 when a line does not fit Windows-1252).
QByteArray ChannelListBytes(const QStringList &lines, ListEncoding encoding);

// A list file, read whole at open and handed out line by line. Only a
// regular file is read: a FIFO, a device or a folder is refused before
// anything could block. Failures raise HandlerError naming the file: an
// open or read failure "<path>: <the system's description>", a line
// "<file name>, line <n>: <what is wrong>".
class ChannelListReader {
  public:
    explicit ChannelListReader(const QString &fileName);

    bool atEnd() const { return m_next >= m_lines.size(); }
    // The next line as it stands. A UTF-8 byte order mark stays at the start
    // of line 1, so that a list shown and stored again keeps it. A line
    // longer than MaxLineBytes raises HandlerError once the lines before it
    // have been read.
    QString readLine();
    // The next line as the load parses it: line 1 without the byte order
    // mark, which marks the file's encoding and is no part of a station.
    QString readStationLine();
    ListEncoding encoding() const { return m_encoding; }
    // The file as opened, its folder made absolute.
    const QString &path() const { return m_path; }

    // ParseChannelLine for the line last read, its error prefixed with
    // where that line stands: "radiosta.txt, line 7: '711 kHz' is not a
    // valid integer value".
    void parseLastLine(const QString &line, StationRecord &record) const;

    // A list is a few kilobytes; anything beyond this is not a channel list
    // (or a device that never ends) and is refused instead of filling memory.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
    // A station line is a name of 40 characters and a number. A longer line
    // would only fill the listing window's layout and the diagnosis fields.
    static constexpr qsizetype MaxLineBytes = 64 * 1024;

  private:
    // "radiosta.txt, line 7"
    QString lineLabel(qsizetype index) const;

    QString m_name; // the file's name, without its folder
    QString m_path;
    QList<QByteArray> m_lines;
    qsizetype m_next = 0;
    qsizetype m_overlong = -1; // the first line beyond MaxLineBytes, where reading stops
    ListEncoding m_encoding = ListEncoding::Utf8;
};

// Writes the lines with SaveFileSafely (core/SafeFile.h), so that a failed
// store leaves an existing file as it was. Raises HandlerError "Cannot save
// <file>: <the system's description>" on failure.
void WriteChannelList(const QString &fileName, const QStringList &lines, ListEncoding encoding);

// The list line of a station, as the load reads it back: "Deutschlandfunk,153".
QString StationLine(const StationRecord &record);

// The table as a list: one line per record from 1 to the last one used, so
// that loading the list gives back the same table. An empty record between
// two used ones is the line ",0", which loads as an empty record again.
QStringList StationListLines(const TStationTable &table);

// Saves bytes as path with SaveFileSafely, after keeping the file that was
// there as "<path>~" (replacing an older one of that name). A file this run
// saved there itself, and nobody changed since, is not kept: "<path>~"
// goes on holding what the user had before this run first saved over it.
// Raises HandlerError "Cannot save <file>: <why>" when either cannot be
// written, or when something other than a regular file stands at path; the
// file at path then stays as it was.
void SaveKeepingPrevious(const QString &path, const QByteArray &bytes);

// "Save station list": the table's lines, CR LF after each, in the given
// encoding, saved as path keeping the previous file as "<path>~".
void WriteStationList(const QString &path, const TStationTable &table, ListEncoding encoding);

// The encoding of the list file at path when one can be read there (a file
// written again keeps it), else UTF-8.
ListEncoding ExistingListEncoding(const QString &path);

// "C:\" of the original drive layout stands for the user's home folder.
QString ListFolder();
QString FixedChannelListPath(); // "C:\radiosta.txt": radiosta.txt in the home folder
inline constexpr char DefaultListFileName[] = "radiosta.txt";

// What the file name field shows for a list file in use: "c:\radiosta.txt"
// for the fixed file, the full name of any other, so that LocalListPath
// gives the file back.
QString ListFieldName(const QString &path);

// The file a name typed into the file name field means here: a name
// beginning with "c:\" (either case) lies in the home folder, with its
// backslashes as folder separators; any other name is used as it stands,
// relative names in the current folder.
QString LocalListPath(const QString &name);
