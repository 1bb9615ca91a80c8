// Draws Korvel's own pictures and writes them into the resources folder given as the only
// argument: the start picture, the help pages' background, the menu glyphs and the
// application icon (SVG plus PNG renders). Everything is drawn here with QPainter, so the
// pictures can be regenerated and changed without any outside artwork.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtMath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Paints every picture in memory with QPainter and saves it under the folder named on the command
// line. The start picture is built back to front by one painter: backdrop, plinth, platter,
// record, label, arm rest, controls and tonearm share the centre, radius and pivot constants
// below, and each step paints over the ones before it, so their order matters. The menu glyphs
// each start from a transparent canvas. For the application icon, one list of shapes feeds both
// the PNG painter and the SVG writer, which keeps the two outputs alike. A failed save does not
// stop the run; it turns up in the exit code.
QColor Grey(int level, int alpha = 255) { return QColor(level, level, level, alpha); }

// A soft shadow: the shapes drawn by paintShape, darkened, offset and blurred by
// scaling down and up again (cheap and good enough for a drop shadow).
void DrawSoftShadow(QPainter& target, QSize size, QPointF offset, int blur, int darkness,
                    const std::function<void(QPainter&)>& paintShape) {
  // The layer covers the whole target rather than just the shape, so paintShape can use the
  // target's own coordinates and the result goes back at (0, 0). This relies on the target painter
  // having no transform of its own.
  QImage layer(size, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(offset);
    p.setPen(Qt::NoPen);
    // paintShape starts with no pen and this translucent black brush. A callback that only draws
    // paths or ellipses gets them from here; one that sets its own pen or brush replaces them.
    p.setBrush(QColor(0, 0, 0, darkness));
    paintShape(p);
  }
  // A larger blur means a smaller intermediate image and a softer edge: 1024 x 768 with blur 10
  // shrinks to 102 x 76 before it is stretched back. The lower bound of 1 keeps a side from
  // becoming zero when blur exceeds it.
  const QSize small(std::max(1, size.width() / blur), std::max(1, size.height() / blur));
  layer = layer.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  target.drawImage(0, 0, layer);
}

// Reports the outcome on stdout or stderr and returns it, so callers can go on to the next file
// and still remember the failure. The default quality of -1 leaves the choice to Qt's image
// writer.
bool Save(const QImage& image, const QString& path, const char* format, int quality = -1) {
  if (image.save(path, format, quality)) {
    std::printf("wrote %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    return true;
  }
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

// ---------------------------------------------------------------------------------------
// Start picture: a record turntable seen from above, in grey scale, 1024 x 768.

constexpr QPointF kPlatterCentre(410, 385);
// The three radii must stay nested: the rim between 280 and 262 holds the strobe dots, and the
// grooves run between 262 and the label's 86. Several loops and rings below are offset from these
// values by a few pixels.
constexpr double kPlatterRadius = 280;
constexpr double kRecordRadius = 262;
constexpr double kLabelRadius = 86;
// The tonearm's path, bearing, stub and cap are all placed from this point. It lies about 444
// pixels from the platter centre, so the bearing base of radius 62 clears the platter's edge at
// 280.
constexpr QPointF kArmPivot(820, 215);

// Used for both the shadow and the body, so the two cannot drift apart. It spans x 72 to 952 and y
// 70 to 700, and the fixed coordinates of the bevel, texture and hinges are chosen to match;
// moving the plinth means moving those too.
QPainterPath PlinthPath() {
  QPainterPath path;
  path.addRoundedRect(QRectF(72, 70, 880, 630), 28, 28);
  return path;
}

// Runs from the pivot to (565, 520), a point about 206 pixels from the platter centre and so over
// the grooves. DrawTonearm reads the end point and end direction off this curve to attach the
// headshell, which follows when the curve changes.
QPainterPath ArmPath() {
  QPainterPath path(kArmPivot);
  path.cubicTo(QPointF(805, 350), QPointF(650, 440), QPointF(565, 520));
  return path;
}

// Has to come first: the wall gradient is opaque and covers the entire image, which is what gives
// the uninitialised pixels their first values.
void DrawBackdrop(QPainter& p, QSize size) {
  QLinearGradient wall(0, 0, 0, size.height());
  wall.setColorAt(0, Grey(92));
  wall.setColorAt(1, Grey(48));
  p.fillRect(QRect(QPoint(0, 0), size), wall);
  // A white glow laid over the wall, fading from alpha 60 to nothing. On the 1024-pixel-wide
  // picture it is centred near (430, 269) with a radius of about 717.
  QRadialGradient light(QPointF(size.width() * 0.42, size.height() * 0.35), size.width() * 0.7);
  light.setColorAt(0, Grey(255, 60));
  light.setColorAt(1, Grey(255, 0));
  p.fillRect(QRect(QPoint(0, 0), size), light);
}

void DrawPlinth(QPainter& p, QSize size) {
  DrawSoftShadow(p, size, QPointF(0, 22), 10, 170, [](QPainter& s) { s.drawPath(PlinthPath()); });
  // The gradient's end points are the plinth's top and bottom edges, y 70 and 700, so the full
  // range from light to dark falls on the body.
  QLinearGradient body(0, 70, 0, 700);
  body.setColorAt(0, Grey(206));
  body.setColorAt(1, Grey(150));
  p.setPen(QPen(Grey(70), 2));
  p.setBrush(body);
  p.drawPath(PlinthPath());
  // A faint bevel: light along the top edge, dark along the bottom.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Grey(255, 110), 3));
  p.drawRoundedRect(QRectF(78, 76, 868, 618), 24, 24);
  // Fine brushed texture on the top plate.
  QRandomGenerator random(7);
  // One hairline on every second row, black or white at random with an alpha of 6 to 13 out of
  // 255, so the grain barely shifts the body's grey. The half pixel added to y centres each line
  // on a pixel row and keeps it sharp.
  for (int y = 80; y < 692; y += 2) {
    p.setPen(QPen(Grey(random.bounded(2) ? 255 : 0, 6 + random.bounded(8)), 1));
    p.drawLine(QPointF(84, y + 0.5), QPointF(940, y + 0.5));
  }
  // Dust-cover hinges along the back edge.
  for (double x : {190.0, 640.0}) {
    QLinearGradient hinge(x, 0, x + 70, 0);
    hinge.setColorAt(0, Grey(90));
    hinge.setColorAt(0.5, Grey(190));
    hinge.setColorAt(1, Grey(90));
    p.setPen(QPen(Grey(50), 1));
    p.setBrush(hinge);
    p.drawRoundedRect(QRectF(x, 60, 70, 22), 4, 4);
  }
}

void DrawPlatter(QPainter& p, QSize size) {
  const QPointF c = kPlatterCentre;
  DrawSoftShadow(p, size, QPointF(6, 14), 8, 200,
                 [&](QPainter& s) { s.drawEllipse(c, kPlatterRadius, kPlatterRadius); });
  // Machined rim: a conical gradient reads as turned metal.
  QConicalGradient rim(c, 30);
  const int rimLevels[] = {120, 225, 140, 210, 110, 230, 130, 200, 120};
  // Nine levels are spread over positions 0, 1/8 and so on up to 1. The first and last are both
  // 120 because a conical gradient's ends meet at the same angle, and different values would show
  // as a seam.
  for (int i = 0; i < 9; ++i) rim.setColorAt(i / 8.0, Grey(rimLevels[i]));
  p.setPen(QPen(Grey(40), 2));
  p.setBrush(rim);
  p.drawEllipse(c, kPlatterRadius, kPlatterRadius);
  // Strobe dots around the rim.
  p.setPen(Qt::NoPen);
  p.setBrush(Grey(55));
  // 144 dots stand 2.5 degrees apart on a circle of radius 271. With their own radius of 2.2 they
  // reach from about 269 to 273, inside the bare rim that the record leaves uncovered.
  for (int i = 0; i < 144; ++i) {
    const double a = i * 2 * M_PI / 144;
    const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * (kPlatterRadius - 9);
    p.drawEllipse(at, 2.2, 2.2);
  }
}

// Paints from the disc outwards to its finish: the black disc first, then the rings, then the
// lead-out band, then the translucent sheen that has to lie over all of them.
void DrawRecord(QPainter& p) {
  const QPointF c = kPlatterCentre;
  p.setPen(QPen(Grey(10), 2));
  p.setBrush(Grey(24));
  p.drawEllipse(c, kRecordRadius, kRecordRadius);
  // Grooves: fine concentric rings of slightly varying grey, with the quieter bands
  // between tracks a little lighter.
  QRandomGenerator random(1971);
  const double trackGaps[] = {128, 164, 199, 231};
  p.setBrush(Qt::NoBrush);
  // Rings start at radius 94 and stay below 258, 1.5 apart. That leaves room for the lead-out band
  // inside and a plain edge outside.
  for (double r = kLabelRadius + 8; r < kRecordRadius - 4; r += 1.5) {
    bool gap = false;
    // A ring counts as a gap when it is less than 2 pixels from a listed radius. For 128 that
    // takes the rings at 127 and 128.5; for 199 it takes three, at 197.5, 199 and 200.5.
    for (double g : trackGaps) gap = gap || std::abs(r - g) < 2;
    // Ordinary rings get a grey of 18 to 39. A random number is drawn just for those, so moving a
    // gap also changes the greys of the rings after it.
    const int level = gap ? 62 : 18 + random.bounded(22);
    p.setPen(QPen(Grey(level), 0.9));
    p.drawEllipse(c, r, r);
  }
  // Lead-out: a smooth band before the label.
  p.setPen(QPen(Grey(36), 6));
  // A 6-pixel pen at radius 90 covers 87 to 93, which fills the space between the label's edge at
  // 86 and the first groove at 94.
  p.drawEllipse(c, kLabelRadius + 4, kLabelRadius + 4);
  // Sheen: two light wedges, the way grooves catch a lamp.
  QConicalGradient sheen(c, 40);
  sheen.setColorAt(0.00, Grey(255, 0));
  sheen.setColorAt(0.10, Grey(255, 80));
  sheen.setColorAt(0.22, Grey(255, 0));
  sheen.setColorAt(0.50, Grey(255, 0));
  sheen.setColorAt(0.60, Grey(255, 60));
  sheen.setColorAt(0.72, Grey(255, 0));
  sheen.setColorAt(1.00, Grey(255, 0));
  QPainterPath vinyl;
  vinyl.addEllipse(c, kRecordRadius - 3, kRecordRadius - 3);
  QPainterPath label;
  label.addEllipse(c, kLabelRadius + 1, kLabelRadius + 1);
  // Cutting the label out of the filled area leaves a ring from radius 87 to 259, so the sheen
  // stays on the vinyl.
  p.fillPath(vinyl.subtracted(label), sheen);
}

void DrawLabel(QPainter& p) {
  const QPointF c = kPlatterCentre;
  QRadialGradient paper(c - QPointF(20, 25), kLabelRadius * 1.4);
  paper.setColorAt(0, Grey(225));
  paper.setColorAt(1, Grey(165));
  p.setPen(QPen(Grey(90), 1.5));
  p.setBrush(paper);
  p.drawEllipse(c, kLabelRadius, kLabelRadius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Grey(120), 1.2));
  p.drawEllipse(c, kLabelRadius - 8, kLabelRadius - 8);
  // Lines of "print" on the label: short arcs and bars, no real text.
  p.setPen(QPen(Grey(95), 3, Qt::SolidLine, Qt::RoundCap));
  // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock. This arc runs from
  // 50 to 130 degrees and the next from 60 to 120, both centred on the top of the label.
  p.drawArc(QRectF(c.x() - 62, c.y() - 62, 124, 124), 50 * 16, 80 * 16);
  p.setPen(QPen(Grey(110), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(c.x() - 54, c.y() - 54, 108, 108), 60 * 16, 60 * 16);
  p.drawLine(c + QPointF(-40, 34), c + QPointF(40, 34));
  p.drawLine(c + QPointF(-28, 46), c + QPointF(28, 46));
  // Spindle.
  QRadialGradient steel(c - QPointF(2, 3), 9);
  steel.setColorAt(0, Grey(250));
  steel.setColorAt(1, Grey(90));
  p.setPen(QPen(Grey(40), 1));
  p.setBrush(steel);
  p.drawEllipse(c, 7, 7);
}

void DrawArmRest(QPainter& p) {
  const QPointF at(868, 505);
  QRadialGradient post(at - QPointF(4, 5), 24);
  post.setColorAt(0, Grey(235));
  post.setColorAt(1, Grey(100));
  p.setPen(QPen(Grey(45), 1.5));
  p.setBrush(post);
  p.drawEllipse(at, 16, 16);
  p.setBrush(Grey(60));
  p.drawRoundedRect(QRectF(at.x() - 12, at.y() - 4, 24, 8), 3, 3);
}

// Works out the moving parts' outlines first, then paints the shadow, and then the parts from the
// lowest to the topmost: bearing, stub and counterweight, tube, headshell, and the cap that hides
// where the tube and stub meet.
void DrawTonearm(QPainter& p, QSize size) {
  const QPointF pivot = kArmPivot;
  const QPainterPath arm = ArmPath();
  const QPointF joint = arm.pointAtPercent(1.0);
  const double endAngle = arm.angleAtPercent(1.0);  // degrees, counter-clockwise
  // Headshell and counterweight outlines, shared by the shadow and the drawing.
  QTransform shellAt;
  shellAt.translate(joint.x(), joint.y());
  // angleAtPercent counts counter-clockwise while a positive rotate turns clockwise on screen,
  // hence the minus sign. The tube ends heading down and to the left at about 223 degrees; the
  // extra 25 turns the headshell's long axis to about 248.
  shellAt.rotate(-endAngle - 25);
  QPainterPath shell;
  // Drawn in the headshell's own coordinates, where the origin is the tube's end and x runs along
  // the shell. Starting at -6 makes it overlap the tube, so no gap shows at the joint.
  shell.addRoundedRect(QRectF(-6, -15, 62, 30), 6, 6);
  shell = shellAt.map(shell);
  QTransform weightAt;
  // This offset is the end of the rear stub, pivot + (6, -92), so the weight sits centred on it.
  // The stub's lines repeat the same numbers and must change together with these.
  weightAt.translate(pivot.x() + 6, pivot.y() - 92);
  weightAt.rotate(6);
  QPainterPath weight;
  weight.addRoundedRect(QRectF(-30, -24, 60, 48), 8, 8);
  weight = weightAt.map(weight);

  DrawSoftShadow(p, size, QPointF(14, 22), 6, 150, [&](QPainter& s) {
    s.setPen(QPen(Qt::black, 16, Qt::SolidLine, Qt::RoundCap));
    s.setBrush(Qt::NoBrush);
    s.drawPath(arm);
    s.drawLine(pivot, pivot + QPointF(6, -92));
    s.setPen(Qt::NoPen);
    s.setBrush(Qt::black);
    s.drawPath(shell);
    s.drawPath(weight);
    s.drawEllipse(pivot, 40, 40);
  });

  // Bearing base.
  QRadialGradient base(pivot - QPointF(14, 18), 80);
  base.setColorAt(0, Grey(120));
  base.setColorAt(1, Grey(35));
  p.setPen(QPen(Grey(20), 2));
  p.setBrush(base);
  p.drawEllipse(pivot, 62, 62);
  // The first and last stops are both 240, so the ring closes without a visible join.
  QConicalGradient ring(pivot, 45);
  ring.setColorAt(0, Grey(240));
  ring.setColorAt(0.25, Grey(120));
  ring.setColorAt(0.5, Grey(230));
  ring.setColorAt(0.75, Grey(110));
  ring.setColorAt(1, Grey(240));
  p.setBrush(ring);
  p.setPen(QPen(Grey(40), 1.5));
  p.drawEllipse(pivot, 38, 38);

  // Rear stub and counterweight.
  p.setPen(QPen(Grey(50), 14, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(pivot, pivot + QPointF(6, -92));
  p.setPen(QPen(Grey(200), 8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(pivot, pivot + QPointF(6, -92));
  QLinearGradient metal(pivot.x() - 30, 0, pivot.x() + 40, 0);
  metal.setColorAt(0, Grey(95));
  metal.setColorAt(0.45, Grey(235));
  metal.setColorAt(1, Grey(80));
  p.setPen(QPen(Grey(35), 2));
  p.setBrush(metal);
  p.drawPath(weight);
  p.setPen(QPen(Grey(70), 1));
  // Seven short marks, 7 units apart from -21 to 21, along the weight's edge. They are mapped
  // through the weight's transform so that they tilt and move with it.
  for (int i = -3; i <= 3; ++i) {
    const QPointF a = weightAt.map(QPointF(i * 7.0, -24));
    const QPointF b = weightAt.map(QPointF(i * 7.0, -18));
    p.drawLine(a, b);
  }

  // Arm tube: dark edge, body, highlight.
  p.setBrush(Qt::NoBrush);
  // The same curve is stroked three times at widths 16, 12 and 4. The first leaves a 2-pixel dark
  // border, and the last is shifted up and to the left to look like light on a round tube.
  p.setPen(QPen(Grey(45), 16, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(arm);
  p.setPen(QPen(Grey(185), 12, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(arm);
  p.setPen(QPen(Grey(250), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(arm.translated(-2, -2));

  // Headshell with its finger lift and cartridge.
  QLinearGradient shellShade(joint - QPointF(30, 30), joint + QPointF(30, 30));
  shellShade.setColorAt(0, Grey(215));
  shellShade.setColorAt(1, Grey(95));
  p.setPen(QPen(Grey(30), 2));
  p.setBrush(shellShade);
  p.drawPath(shell);
  p.setBrush(Grey(40));
  // The cartridge rectangle is given in the headshell's coordinates and mapped the same way, so it
  // stays inside the shell's outline, which reaches from -6 to 56 and from -15 to 15.
  p.drawPath(shellAt.map([] {
    QPainterPath cartridge;
    cartridge.addRect(QRectF(14, -9, 34, 18));
    return cartridge;
  }()));
  p.setPen(QPen(Grey(60), 5, Qt::SolidLine, Qt::RoundCap));
  // The lift starts at y = -15, on the headshell's edge, and sticks out from there.
  p.drawLine(shellAt.map(QPointF(30, -15)), shellAt.map(QPointF(36, -34)));

  // Pivot cap.
  QRadialGradient cap(pivot - QPointF(5, 6), 20);
  cap.setColorAt(0, Grey(255));
  cap.setColorAt(1, Grey(110));
  p.setPen(QPen(Grey(30), 1.5));
  p.setBrush(cap);
  p.drawEllipse(pivot, 18, 18);
}

// Angles are in degrees and grow clockwise from three o'clock, because y points down. The caller's
// 300 therefore points up and to the right.
void DrawKnob(QPainter& p, QPointF at, double radius, double pointerDegrees) {
  // The shadow layer has to match the whole picture, and with no size parameter the knob takes it
  // from the painter's device.
  DrawSoftShadow(p, QSize(int(p.device()->width()), int(p.device()->height())), QPointF(4, 8), 6, 170,
                 [&](QPainter& s) { s.drawEllipse(at, radius, radius); });
  QRadialGradient body(at - QPointF(radius * 0.35, radius * 0.45), radius * 1.6);
  body.setColorAt(0, Grey(245));
  body.setColorAt(1, Grey(85));
  p.setPen(QPen(Grey(30), 2));
  p.setBrush(body);
  p.drawEllipse(at, radius, radius);
  p.setPen(QPen(Grey(70), 1));
  for (int i = 0; i < 48; ++i) {  // knurled edge
    const double a = i * 2 * M_PI / 48;
    const QPointF dir(std::cos(a), std::sin(a));
    p.drawLine(at + dir * (radius - 5), at + dir * (radius - 1));
  }
  p.setPen(QPen(Grey(40), 3, Qt::SolidLine, Qt::RoundCap));
  const double a = qDegreesToRadians(pointerDegrees);
  // The pointer covers 20 to 75 percent of the radius, which for a radius of 36 is from 7.2 to 27
  // pixels, so it stays clear of the knurled edge that starts at 31.
  p.drawLine(at + QPointF(std::cos(a), std::sin(a)) * (radius * 0.2),
             at + QPointF(std::cos(a), std::sin(a)) * (radius * 0.75));
  // Scale ticks on the plinth around the knob.
  p.setPen(QPen(Grey(70), 2));
  // Seven ticks from 135 to 405 degrees leave a quarter turn free at the bottom, as on a knob with
  // end stops.
  for (int deg = 135; deg <= 405; deg += 45) {
    const double t = qDegreesToRadians(double(deg));
    const QPointF dir(std::cos(t), std::sin(t));
    p.drawLine(at + dir * (radius + 6), at + dir * (radius + 12));
  }
}

void DrawControls(QPainter& p) {
  // The knob goes first because it lays a shadow layer over the picture, and the other controls
  // are then painted on top.
  DrawKnob(p, QPointF(880, 628), 36, 300);
  // Start/stop button.
  const QRectF button(728, 606, 84, 44);
  QLinearGradient face(button.topLeft(), button.bottomLeft());
  face.setColorAt(0, Grey(235));
  face.setColorAt(1, Grey(120));
  p.setPen(QPen(Grey(35), 2));
  p.setBrush(face);
  p.drawRoundedRect(button, 8, 8);
  p.setPen(QPen(Grey(80), 2));
  p.drawLine(button.center() - QPointF(22, 0), button.center() + QPointF(22, 0));
  // Speed buttons.
  for (double x : {745.0, 795.0}) {
    QRadialGradient cap(QPointF(x - 4, 551), 18);
    // The left button, at x 745, gets the lighter pair of greys and the right one, at 795, the
    // darker pair, so they read as being in different states.
    cap.setColorAt(0, Grey(x < 770 ? 250 : 200));
    cap.setColorAt(1, Grey(x < 770 ? 140 : 95));
    p.setPen(QPen(Grey(35), 1.5));
    p.setBrush(cap);
    p.drawEllipse(QPointF(x, 555), 15, 15);
  }
  // Pitch slider.
  p.setPen(QPen(Grey(40), 1));
  p.setBrush(Grey(45));
  p.drawRoundedRect(QRectF(911, 290, 10, 160), 5, 5);
  p.setPen(QPen(Grey(90), 1));
  for (int y = 296; y <= 444; y += 12) p.drawLine(QPointF(928, y), QPointF(936, y));
  QLinearGradient slider(0, 356, 0, 384);
  slider.setColorAt(0, Grey(240));
  slider.setColorAt(1, Grey(110));
  p.setPen(QPen(Grey(30), 1.5));
  p.setBrush(slider);
  // The handle is centred at (916, 370), the middle of the slot, which runs from y 290 to 450. Its
  // gradient and the mark across it use the same position and have to move with it.
  p.drawRoundedRect(QRectF(898, 356, 36, 28), 4, 4);
  p.drawLine(QPointF(902, 370), QPointF(930, 370));
  // Strobe lamp by the platter.
  QRadialGradient lamp(QPointF(126, 636), 22);
  lamp.setColorAt(0, Grey(250));
  lamp.setColorAt(0.5, Grey(160));
  lamp.setColorAt(1, Grey(60));
  p.setPen(QPen(Grey(30), 1.5));
  p.setBrush(lamp);
  p.drawEllipse(QPointF(126, 640), 18, 18);
}

QImage DrawStartPicture() {
  const QSize size(1024, 768);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawBackdrop(p, size);
  DrawPlinth(p, size);
  DrawPlatter(p, size);
  DrawRecord(p);
  DrawLabel(p);
  DrawArmRest(p);
  DrawControls(p);
  // The tonearm comes last because its shadow and tube must fall across the record, the label and
  // the plinth.
  DrawTonearm(p, size);
  p.end();
  // Everything was painted with equal red, green and blue, so a single 8-bit channel keeps the
  // picture intact and the JPEG is stored as grey scale.
  return image.convertToFormat(QImage::Format_Grayscale8);
}

// ---------------------------------------------------------------------------------------
// Help pages' background: a pale cream-green ornamental tile inside a thin blue frame.

QImage DrawHelpBackground() {
  const QSize size(518, 419);
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(240, 244, 220));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  constexpr double tile = 28;
  const QColor petal(226, 235, 200);
  const QColor line(210, 222, 178);
  // Tiles run past the right and bottom edges and are clipped there, since neither 518 nor 419 is
  // a multiple of 28. The frame is drawn after them so that it lies on top.
  for (double y = 0; y < size.height() + tile; y += tile) {
    for (double x = 0; x < size.width() + tile; x += tile) {
      const QPointF c(x + tile / 2, y + tile / 2);
      p.setPen(QPen(line, 1));
      p.setBrush(petal);
      for (int i = 0; i < 4; ++i) {  // four petals
        // Each petal is an ellipse 2 to 10 units from the origin, turned by 45, 135, 225 or 315
        // degrees about the tile's centre. Without the save and restore, the moves would add up
        // from petal to petal.
        p.save();
        p.translate(c);
        p.rotate(45 + i * 90);
        p.drawEllipse(QRectF(2, -3, 8, 6));
        p.restore();
      }
      p.setBrush(QColor(232, 226, 196));
      p.drawEllipse(c, 2.5, 2.5);
      // Small diamonds at the tile corners join the rosettes into a lattice.
      const QPointF corner(x, y);
      const QPointF diamond[] = {corner + QPointF(0, -3), corner + QPointF(3, 0), corner + QPointF(0, 3),
                                 corner + QPointF(-3, 0)};
      p.setBrush(petal);
      p.drawPolygon(diamond, 4);
    }
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(40, 70, 170), 1));
  // Offsets of half a pixel put a one-pixel line on pixel centres, which keeps it sharp under
  // antialiasing. This one fills the outermost pixels; the paler one lies 3 pixels further in.
  p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
  p.setPen(QPen(QColor(130, 160, 215), 1));
  p.drawRect(QRectF(3.5, 3.5, size.width() - 7, size.height() - 7));
  return image;
}

// ---------------------------------------------------------------------------------------
// Menu glyphs: small pictures with transparency.

QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so the fill is what makes the background transparent.
  image.fill(Qt::transparent);
  return image;
}

QImage DrawFolder() {
  QImage image = Blank(14, 14);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor outline(120, 80, 0);
  const QPointF back[] = {{0.5, 2.5}, {5.0, 2.5}, {6.0, 3.5}, {11.5, 3.5}, {11.5, 12.5}, {0.5, 12.5}};
  p.setPen(QPen(outline, 1));
  p.setBrush(QColor(222, 170, 30));
  p.drawPolygon(back, 6);
  const QPointF front[] = {{3.0, 6.5}, {13.5, 6.5}, {11.5, 12.5}, {0.5, 12.5}};
  QLinearGradient shine(0, 6, 0, 13);
  shine.setColorAt(0, QColor(255, 236, 130));
  shine.setColorAt(1, QColor(245, 200, 60));
  p.setBrush(shine);
  p.drawPolygon(front, 4);
  return image;
}

// The outline fits a 16 x 16 cell and is symmetric about y = 8, so mirroring it sideways gives a
// matching left arrow.
QPainterPath RightArrow() {
  QPainterPath path;
  const QPointF points[] = {{1.5, 6}, {8.5, 6}, {8.5, 2.5}, {14.5, 8}, {8.5, 13.5}, {8.5, 10}, {1.5, 10}};
  path.addPolygon(QPolygonF(QList<QPointF>(std::begin(points), std::end(points))));
  // addPolygon leaves the outline open between the last point and the first. Closing it makes the
  // pen draw the arrow's tail edge as well.
  path.closeSubpath();
  return path;
}

// A 32 x 16 strip: the arrow, then its greyed copy (a dark grey shape over a white
// one offset by a pixel, the usual look of a disabled glyph).
QImage DrawArrowStrip(bool pointsLeft) {
  QImage image = Blank(32, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow = RightArrow();
  // Maps x to 16 - x, a mirror image within the first cell: the tip at 14.5 moves to 1.5. The
  // greyed copy is made from the mirrored path too.
  if (pointsLeft) arrow = QTransform(-1, 0, 0, 1, 16, 0).map(arrow);
  QLinearGradient red(0, 2, 0, 14);
  red.setColorAt(0, QColor(250, 80, 70));
  red.setColorAt(1, QColor(190, 10, 10));
  p.setPen(QPen(QColor(110, 0, 0), 1));
  p.setBrush(red);
  p.drawPath(arrow);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The second cell starts at x = 16. White goes down first at (17, 1), and the grey at (16, 0)
  // then covers all but a thin rim at the lower right.
  p.drawPath(arrow.translated(17, 1));
  p.setBrush(QColor(128, 128, 128));
  p.drawPath(arrow.translated(16, 0));
  return image;
}

QImage DrawQuestionMark() {
  QImage image = Blank(20, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient ball(QPointF(7, 6), 14);
  ball.setColorAt(0, QColor(110, 160, 245));
  ball.setColorAt(1, QColor(20, 60, 170));
  p.setPen(QPen(QColor(10, 35, 110), 1));
  p.setBrush(ball);
  p.drawEllipse(QRectF(1, 1, 18, 18));
  // The hook bends over the top and comes down to (10, 12.4), leaving a gap above the dot centred
  // at (10, 15.3).
  QPainterPath hook(QPointF(7, 7.8));
  hook.cubicTo(QPointF(7, 3.8), QPointF(13, 3.8), QPointF(13, 7.6));
  hook.cubicTo(QPointF(13, 10), QPointF(10, 10), QPointF(10, 12.4));
  p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(10, 15.3), 1.5, 1.5);
  return image;
}

QImage DrawPalette() {
  QImage image = Blank(16, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath board;
  board.addEllipse(QRectF(0.5, 2, 15, 12));
  QPainterPath notch;
  notch.addEllipse(QPointF(14, 12.5), 3.2, 2.6);
  QPainterPath thumb;
  thumb.addEllipse(QPointF(9.5, 10.2), 1.5, 1.3);
  // The notch overlaps the board's lower right edge and becomes a bite out of the outline, while
  // the thumb hole lies wholly inside. Both are real cut-outs, so the menu's background shows
  // through.
  board = board.subtracted(notch).subtracted(thumb);
  p.setPen(QPen(QColor(110, 70, 30), 1));
  p.setBrush(QColor(228, 192, 140));
  p.drawPath(board);
  p.setPen(Qt::NoPen);
  const std::pair<QPointF, QColor> paints[] = {
      {{4, 7.5}, QColor(220, 20, 20)}, {{6.8, 4.6}, QColor(250, 210, 0)}, {{10.6, 4.6}, QColor(20, 160, 40)},
      {{13, 8}, QColor(30, 70, 220)},  {{4.6, 11}, QColor(160, 40, 170)},
  };
  for (const auto& [at, colour] : paints) {
    p.setBrush(colour);
    p.drawEllipse(at, 1.6, 1.6);
  }
  return image;
}

QImage DrawDoor() {
  QImage image = Blank(20, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Frame and the dark opening behind the door.
  p.setPen(QPen(QColor(70, 40, 15), 1));
  p.setBrush(QColor(35, 30, 45));
  p.drawRect(QRectF(3.5, 1.5, 12, 17));
  // The door, swung a little open towards the viewer.
  const QPointF leaf[] = {{3.5, 1.5}, {12.5, 3.0}, {12.5, 19.0}, {3.5, 18.5}};
  QLinearGradient wood(3, 0, 13, 0);
  wood.setColorAt(0, QColor(200, 125, 60));
  wood.setColorAt(1, QColor(140, 80, 30));
  p.setPen(QPen(QColor(80, 40, 10), 1));
  p.setBrush(wood);
  p.drawPolygon(leaf, 4);
  p.setPen(QPen(QColor(110, 60, 20), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(5.5, 4.5, 5, 5));
  p.drawRect(QRectF(5.5, 11.5, 5, 5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 215, 60));
  p.drawEllipse(QPointF(11, 11), 1.2, 1.2);
  return image;
}

// ---------------------------------------------------------------------------------------
// Application icon, described once and written both as SVG and as PNG renders.
// Coordinates are in a 256-unit square.

struct IconShape {
  enum Kind { RoundRect, Ellipse, Polygon } kind;
  // RoundRect and Ellipse read two entries by index without a check, so both must be present. A
  // Polygon lists its corners in order and is closed automatically.
  std::vector<QPointF> points;  // RoundRect: top-left, size; Ellipse: centre, radii
  double extra = 0;             // RoundRect: corner radius; Ellipse: rotation in degrees
  QColor fill = Qt::transparent;
  QColor fillBottom = QColor();  // when valid: a vertical gradient from fill to fillBottom
  // An invalid colour means no outline, and strokeWidth is then ignored.
  QColor stroke = QColor();
  double strokeWidth = 0;
};

std::vector<IconShape> IconShapes() {
  // The order is the stacking order in both outputs, later shapes covering earlier ones. The
  // values are positional and follow the order of the fields. A shape's index also names its
  // gradient in the SVG, so here the first and third shapes become g0 and g2.
  return {
      {IconShape::RoundRect, {{16, 16}, {224, 224}}, 44, QColor(70, 94, 122), QColor(34, 48, 66)},
      {IconShape::RoundRect, {{44, 58}, {168, 132}}, 8, QColor(250, 250, 246)},
      {IconShape::RoundRect, {{56, 70}, {144, 108}}, 2, QColor(176, 214, 242), QColor(226, 240, 250)},
      {IconShape::Ellipse, {{154, 104}, {15, 15}}, 0, QColor(250, 196, 50)},
      {IconShape::Polygon, {{56, 178}, {98, 120}, {126, 152}, {148, 134}, {200, 178}}, 0, QColor(76, 156, 88)},
      {IconShape::Ellipse, {{154, 104}, {36, 26}}, -14, QColor(Qt::transparent), QColor(), QColor(222, 32, 32), 8},
      {IconShape::RoundRect, {{96, 196}, {64, 12}}, 6, QColor(200, 210, 222)},
  };
}

QPainterPath IconShapePath(const IconShape& s) {
  QPainterPath path;
  if (s.kind == IconShape::RoundRect) {
    path.addRoundedRect(QRectF(s.points[0], QSizeF(s.points[1].x(), s.points[1].y())), s.extra, s.extra);
  } else if (s.kind == IconShape::Ellipse) {
    // The ellipse is built around the origin and moved afterwards. The transform applies the
    // rotation first and the translation second, so the shape turns about its own centre rather
    // than about the icon's corner.
    path.addEllipse(QPointF(0, 0), s.points[1].x(), s.points[1].y());
    path = QTransform().translate(s.points[0].x(), s.points[0].y()).rotate(s.extra).map(path);
  } else {
    path.addPolygon(QPolygonF(QList<QPointF>(s.points.begin(), s.points.end())));
    path.closeSubpath();
  }
  return path;
}

// Turns a single closed outline into SVG path commands. An ellipse, for example, has 13 elements:
// one M, then four cubics of three points each, where C precedes the first point and the other two
// follow bare. The one Z at the end closes just the last subpath, so a path with several would
// need more.
QString SvgPathData(const QPainterPath& path) {
  QStringList parts;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QString at = QString("%1 %2").arg(e.x, 0, 'f', 2).arg(e.y, 0, 'f', 2);
    if (e.isMoveTo())
      parts << "M" + at;
    else if (e.isLineTo())
      parts << "L" + at;
    else if (e.isCurveTo())
      parts << "C" + at;
    else
      parts << at;  // the two further points of a cubic
  }
  return parts.join(' ') + " Z";
}

void PaintIcon(QPainter& p, double size) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Shapes stay in 256-unit coordinates and the painter scales them, pen widths included: the
  // ring's stroke of 8 becomes half a pixel in the 16-pixel icon.
  p.scale(size / 256.0, size / 256.0);
  for (const IconShape& s : IconShapes()) {
    const QPainterPath path = IconShapePath(s);
    const QRectF box = path.boundingRect();
    if (s.fillBottom.isValid()) {
      // The gradient spans the shape's own bounding box from top to bottom, which matches the 0%
      // to 100% used for the same shape in the SVG.
      QLinearGradient g(box.topLeft(), box.bottomLeft());
      g.setColorAt(0, s.fill);
      g.setColorAt(1, s.fillBottom);
      p.setBrush(g);
    } else {
      p.setBrush(s.fill);
    }
    p.setPen(s.stroke.isValid() ? QPen(s.stroke, s.strokeWidth) : QPen(Qt::NoPen));
    p.drawPath(path);
  }
  p.restore();
}

QString IconSvg() {
  QString svg;
  QTextStream out(&svg);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
      << "  <title>Korvel</title>\n  <defs>\n";
  const std::vector<IconShape> shapes = IconShapes();
  // Gradients have to be defined under an id before shapes can refer to them, so the list is
  // walked twice. Both loops build the id from the same index.
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (!shapes[i].fillBottom.isValid()) continue;
    out << "    <linearGradient id=\"g" << i << "\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
        << "<stop offset=\"0\" stop-color=\"" << shapes[i].fill.name() << "\"/>"
        << "<stop offset=\"1\" stop-color=\"" << shapes[i].fillBottom.name() << "\"/>"
        << "</linearGradient>\n";
  }
  out << "  </defs>\n";
  for (size_t i = 0; i < shapes.size(); ++i) {
    const IconShape& s = shapes[i];
    QString paint;
    if (s.fillBottom.isValid())
      paint = QString("fill=\"url(#g%1)\"").arg(i);
    else
      paint = s.fill.alpha() == 0 ? QString("fill=\"none\"") : QString("fill=\"%1\"").arg(s.fill.name());
    if (s.stroke.isValid())
      paint += QString(" stroke=\"%1\" stroke-width=\"%2\"").arg(s.stroke.name()).arg(s.strokeWidth);
    if (s.kind == IconShape::RoundRect) {
      // rx alone is enough, because SVG uses it for ry too when ry is absent.
      out << QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>\n")
                 .arg(s.points[0].x())
                 .arg(s.points[0].y())
                 .arg(s.points[1].x())
                 .arg(s.points[1].y())
                 .arg(s.extra)
                 .arg(paint);
    } else if (s.kind == IconShape::Ellipse) {
      if (s.extra == 0) {
        out << QString("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" %5/>\n")
                   .arg(s.points[0].x())
                   .arg(s.points[0].y())
                   .arg(s.points[1].x())
                   .arg(s.points[1].y())
                   .arg(paint);
      } else {
        // A turned ellipse is written as its outline path: some renderers mishandle
        // a rotation about a point.
        out << QString("  <path d=\"%1\" %2/>\n").arg(SvgPathData(IconShapePath(s)), paint);
      }
    } else {
      QStringList coords;
      for (const QPointF& pt : s.points) coords << QString("%1,%2").arg(pt.x()).arg(pt.y());
      out << QString("  <polygon points=\"%1\" %2/>\n").arg(coords.join(' '), paint);
    }
  }
  out << "</svg>\n";
  return svg;
}

bool WriteIcons(const QDir& resources) {
  bool ok = true;
  QDir icons(resources.filePath("icons"));
  // Creates the icons folder itself, with any missing parents, since opening a file does not
  // create folders.
  icons.mkpath(".");
  QFile svgFile(icons.filePath("korvel.svg"));
  if (svgFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    svgFile.write(IconSvg().toUtf8());
    std::printf("wrote %s\n", qPrintable(svgFile.fileName()));
  } else {
    ok = false;
  }
  // Each size is painted afresh from the shapes instead of being scaled from a larger bitmap. Both
  // places in the folder name take the same number, so 16 gives hicolor/16x16/apps.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QImage image = Blank(size, size);
    QPainter p(&image);
    PaintIcon(p, size);
    p.end();
    const QString dir = QString("hicolor/%1x%1/apps").arg(size);
    icons.mkpath(dir);
    // Save stands before ok in the condition. The other way round, one failure would short-circuit
    // the expression and skip all later sizes.
    ok = Save(image, icons.filePath(dir + "/korvel.png"), "PNG") && ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Must be set before the application object is created, because that is when Qt loads its
  // platform plugin. The offscreen plugin lets the tool run without a display, and a value already
  // in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after the application object exists, since Qt removes the options it recognises from
  // argc and argv.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-resources <resources folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  // These files go straight into the given folder, which should already exist, as Save does not
  // create it. Calling Save before testing ok lets the remaining pictures be written after a
  // failure.
  ok = Save(DrawStartPicture(), out.filePath("start.jpg"), "JPG", 85) && ok;
  ok = Save(DrawHelpBackground(), out.filePath("help-background.jpg"), "JPG", 85) && ok;
  ok = Save(DrawFolder(), out.filePath("folder.png"), "PNG") && ok;
  ok = Save(DrawArrowStrip(false), out.filePath("arrow-right.png"), "PNG") && ok;
  ok = Save(DrawArrowStrip(true), out.filePath("arrow-left.png"), "PNG") && ok;
  ok = Save(DrawQuestionMark(), out.filePath("help.png"), "PNG") && ok;
  ok = Save(DrawPalette(), out.filePath("palette.png"), "PNG") && ok;
  ok = Save(DrawDoor(), out.filePath("door.png"), "PNG") && ok;
  ok = WriteIcons(out) && ok;
  return ok ? 0 : 1;
}
