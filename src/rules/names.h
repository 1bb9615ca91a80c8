#pragma once
// Texts derived from file names and error messages.
#include <QString>

namespace korvel::rules {

inline const QString kTitle = QStringLiteral("Korvel");
inline const QString kTitlePrefix = QStringLiteral("Korvel  ");

// The file name part of a path: the text after its last '/'.
QString FileNamePart(const QString& path);

// The extension as written (text after the last '.' that follows the last '/'), without the dot; empty if none.
QString ExtensionOf(const QString& path);

// The standard error report's text: a full stop is added when the last character sorts after '.'.
QString ErrorReportText(const QString& message);

}  // namespace korvel::rules
