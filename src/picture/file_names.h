#pragma once
// File names as bytes and as text. Linux names are bytes; Qt 6 reads them as UTF-8 and turns
// every byte that is not UTF-8 into U+FFFD, so a name written by an older system in its own
// code page (a GBK "课件" from a USB stick) can neither be shown exactly nor opened again.
// Here each such byte becomes the lone surrogate U+DC80 + (byte - 0x80) instead, as Python's
// "surrogateescape" does, and the way back gives the same bytes: any name round-trips.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace korvel::picture {

// UTF-8 decoded, every byte of an invalid sequence kept as an escape character.
QString DecodeFileName(QByteArrayView bytes);

// The bytes DecodeFileName came from; for text without escapes, its UTF-8.
QByteArray EncodeFileName(const QString& name);

// The program's arguments after its name, each decoded as a file name.
QStringList DecodedArguments(int argc, const char* const* argv);

// A name as a person should read it: unchanged when it is UTF-8; otherwise the bytes read as
// GB18030 (the code page of the Chinese systems such names come from) when they form valid
// GB18030 text, else with U+FFFD for each byte that is not UTF-8. For showing only: open
// files by the name itself.
QString ReadableFileName(const QString& name);

// The file a drop brings: the first of the URLs when it is a file of this machine, its name's
// bytes kept as DecodeFileName keeps them; empty for anything else (a web address, a remote
// file, nothing).
QString DroppedFile(const QList<QUrl>& urls);

// The names (decoded as above, escapes kept) of the files in a folder whose names are not
// UTF-8 — the files Qt's own folder listings leave out. Sorted; empty if the folder cannot
// be read.
QStringList NonUtf8FileNamesIn(const QString& folder);

// The path (escapes kept) of the file in the folder whose name is not UTF-8 and reads as
// shownName (see ReadableFileName); empty when there is none.
QString NonUtf8FileShownAs(const QString& folder, const QString& shownName);

}  // namespace korvel::picture
