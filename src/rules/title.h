#pragma once
// The program's title, alone and as the prefix of a window title that names a picture.
#include <QString>

namespace korvel::rules {

inline const QString kTitle = QStringLiteral("Korvel");
inline const QString kTitlePrefix = QStringLiteral("Korvel  ");

}  // namespace korvel::rules
