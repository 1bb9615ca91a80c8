/*
 * Appends the stop by character order, so "failed" gains one while "failed!" stays as it is.
 */
#include "rules/error_report.h"

namespace korvel::rules {

QString ErrorReportText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

}  // namespace korvel::rules
