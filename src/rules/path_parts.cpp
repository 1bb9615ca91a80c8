/*
 * Cuts paths purely as text, without looking at the file system.
 */
#include "rules/path_parts.h"

namespace korvel::rules {

QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString ExtensionOf(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  // A dot before the last '/' belongs to a folder: "a.b/c" has no extension.
  if (dot < 0 || dot < path.lastIndexOf(u'/')) return {};
  return path.mid(dot + 1);
}

}  // namespace korvel::rules
