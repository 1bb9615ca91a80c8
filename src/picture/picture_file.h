#pragma once
// Opening a picture file for one load, with the loader's own failure messages.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace korvel::picture {

// Opens file (already named) for reading; throws "Cannot open file <name>" when the name is
// missing, a folder or not readable. Works for Qt resource paths too.
void OpenPictureFile(QFile& file);

// Throws "Stream read error" when the file ends before a format's fixed header is complete.
void RequireHeaderBytes(qint64 available, qint64 headerBytes);

// The whole remaining content of an opened file.
QByteArray ReadWholePictureFile(QFile& file);

}  // namespace korvel::picture
