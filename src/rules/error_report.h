#pragma once
// The text of the standard error report.
#include <QString>

namespace korvel::rules {

// The standard error report's text: a full stop is added when the last character sorts after '.'.
QString ErrorReportText(const QString& message);

}  // namespace korvel::rules
