#include "rules/command_line.h"

namespace korvel::rules {

namespace {
// A path split by the shell is rejoined only up to this many pieces.
constexpr qsizetype kMaxJoinedArguments = 8;
}  // namespace

std::optional<QString> CommandLinePicturePath(const QStringList& args, const QString& currentPath) {
  if (args.isEmpty() || args.first() != QLatin1String("pic")) return std::nullopt;
  if (args.size() < 2 || args.at(1).isEmpty()) return std::nullopt;
  if (args.size() == 2) return args.at(1);
  if (args.size() <= kMaxJoinedArguments) return args.mid(1).join(u' ');
  return currentPath;
}

}  // namespace korvel::rules
