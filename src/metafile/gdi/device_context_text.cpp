// Text records: reference point, alignment, spacing, opaque and clipping rectangles.
#include "metafile/gdi/device_context.h"
#include "metafile/gdi/device_region.h"
#include "metafile/text/text_layout.h"
#include "metafile/common/work_budget.h"

#include <cmath>

namespace korvel::metafile {

// Pushes up to two operations in paint order: the opaque rectangle first, then the text, so the
// glyphs lie over the fill. Layout runs in device units, and only the end of the text is mapped
// back to page units.
void DeviceContext::Text(const TextRequest& request) {
  if (request.text.isEmpty() && !(request.options & gdi::ETO_OPAQUE)) return;
  const QTransform& t = toDevice_;
  // The length of the mapped unit vector, not m11 alone: under a quarter turn m11 is 0 and all
  // spacing would collapse.
  const double scaleX = std::hypot(t.m11(), t.m12());
  const double scaleY = std::hypot(t.m21(), t.m22());

  // The opaque rectangle is filled even when the text is empty.
  if ((request.options & gdi::ETO_OPAQUE) && !request.rect.isEmpty()) {
    PathOp fill;
    fill.transform = t;
    fill.path.addRect(request.rect.normalized());
    fill.brush = QBrush(state_.bkColor);
    Push(DrawOp{std::move(fill), {}});
  }
  // When the work budget refuses the charge, the rectangle already pushed stays, but no text is
  // drawn and the current position does not move.
  if (request.text.isEmpty() || !FileWork().Charge(double(request.text.size()) * kLoadWorkPerCharacter)) return;

  const bool updateCp = (state_.textAlign & gdi::TA_UPDATECP) != 0 || request.useCurrentPosition;
  const QPointF reference = updateCp ? state_.currentPos : request.reference;

  TextLayoutInput in;
  in.font = state_.font;
  in.text = request.text;
  in.referenceDevice = t.map(reference);
  in.deviceScaleX = scaleX;
  in.deviceScaleY = scaleY;
  // Text stays upright on the device unless the world transform turns it.
  if (state_.advancedGraphics || !state_.world.isIdentity()) {
    // Subtracting the mapped origin cancels the translation and leaves the direction of the x
    // axis. An axis of (0, 1) gives an extra angle of -90 degrees.
    const QPointF axis = t.map(QPointF(1, 0)) - t.map(QPointF(0, 0));
    const bool flippedX = axis.x() < 0 && t.m22() * t.m11() < 0;
    if (!flippedX && (std::abs(axis.y()) > 1e-9)) in.extraAngleDegrees = -std::atan2(axis.y(), axis.x()) * 180.0 / M_PI;
  }
  in.mirrored = t.determinant() < 0;
  in.align = state_.textAlign;
  in.dxDevice.reserve(request.dx.size());
  // The scales are lengths and so never negative: each advance keeps its sign, and mirroring
  // reaches the layout only through in.mirrored.
  for (double d : request.dx) in.dxDevice.push_back(d * scaleX);
  in.dyDevice.reserve(request.dy.size());
  for (double d : request.dy) in.dyDevice.push_back(d * scaleY);

  TextLayoutResult laid = LayoutText(in);
  TextOp& op = laid.op;
  op.color = state_.textColor;
  if (state_.bkMode == gdi::OPAQUE && !(request.options & gdi::ETO_OPAQUE)) {
    op.background = laid.box;
    op.backgroundColor = state_.bkColor;
  }
  // The current position follows the turned baseline, in whichever direction it runs.
  if (updateCp && t.isInvertible()) state_.currentPos = t.inverted().map(laid.endDevice);
  // Tested after the position update, so text that paints nothing still moves the point where the
  // next text starts.
  if (state_.rop2 == gdi::R2_NOP) return;

  DrawOp draw{std::move(op), {}};
  if ((request.options & gdi::ETO_CLIPPED) && !request.rect.isEmpty()) {
    const QRegion area = PolygonRegion(t.map(QPolygonF(request.rect.normalized())));
    const Clip saved = state_.clip;
    // A null clip means no limit, so the rectangle stands alone then. A new region is made because
    // the saved one is put back after the push.
    state_.clip = std::make_shared<const QRegion>(saved ? saved->intersected(area) : area);
    Push(std::move(draw));
    state_.clip = saved;
    return;
  }
  Push(std::move(draw));
}

}  // namespace korvel::metafile
