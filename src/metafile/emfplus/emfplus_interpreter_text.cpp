// EMF+ text: strings laid out in a rectangle by a string format, and glyphs placed one by one.
#include "metafile/emfplus/emfplus_interpreter.h"

#include "metafile/common/limits.h"
#include "metafile/common/work_budget.h"
#include "metafile/emfplus/emfplus_geometry.h"
#include "metafile/metafile.h"
#include "metafile/text/text_layout.h"

#include <QFontMetricsF>
#include <cmath>

namespace korvel::metafile {

using namespace emfplus;

namespace {
// QFont takes whole pixel sizes only, so a small em in world units would be rounded badly: an em
// of 0.5 would become 0. Laid out at 100 and scaled by 0.005, it keeps its size.
constexpr double kDesign = 100;  // text is laid out at this pixel size, then scaled

QFont QtFont(const emfplus::Font& font, double pixels) {
  QFont qfont(font.family);
  qfont.setPixelSize(int(pixels));
  qfont.setBold(font.style & 1);
  qfont.setItalic(font.style & 2);
  qfont.setUnderline(font.style & 4);
  qfont.setStrikeOut(font.style & 8);
  return qfont;
}
}  // namespace

std::optional<bool> EmfPlusInterpreter::PlayText(uint16_t type, uint16_t flags, ByteReader& r) {
  switch (type) {
    case rec::DrawString: return DrawString(flags, r);
    case rec::DrawDriverString: return DrawDriverString(flags, r);
    default: return std::nullopt;
  }
}

// Lines break only at the newlines in the text; nothing is wrapped to the layout's width. Each
// line becomes one chunk in design pixels, and the placement scales them all into the layout.
bool EmfPlusInterpreter::DrawString(uint16_t flags, ByteReader& r) {
  const uint32_t brushField = r.U32(), formatId = r.U32(), length = r.U32();
  const QRectF layout = ReadRect(r, false);
  if (!r.Ok() || length > 65536 || !r.CanRead(qint64(length) * 2)) return false;
  // The work is charged before any character is read, and a spent budget fails the record.
  if (!FileWork().Charge(double(length) * kLoadWorkPerCharacter)) return false;
  QString text;
  for (uint32_t i = 0; i < length && r.Ok(); ++i) text += QChar(r.U16());
  const std::optional<emfplus::Font>& font = objects_.fonts[ObjectId(flags)];
  if (!r.Ok() || !font) return false;
  const double em = EmInWorld(*font);
  // The scale comes from em and x is divided by it below, so it has to be finite and above zero.
  if (!std::isfinite(em) || em <= 0) return false;
  const QFont qfont = QtFont(*font, kDesign);
  GuiApplicationAvailable();  // waits for the application that a program starting up is creating
  // Qt's font metrics need the GUI application to exist, so the wait above has to come first.
  const QFontMetricsF metrics(qfont);
  const QStringList lines = text.split(QLatin1Char('\n'));
  const StringFormat format = formatId < kObjectSlots ? objects_.formats[formatId] : StringFormat();
  const double scale = em / kDesign;
  // In world units, like the layout. With a spacing of 120, two lines and an em of 12, the block
  // is 28.8 high; in a layout 48.8 high it starts 10 below the top when centred and 20 below when
  // aligned to the bottom. A layout without height leaves it at the top.
  const double blockHeight = metrics.lineSpacing() * lines.size() * scale;
  double top = layout.top();
  if (layout.height() > 0 && format.lineAlign == 1) top += (layout.height() - blockHeight) / 2;
  if (layout.height() > 0 && format.lineAlign == 2) top += layout.height() - blockHeight;
  TextOp op;
  op.font = qfont;
  op.color = ColourOf(flags, brushField);
  // Qt applies the leftmost transform first: the text is scaled, then moved by world units, then
  // taken to the device. Moving before scaling would shrink the offset as well.
  op.placement =
      QTransform::fromScale(scale, scale) * QTransform::fromTranslate(layout.left(), top) * state_.ToDevice();
  for (int i = 0; i < lines.size(); ++i) {
    // A carriage return before the newline would otherwise be measured and drawn as part of the
    // line.
    const QString line = QString(lines[i]).remove(QLatin1Char('\r'));
    const double width = metrics.horizontalAdvance(line) * scale;
    double x = 0;
    if (layout.width() > 0 && format.align == 1) x = (layout.width() - width) / 2;
    if (layout.width() > 0 && format.align == 2) x = layout.width() - width;
    // Chunk positions are in design pixels, so x is divided by the scale that the placement
    // applies again: 6 at scale 0.12 is 50. Adding the ascent turns the top of a line into its
    // baseline.
    op.chunks.push_back(TextChunk{QPointF(x / scale, metrics.ascent() + i * metrics.lineSpacing()), line});
  }
  out_.ops.push_back(DrawOp{std::move(op), state_.SharedClip()});
  return true;
}

// Glyphs at positions given one by one (or the first only, the rest following the advances).
bool EmfPlusInterpreter::DrawDriverString(uint16_t flags, ByteReader& r) {
  constexpr uint32_t kCharacterCodes = 0x1, kRealizedAdvance = 0x4;
  const uint32_t brushField = r.U32(), options = r.U32(), matrixPresent = r.U32(), count = r.U32();
  // Each glyph takes 10 bytes, 2 for its code and 8 for its position. The optional matrix is not
  // counted here; the later check of the reader covers it.
  if (!r.Ok() || count > 65536 || !r.CanRead(qint64(count) * 10)) return false;
  if (!FileWork().Charge(double(count) * kLoadWorkPerCharacter)) return false;
  QString glyphs;
  for (uint32_t i = 0; i < count; ++i) glyphs += QChar(r.U16());
  const std::vector<QPointF> positions = ReadPoints(r, count, false);
  const QTransform matrix = matrixPresent ? ReadMatrix(r) : QTransform();
  const std::optional<emfplus::Font>& font = objects_.fonts[ObjectId(flags)];
  if (!r.Ok() || !font || positions.size() != count) return false;
  const double em = EmInWorld(*font);
  // An unusable size fails the record, while an empty string counts as played. Past this line
  // positions[0] exists.
  if (!std::isfinite(em) || em <= 0 || count == 0) return !std::isfinite(em) || em <= 0 ? false : true;
  QString text = glyphs;
  // Without this option the codes are glyph indices of the font, which have to be turned back into
  // characters before they can be drawn as text.
  if (!(options & kCharacterCodes)) {
    metafile::Font gdiFont;
    gdiFont.face = font->family;
    gdiFont.weight = (font->style & 1) ? 700 : 400;
    gdiFont.italic = font->style & 2;
    text = CharactersForGlyphIndices(glyphs, gdiFont);
  }
  TextOp op;
  op.font = QtFont(*font, kDesign);
  op.color = ColourOf(flags, brushField);
  const double scale = em / kDesign;
  // Placed at the first glyph's origin on the baseline; the others follow from there.
  const QPointF origin = positions[0];
  // The record's matrix comes after the move to the origin, so it turns or scales the position
  // along with the glyphs.
  op.placement = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(origin.x(), origin.y()) * matrix *
                 state_.ToDevice();
  // If the conversion changed the number of characters, they no longer pair up with the positions,
  // so the text is drawn as one run from the first glyph.
  if ((options & kRealizedAdvance) || text.size() != qsizetype(count)) {
    op.chunks.push_back(TextChunk{QPointF(0, 0), text});
  } else {
    // Offsets from the first glyph go back to design pixels: with the origin at x 10, a glyph at x
    // 16 and scale 0.12, the chunk lies at 50.
    for (uint32_t i = 0; i < count; ++i)
      op.chunks.push_back(TextChunk{(positions[i] - origin) / scale, text.mid(i, 1)});
  }
  out_.ops.push_back(DrawOp{std::move(op), state_.SharedClip()});
  return true;
}

}  // namespace korvel::metafile
