/*
 * Lays out one text record at a fixed design size and builds the single transform that scales,
 * turns and moves it to the device. LayoutText makes the font with QtFontFor, recodes Symbol text
 * to Unicode and measures the font, then derives the scale from the requested height and width.
 * That scale has to exist before the advances are read, because it converts them from device to
 * design units. Alignment shifts the pieces and the cell box together at the end. No state is kept
 * between calls.
 */
#include "metafile/text_layout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace korvel::metafile {

namespace {
constexpr double kDesignSize = 100;  // pixels; the placement scales it to the real size
constexpr double kDefaultHeight = 16;

struct Metrics {
  double ascent, descent, averageWidth;
};

Metrics MetricsOf(const QFont& font) {
  // Qt needs a QGuiApplication to measure fonts. Without one, fixed proportions stand in: ascent
  // 90, descent 20, average width 45.
  if (!QGuiApplication::instance()) return {kDesignSize * 0.9, kDesignSize * 0.2, kDesignSize * 0.45};
  const QFontMetricsF fm(font);
  return {fm.ascent(), fm.descent(), fm.averageCharWidth()};
}

double Advance(const QFont& font, const QString& text) {
  // Counts half the design size for each UTF-16 unit, so three letters are 150 wide.
  if (!QGuiApplication::instance()) return text.size() * kDesignSize * 0.5;
  return QFontMetricsF(font).horizontalAdvance(text);
}
}  // namespace

QFont QtFontFor(const Font& font, double designPixelSize) {
  QString face = font.face.trimmed();
  if (face.isEmpty()) face = QStringLiteral("Arial");
  QFont f(face);
  f.setPixelSize(int(designPixelSize));
  // A weight of zero or less becomes 400; others are held to 100..900, so 1200 becomes 900.
  f.setWeight(QFont::Weight(std::clamp(font.weight <= 0 ? 400 : font.weight, 100, 900)));
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeOut);
  // Outlines are scaled later by the placement, so hinting for the design size would distort them.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

QString SymbolToUnicode(const QString& text) {
  // Symbol font positions 0x41..0x7A hold Greek letters; a few math signs above 0xA0.
  static constexpr char16_t kUpper[26] = {0x391, 0x392, 0x3A7, 0x394, 0x395, 0x3A6, 0x393, 0x397, 0x399, 0x3D1, 0x39A, 0x39B, 0x39C,
                                          0x39D, 0x39F, 0x3A0, 0x398, 0x3A1, 0x3A3, 0x3A4, 0x3A5, 0x3C2, 0x3A9, 0x39E, 0x3A8, 0x396};
  static constexpr char16_t kLower[26] = {0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3C6, 0x3B3, 0x3B7, 0x3B9, 0x3D5, 0x3BA, 0x3BB, 0x3BC,
                                          0x3BD, 0x3BF, 0x3C0, 0x3B8, 0x3C1, 0x3C3, 0x3C4, 0x3C5, 0x3D6, 0x3C9, 0x3BE, 0x3C8, 0x3B6};
  struct Pair { char16_t from, to; };
  static constexpr Pair kOther[] = {
      {0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217}, {0x2D, 0x2212}, {0x40, 0x2245}, {0x5E, 0x22A5},
      {0x60, 0xF8E5}, {0x7E, 0x223C}, {0xA1, 0x03D2}, {0xA2, 0x2032}, {0xA3, 0x2264}, {0xA4, 0x2044}, {0xA5, 0x221E},
      {0xA6, 0x0192}, {0xAB, 0x2194}, {0xAC, 0x2190}, {0xAD, 0x2191}, {0xAE, 0x2192}, {0xAF, 0x2193}, {0xB0, 0x00B0},
      {0xB1, 0x00B1}, {0xB2, 0x2033}, {0xB3, 0x2265}, {0xB4, 0x00D7}, {0xB5, 0x221D}, {0xB6, 0x2202}, {0xB7, 0x2022},
      {0xB8, 0x00F7}, {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248}, {0xBC, 0x2026}, {0xC4, 0x2297}, {0xC5, 0x2295},
      {0xC6, 0x2205}, {0xC7, 0x2229}, {0xC8, 0x222A}, {0xC9, 0x2283}, {0xCA, 0x2287}, {0xCB, 0x2284}, {0xCC, 0x2282},
      {0xCD, 0x2286}, {0xCE, 0x2208}, {0xCF, 0x2209}, {0xD0, 0x2220}, {0xD1, 0x2207}, {0xD5, 0x220F}, {0xD6, 0x221A},
      {0xD7, 0x22C5}, {0xD8, 0x00AC}, {0xD9, 0x2227}, {0xDA, 0x2228}, {0xDB, 0x21D4}, {0xDC, 0x21D0}, {0xDD, 0x21D1},
      {0xDE, 0x21D2}, {0xDF, 0x21D3}, {0xE0, 0x25CA}, {0xE1, 0x2329}, {0xE5, 0x2211}, {0xE6, 0x239B}, {0xE7, 0x239C},
      {0xE8, 0x239D}, {0xE9, 0x23A1}, {0xEA, 0x23A2}, {0xEB, 0x23A3}, {0xEC, 0x23A7}, {0xED, 0x23A8}, {0xEE, 0x23A9},
      {0xEF, 0x23AA}, {0xF1, 0x232A}, {0xF2, 0x222B}, {0xF3, 0x2320}, {0xF4, 0x23AE}, {0xF5, 0x2321}, {0xF6, 0x239E},
      {0xF7, 0x239F}, {0xF8, 0x23A0}, {0xF9, 0x23A4}, {0xFA, 0x23A5}, {0xFB, 0x23A6}, {0xFC, 0x23AB}, {0xFD, 0x23AC},
      {0xFE, 0x23AD}};
  // Each unit is replaced by exactly one unit, so per-character advances still match by index.
  QString out = text;
  for (QChar& ch : out) {
    char16_t c = ch.unicode();
    // Symbol text may use the private range: 0xF061 becomes 0x61, which is 'a' and yields alpha.
    if (c >= 0xF000 && c <= 0xF0FF) c -= 0xF000;
    if (c >= 'A' && c <= 'Z') ch = QChar(kUpper[c - 'A']);
    else if (c >= 'a' && c <= 'z') ch = QChar(kLower[c - 'a']);
    else {
      for (const Pair& p : kOther) {
        if (p.from == c) {
          ch = QChar(p.to);
          break;
        }
      }
      // Brings a private-range character without a table entry down to its low byte: 0xF031
      // becomes '1'.
      if (c < 0x100 && ch.unicode() >= 0xF000) ch = QChar(c);
    }
  }
  return out;
}

TextLayoutResult LayoutText(const TextLayoutInput& in) {
  TextLayoutResult result;
  TextOp& op = result.op;
  const bool symbol = in.font.face.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
  QFont font = QtFontFor(in.font, kDesignSize);
  if (symbol) font.setFamily(QStringLiteral("DejaVu Sans"));
  const QString text = symbol ? SymbolToUnicode(in.text) : in.text;
  const Metrics m = MetricsOf(font);

  double emDevice = std::abs(in.font.height) * in.deviceScaleY;
  if (in.font.height == 0) emDevice = kDefaultHeight;
  // A positive height is the whole cell, a negative one the em alone. With ascent 90 and descent
  // 20, a cell of 44 device units gives an em of 40, so k is 0.4.
  if (in.font.height > 0 && m.ascent + m.descent > 0) emDevice *= kDesignSize / (m.ascent + m.descent);
  const double k = emDevice / kDesignSize;
  double stretch = 1;
  if (in.font.width != 0 && m.averageWidth > 0 && k > 0) {
    // The ratio of wanted to natural average width: 36 device units against 45 * 0.4 = 18
    // stretches by 2.
    stretch = std::abs(in.font.width) * in.deviceScaleX / (m.averageWidth * k);
    stretch = std::clamp(stretch, 0.05, 20.0);
  }
  const double localPerDeviceX = (k * stretch) > 0 ? 1.0 / (k * stretch) : 0;

  // Positions along the baseline in local (design) units.
  double total = 0;
  std::vector<double> starts;
  if (!in.dxDevice.empty()) {
    qsizetype i = 0;
    size_t d = 0;
    while (i < text.size()) {
      // A surrogate pair stays in one chunk and takes the advance of its first unit; d still moves
      // by two to stay in step with the text.
      const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
      starts.push_back(total);
      op.chunks.push_back(TextChunk{{total, 0}, text.mid(i, len)});
      // With k 0.4 and no stretch, advances 10 and 12 give starts 0 and 25 and a total of 55.
      // Missing advances count as zero.
      total += (d < in.dxDevice.size() ? in.dxDevice[d] : 0) * localPerDeviceX;
      d += size_t(len);
      i += len;
    }
  } else {
    total = Advance(font, text);
    op.chunks.push_back(TextChunk{{0, 0}, text});
  }

  double x0 = 0;
  switch (in.align & gdi::TA_HORZ_MASK) {
    case gdi::TA_RIGHT: x0 = -total; break;
    case gdi::TA_CENTER: x0 = -total / 2; break;
    default: break;
  }
  double y0 = 0;
  switch (in.align & gdi::TA_VERT_MASK) {
    case gdi::TA_BASELINE: y0 = 0; break;
    case gdi::TA_BOTTOM: y0 = -m.descent; break;
    // Local y grows downwards, so top alignment puts the baseline one ascent below the reference
    // point.
    default: y0 = m.ascent; break;
  }
  for (TextChunk& c : op.chunks) c.position += QPointF(x0, y0);
  result.box = QRectF(x0, y0 - m.ascent, total, m.ascent + m.descent);

  const double angle = in.font.escapement / 10.0 + in.extraAngleDegrees;
  QTransform placement;
  // Qt applies these to a point in reverse: scale, then rotate, then translate. Another order
  // would scale the device offset or skew turned text.
  placement.translate(in.referenceDevice.x(), in.referenceDevice.y());
  // Escapement is in tenths of a degree, counter-clockwise; Qt's positive angles look clockwise
  // with y downwards, hence the minus.
  placement.rotate(-angle);
  placement.scale(k * stretch, k);
  op.placement = placement;
  op.font = font;
  result.advanceDevice = total * k * stretch;
  return result;
}

}  // namespace korvel::metafile
