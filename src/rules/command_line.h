#pragma once
// The picture path named on the command line: "pic" then the path, rejoined with
// single blanks when the shell split it into up to seven arguments.
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel::rules {

// args are the arguments after the program name. nullopt: no command-line load.
// Otherwise the path to load; with nine or more arguments that is currentPath unchanged.
std::optional<QString> CommandLinePicturePath(const QStringList& args, const QString& currentPath);

}  // namespace korvel::rules
