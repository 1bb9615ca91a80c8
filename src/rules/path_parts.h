#pragma once
// The parts of a path the viewer names pictures by.
#include <QString>

namespace korvel::rules {

// The file name part of a path: the text after its last '/'.
QString FileNamePart(const QString& path);

// The extension as written (text after the last '.' that follows the last '/'), without the dot; empty if none.
QString ExtensionOf(const QString& path);

}  // namespace korvel::rules
