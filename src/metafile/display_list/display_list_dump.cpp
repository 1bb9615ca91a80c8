/*
 * Walks the operations in stored order and writes a line for each, its form chosen by the kind the
 * variant holds. Geometry goes through the operation's own transform and then the caller's, while
 * a clip, already in device space, takes the caller's alone.
 */
#include "metafile/display_list/display_list_dump.h"

#include <cmath>

namespace korvel::metafile {

namespace {
QString Num(double v) {
  // Rounds to hundredths; -0.001 becomes negative zero, which equals 0 and so prints as "0" rather
  // than "-0".
  const double r = std::round(v * 100) / 100;
  return QString::number(r == 0 ? 0.0 : r, 'g', 10);
}

QString Rect(const QRectF& r) {
  return QStringLiteral("[%1,%2 %3x%4]").arg(Num(r.x()), Num(r.y()), Num(r.width()), Num(r.height()));
}

QString Color(const QColor& c) { return c.name(); }

QString PenText(const QPen& pen, const QTransform& t) {
  if (pen.style() == Qt::NoPen) return QStringLiteral("none");
  // The determinant is an area factor, so its root is the mean scale: width 2 under a scale of 4
  // by 1 shows as 4.
  const QString width =
      pen.isCosmetic() ? QStringLiteral("cosmetic") : Num(pen.widthF() * std::sqrt(std::abs(t.determinant())));
  QString style;
  if (pen.style() != Qt::SolidLine) style = QStringLiteral("/dashed");
  return Color(pen.color()) + "/" + width + style;
}

QString BrushText(const QBrush& brush) {
  switch (brush.style()) {
    case Qt::NoBrush: return QStringLiteral("none");
    case Qt::SolidPattern: return Color(brush.color());
    // A texture is told only by its top-left pixel, so two that share it read alike.
    case Qt::TexturePattern: return QStringLiteral("pattern%1").arg(Color(brush.textureImage().pixelColor(0, 0)));
    case Qt::LinearGradientPattern: return QStringLiteral("gradient");
    case Qt::RadialGradientPattern: return QStringLiteral("radial-gradient");
    default: return QStringLiteral("hatch%1/%2").arg(int(brush.style())).arg(Color(brush.color()));
  }
}
}  // namespace

QStringList DumpDisplayList(const DisplayList& list, const QTransform& out) {
  QStringList lines;
  for (const DrawOp& op : list.ops) {  // each rebuilt whole from the packed list
    QString line;
    if (const auto* p = std::get_if<PathOp>(&op.item)) {
      // The path is mapped before its bounds are taken, which keeps them tight under rotation; the
      // pen's width is not included.
      line = QStringLiteral("path %1 pen=%2 brush=%3")
                 .arg(Rect((p->transform * out).map(p->path).boundingRect()), PenText(p->pen, p->transform * out),
                      BrushText(p->brush));
      if (p->composition != QPainter::CompositionMode_SourceOver)
        line += QStringLiteral(" mode=%1").arg(int(p->composition));
    } else if (const auto* t = std::get_if<TextOp>(&op.item)) {
      QString text;
      for (const TextChunk& c : t->chunks) text += c.text;
      const QTransform place = t->placement * out;
      const QPointF origin = place.map(QPointF(0, 0));
      // Subtracting the origin removes the translation, leaving 100 local units upwards as mapped:
      // a scale of 0.2 gives em=20. Angles grow anticlockwise, so text whose up points left reads
      // 90.
      const QPointF up = place.map(QPointF(0, -100)) - origin;
      const double size = std::hypot(up.x(), up.y());
      const double angle = std::atan2(-up.x(), -up.y()) * 180 / M_PI;
      line = QStringLiteral("text \"%1\" at=(%2,%3) em=%4 angle=%5 color=%6 font=%7")
                 .arg(text, Num(origin.x()), Num(origin.y()), Num(size), Num(angle), Color(t->color), t->font.family());
      if (t->boldOverstrike > 0) line += QStringLiteral(" bold=overstruck");
    } else if (const auto* i = std::get_if<ImageOp>(&op.item)) {
      line = QStringLiteral("image %1x%2 to=%3")
                 .arg(i->image.width())
                 .arg(i->image.height())
                 .arg(Rect((i->transform * out).mapRect(i->source)));
      if (i->composition != QPainter::CompositionMode_SourceOver)
        line += QStringLiteral(" mode=%1").arg(int(i->composition));
    }
    // Only the bounding box is shown, so clips of different shapes can read the same.
    if (op.clip) line += QStringLiteral(" clip=%1").arg(Rect(out.mapRect(QRectF(op.clip->boundingRect()))));
    lines << line;
  }
  return lines;
}

}  // namespace korvel::metafile
