#pragma once
// How a piece of text may reach the font engine under the transform it is painted with.
// Qt renders cached glyphs at their transformed size and decides to cache by the transform's
// determinant alone: a transform that stretches one axis a millionfold while it squeezes the
// other keeps the determinant small and asks FreeType for glyph bitmaps of absurd width,
// which crashes inside Qt. Such text is filled as outlines instead, and text too small to
// see, or under a transform that is not finite, is left out.
#include <QPointF>
#include <QString>
#include <QTransform>

class QPainter;

namespace korvel::metafile {

enum class GlyphRoute { Cached, Outlines, Skip };

// pixelSize: the font's pixel size before the transform.
GlyphRoute RouteForGlyphs(const QTransform& transform, double pixelSize);

// Draws text at position with the painter's font, pen colour and transform, by the route
// the painter's transform allows.
void DrawTextSafely(QPainter& painter, const QPointF& position, const QString& text);

}  // namespace korvel::metafile
