#include "rules/instance_name.h"

#include <QRegularExpression>

namespace korvel::rules {

QString InstanceName(const QString& display) {
  QString server = display;
  // host:display.screen, where the host may itself hold colons (an IPv6 address).
  const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
  const qsizetype dot = server.indexOf(QLatin1Char('.'), colon + 1);
  if (colon >= 0 && dot > colon) server.truncate(dot);
  static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9:._-]"));
  server.replace(kUnsafe, QStringLiteral("_"));
  if (server.startsWith(QLatin1Char('.'))) server.prepend(QLatin1Char('_'));  // never "." nor ".."
  return QStringLiteral("korvel-display") + server;
}

}  // namespace korvel::rules
