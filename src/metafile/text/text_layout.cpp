#include "metafile/text/text_layout.h"
#include "metafile/metafile.h"

#include "metafile/text/font_substitutes.h"
#include "metafile/text/symbol_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace korvel::metafile {

namespace {
constexpr double kDesignSize = 100;  // pixels; the placement scales it to the real size
constexpr double kDefaultHeight = 16;

struct Metrics {
  double ascent, descent, averageWidth;
  bool boldCut;  // the face drawn has a cut of a bold weight
};

// GDI's average character width for a font's lfWidth: the width of lowercase letters and the
// space weighted by how often they occur in English text. Fonts made before the OS/2 table
// counted every glyph (Arial: 0.44 em) store exactly this; newer ones and the free stand-ins
// average over all their glyphs (Liberation Sans: 0.58 em), which would squeeze every text
// that sets a width. Computed from the drawn face, so a metric-compatible stand-in gives
// the original's value.
double WeightedAverageWidth(const QFontMetricsF& fm) {
  static constexpr struct {
    char16_t ch;
    int weight;
  } kWeights[] = {{'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20}, {'g', 14}, {'h', 42}, {'i', 63},
                  {'j', 3},  {'k', 6},  {'l', 35}, {'m', 20}, {'n', 56},  {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49},
                  {'s', 56}, {'t', 71}, {'u', 31}, {'v', 10}, {'w', 18},  {'x', 3},  {'y', 18}, {'z', 2},  {' ', 166}};
  double sum = 0;
  for (const auto& w : kWeights) sum += fm.horizontalAdvance(QChar(w.ch)) * w.weight;
  return sum / 1000.0;
}

bool HasBoldCut(const QString& family) {
  for (const QString& style : QFontDatabase::styles(family))
    if (QFontDatabase::weight(family, style) >= QFont::DemiBold) return true;
  return false;
}

Metrics MetricsOf(const QFont& font) {
  if (!GuiApplicationAvailable()) return {kDesignSize * 0.9, kDesignSize * 0.2, kDesignSize * 0.45, true};
  // Text records repeat a few fonts many times: measure each once.
  static std::mutex lock;
  static std::unordered_map<QString, Metrics> measured;
  const QString key = font.key();
  {
    const std::lock_guard guard(lock);
    if (const auto it = measured.find(key); it != measured.end()) return it->second;
  }
  const QFontMetricsF fm(font);
  const Metrics m{fm.ascent(), fm.descent(), WeightedAverageWidth(fm), HasBoldCut(QFontInfo(font).family())};
  const std::lock_guard guard(lock);
  if (measured.size() > 256) measured.clear();
  measured.emplace(key, m);
  return m;
}

// A combining mark that starts a piece of text (an accent the file places by itself) goes
// over a no-break space, as it would otherwise be drawn on a dotted circle.
QString WithBaseForMark(QString piece) {
  if (!piece.isEmpty() && piece.front().category() == QChar::Mark_NonSpacing) piece.prepend(QChar(0x00A0));
  return piece;
}

double Advance(const QFont& font, const QString& text) {
  if (!GuiApplicationAvailable()) return text.size() * kDesignSize * 0.5;
  return QFontMetricsF(font).horizontalAdvance(text);
}
}  // namespace

QFont QtFontFor(const Font& font, double designPixelSize) {
  QString face = font.face.trimmed();
  if (face.isEmpty()) face = QStringLiteral("Arial");
  QFont f;
  f.setFamilies(FamiliesFor(face));
  f.setPixelSize(int(designPixelSize));
  int weight = font.weight <= 0 ? 400 : font.weight;
  if (const FontStandIn* standIn = StandInFor(face); standIn && standIn->bold) weight = std::max(weight, 700);
  f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeOut);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

TextLayoutResult LayoutText(const TextLayoutInput& in) {
  TextLayoutResult result;
  TextOp& op = result.op;
  QFont font = QtFontFor(in.font, kDesignSize);
  QString text = in.text;
  if (const SymbolFontKind kind = SymbolFontKindOf(in.font.face); kind != SymbolFontKind::None) {
    SymbolFontText drawable = DrawableSymbolText(kind, in.text);
    text = std::move(drawable.text);
    font.setFamilies(drawable.families);
  }
  const Metrics m = MetricsOf(font);

  double emDevice = std::abs(in.font.height) * in.deviceScaleY;
  if (in.font.height == 0) emDevice = kDefaultHeight;
  if (in.font.height > 0 && m.ascent + m.descent > 0) emDevice *= kDesignSize / (m.ascent + m.descent);
  const double k = emDevice / kDesignSize;
  double stretch = 1;
  if (in.font.width != 0 && m.averageWidth > 0 && k > 0) {
    stretch = std::abs(in.font.width) * in.deviceScaleX / (m.averageWidth * k);
    stretch = std::clamp(stretch, 0.05, 20.0);
  }
  const double localPerDeviceX = (k * stretch) > 0 ? 1.0 / (k * stretch) : 0;

  // Positions along the baseline in local (design) units.
  // Vertical advances climb against the local y axis, which points down.
  const double localPerDeviceY = k > 0 ? 1.0 / k : 0;
  double total = 0, rise = 0;
  if (!in.dxDevice.empty()) {
    qsizetype i = 0;
    size_t d = 0;
    while (i < text.size()) {
      const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
      op.chunks.push_back(TextChunk{{total, -rise}, WithBaseForMark(text.mid(i, len))});
      total += (d < in.dxDevice.size() ? in.dxDevice[d] : 0) * localPerDeviceX;
      rise += (d < in.dyDevice.size() ? in.dyDevice[d] : 0) * localPerDeviceY;
      d += size_t(len);
      i += len;
    }
  } else {
    QString drawn = WithBaseForMark(text);
    total = Advance(font, drawn);
    op.chunks.push_back(TextChunk{{0, 0}, std::move(drawn)});
  }

  // Right and centre alignment put the run's end (or middle) on the reference point, rise included.
  double x0 = 0, climb = 0;
  switch (in.align & gdi::TA_HORZ_MASK) {
    case gdi::TA_RIGHT:
      x0 = -total;
      climb = rise;
      break;
    case gdi::TA_CENTER:
      x0 = -total / 2;
      climb = rise / 2;
      break;
    default: break;
  }
  double y0 = climb;
  switch (in.align & gdi::TA_VERT_MASK) {
    case gdi::TA_BASELINE: break;
    case gdi::TA_BOTTOM: y0 -= m.descent; break;
    default: y0 += m.ascent; break;
  }
  for (TextChunk& c : op.chunks) c.position += QPointF(x0, y0);
  result.box = QRectF(x0, y0 - m.ascent, total, m.ascent + m.descent);

  const double angle = (in.mirrored ? -in.font.escapement : in.font.escapement) / 10.0 + in.extraAngleDegrees;
  QTransform placement;
  placement.translate(in.referenceDevice.x(), in.referenceDevice.y());
  placement.rotate(-angle);
  placement.scale(k * stretch, k);
  op.placement = placement;
  op.font = font;
  // GDI thickens a face that has no bold cut when a bold weight is asked for; Qt's own
  // emboldening does not reach text drawn as outlines, as the display list's is. The stroke
  // grows by a 24th of the em, as FreeType emboldens.
  if (font.weight() >= QFont::DemiBold && !m.boldCut) op.boldOverstrike = kDesignSize / 24;
  result.advanceDevice = total * k * stretch;
  result.riseDevice = rise * k;
  // Right alignment writes backwards from the reference point; the others forwards.
  const double towards = (in.align & gdi::TA_HORZ_MASK) == gdi::TA_RIGHT ? -1 : 1;
  result.endDevice = placement.map(QPointF(towards * total, -towards * rise));
  return result;
}

}  // namespace korvel::metafile
