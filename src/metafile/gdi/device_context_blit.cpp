// Bitmap copies and pattern fills with ternary raster operations.
#include "metafile/gdi/device_context.h"

namespace korvel::metafile {

namespace {
// What an operation paints with: the bitmap, the selected brush, a fixed colour, or the
// destination alone.
enum class BlitKind { Source, Pattern, Black, White, InvertDestination, Nothing };

struct RopRule {
  uint8_t code;  // the operation's index byte (bits 16..23 of the ROP)
  BlitKind kind;
  QPainter::CompositionMode composition;
};

// Searched by index byte. The Pattern rows reuse Qt's source operators because there the brush is
// the source being painted.
constexpr RopRule kRops[] = {
    {0xCC, BlitKind::Source, QPainter::CompositionMode_SourceOver},           // SRCCOPY
    {0xEE, BlitKind::Source, QPainter::RasterOp_SourceOrDestination},         // SRCPAINT
    {0x88, BlitKind::Source, QPainter::RasterOp_SourceAndDestination},        // SRCAND
    {0x66, BlitKind::Source, QPainter::RasterOp_SourceXorDestination},        // SRCINVERT
    {0x44, BlitKind::Source, QPainter::RasterOp_SourceAndNotDestination},     // SRCERASE
    {0x33, BlitKind::Source, QPainter::RasterOp_NotSource},                   // NOTSRCCOPY
    {0x11, BlitKind::Source, QPainter::RasterOp_NotSourceAndNotDestination},  // NOTSRCERASE
    {0xBB, BlitKind::Source, QPainter::RasterOp_NotSourceOrDestination},      // MERGEPAINT
    {0xC0, BlitKind::Source, QPainter::CompositionMode_SourceOver},           // MERGECOPY
    {0xB8, BlitKind::Source, QPainter::CompositionMode_SourceOver},           // PSDPxax (masked copy)
    {0xE2, BlitKind::Source, QPainter::CompositionMode_SourceOver},           // DSPDxax (masked copy)
    {0xF0, BlitKind::Pattern, QPainter::CompositionMode_SourceOver},          // PATCOPY
    {0xFB, BlitKind::Pattern, QPainter::CompositionMode_SourceOver},          // PATPAINT
    {0x5A, BlitKind::Pattern, QPainter::RasterOp_SourceXorDestination},       // PATINVERT
    {0x0F, BlitKind::Pattern, QPainter::RasterOp_NotSource},                  // NOTPATCOPY
    {0x00, BlitKind::Black, QPainter::CompositionMode_SourceOver},            // BLACKNESS
    {0xFF, BlitKind::White, QPainter::CompositionMode_SourceOver},            // WHITENESS
    {0x55, BlitKind::InvertDestination, QPainter::RasterOp_NotDestination},   // DSTINVERT
    {0xAA, BlitKind::Nothing, QPainter::CompositionMode_SourceOver},          // D
};

RopRule RuleFor(uint32_t rop) {
  // Only bits 16 to 23 count: 0x00CC0020 gives 0xCC, and flags in the top byte are cut off by the
  // cast.
  const uint8_t code = uint8_t(rop >> 16);
  for (const RopRule& r : kRops)
    if (r.code == code) return r;
  // An operation not in the table is drawn as a plain copy of the bitmap, so without a bitmap it
  // draws nothing.
  return {code, BlitKind::Source, QPainter::CompositionMode_SourceOver};
}
}  // namespace

void DeviceContext::Blit(const QImage& image, const QRectF& source, const QRectF& target, uint32_t rop) {
  RopRule rule = RuleFor(rop);
  // Only a zero size is refused here; a negative width or height is a mirrored target and goes on.
  if (rule.kind == BlitKind::Nothing || target.width() == 0 || target.height() == 0) return;
  // Also keeps the divisions by the source's width and height below from dividing by zero.
  if (rule.kind == BlitKind::Source && (image.isNull() || source.isEmpty())) return;  // no usable bitmap
  if (rule.kind != BlitKind::Source) {
    PathOp op;
    op.transform = toDevice_;
    // Mirroring means nothing to a plain fill, so the rectangle is normalized.
    op.path.addRect(target.normalized());
    op.composition = rule.composition;
    switch (rule.kind) {
      case BlitKind::Black: op.brush = QBrush(Qt::black); break;
      case BlitKind::White: op.brush = QBrush(Qt::white); break;
      // The composition mode ignores the source colour; the brush only has to exist for the area
      // to be painted.
      case BlitKind::InvertDestination: op.brush = QBrush(Qt::white); break;
      default: op.brush = QtBrush(state_.brush, &op.hatchBackground); break;
    }
    // A null brush selected for a pattern operation leaves nothing to paint.
    if (op.brush.style() == Qt::NoBrush) return;
    Push(DrawOp{std::move(op), {}});
    return;
  }
  if (inPath_) return;
  ImageOp op;
  op.image = image;
  op.source = source;
  // source pixels -> target rectangle (which may be mirrored) -> device
  const QTransform toTarget(target.width() / source.width(), 0, 0, target.height() / source.height(),
                            target.left() - source.left() * target.width() / source.width(),
                            target.top() - source.top() * target.height() / source.height());
  // Source x from 20 to 120 onto a target at 100 of width 50 gives scale 0.5 and offset 90, so 20
  // lands on 100 and 120 on 150. A negative target width makes the scale negative and flips the
  // image.
  op.transform = toTarget * toDevice_;
  // The transform already carries the placement, so the image is drawn onto its own source
  // rectangle; the real target here would apply it twice.
  op.target = source;
  op.composition = rule.composition;
  Push(DrawOp{std::move(op), {}});
}

}  // namespace korvel::metafile
