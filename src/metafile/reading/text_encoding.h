#pragma once
// Text in WMF and EMF ANSI records is in the code page of the font's character set.
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace korvel::metafile {

QString DecodeAnsiText(QByteArrayView bytes, int charset);

// Byte-wise advances (as the records give them for double-byte text) folded onto the
// characters of the decoded text.
std::vector<double> FoldAdvancesToCharacters(const QString& text, const std::vector<double>& perByte, int charset);

}  // namespace korvel::metafile
