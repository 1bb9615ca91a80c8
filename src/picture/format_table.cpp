/*
 * Keeps one fixed table of picture formats and answers from it both which format an extension
 * means and which filters a file dialog offers. Lookup walks the table forwards, the filter list
 * backwards, so table order decides the order in the dialog. DialogFilterPatterns takes such a
 * filter text apart again and relies on its "description (patterns)" shape.
 */
#include "picture/format_table.h"

#include <array>

namespace korvel::picture {
namespace {

// The class library registers the first four, its JPEG support the last two.
constexpr std::array kRegisteredFormats{
    PictureFormat{"wmf", "Metafiles", PictureKind::Metafile},
    PictureFormat{"emf", "Enhanced Metafiles", PictureKind::Metafile},
    PictureFormat{"ico", "Icons", PictureKind::Icon},
    PictureFormat{"bmp", "Bitmaps", PictureKind::Bitmap},
    PictureFormat{"jpeg", "JPEG Image File", PictureKind::Jpeg},
    PictureFormat{"jpg", "JPEG Image File", PictureKind::Jpeg},
};

}  // namespace

// The pointer leads into the static table, so it stays valid and must not be deleted. The
// extension comes without its dot.
const PictureFormat* FindPictureFormat(const QString& extension) {
  for (const PictureFormat& format : kRegisteredFormats) {
    if (extension.compare(QLatin1StringView(format.extension), Qt::CaseInsensitive) == 0) return &format;
  }
  return nullptr;
}

// Newest registration first, behind an "All" entry that joins every pattern.
QStringList PictureDialogFilters() {
  QStringList patterns;
  QStringList entries;
  for (auto format = kRegisteredFormats.rbegin(); format != kRegisteredFormats.rend(); ++format) {
    const QString pattern = QStringLiteral("*.") + QLatin1StringView(format->extension);
    patterns << pattern;
    entries << QStringLiteral("%1 (%2)").arg(QLatin1StringView(format->description), pattern);
  }
  const QString all = patterns.join(u';');
  // Gives "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)".
  entries.prepend(QStringLiteral("All (%1)").arg(all));
  return entries;
}

QStringList DialogFilterPatterns(const QString& filterEntry) {
  // Searching from the end lets a description contain parentheses of its own.
  const qsizetype open = filterEntry.lastIndexOf(u'(');
  const qsizetype close = filterEntry.lastIndexOf(u')');
  // A missing closing parenthesis gives -1, which is also caught by close < open.
  if (open < 0 || close < open) return {};
  return filterEntry.mid(open + 1, close - open - 1).split(u';', Qt::SkipEmptyParts);
}

}  // namespace korvel::picture
