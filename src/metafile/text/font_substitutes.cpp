#include "metafile/text/font_substitutes.h"

namespace korvel::metafile {

const FontStandIn* StandInFor(QStringView face) {
  const QStringView f = face.trimmed();
  for (const FontStandIn& entry : kFontStandIns)
    if (f.compare(entry.face, Qt::CaseInsensitive) == 0) return &entry;
  return nullptr;
}

QStringList FamiliesFor(QStringView face) {
  QStringList families;
  if (const FontStandIn* entry = StandInFor(face))
    for (QStringView family : entry->families.split(u',')) families.append(family.toString());
  // A face without an entry yields a list of just its trimmed name.
  families.append(face.trimmed().toString());
  return families;
}

}  // namespace korvel::metafile
