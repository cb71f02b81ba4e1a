// SPDX-License-Identifier: MIT
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace {

// Outlines stay one device pixel wide at every size, so small renderings keep crisp edges.
QPen Outline(const QColor &colour) {
  QPen pen(colour, 1.0);
  pen.setCosmetic(true);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// The two heights are canvas coordinates, not relative to the shape filled, so shapes given the
// same range are shaded as if by one light. Beyond the range the end colours simply continue.
QLinearGradient Vertical(qreal top, qreal bottom, const QColor &from, const QColor &to) {
  QLinearGradient gradient(0, top, 0, bottom);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  return gradient;
}

// The pen and brush stay set on the painter afterwards. Code that draws directly after this call
// must set its own, or it inherits this outline.
void FillShape(QPainter &painter, const QPainterPath &shape, const QBrush &brush,
               const QColor &outline) {
  painter.setPen(Outline(outline));
  painter.setBrush(brush);
  painter.drawPath(shape);
}

// The subpath is closed explicitly because addPolygon leaves it open, and the pen would then skip
// the edge from the last point back to the first.
QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  path.closeSubpath();
  return path;
}

// A soft white sheen over the upper part of a shape, the glossy look of the round buttons.
void Sheen(QPainter &painter, const QRectF &area, int alpha) {
  QLinearGradient gradient(0, area.top(), 0, area.bottom());
  gradient.setColorAt(0, QColor(255, 255, 255, alpha));
  gradient.setColorAt(1, QColor(255, 255, 255, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawEllipse(area);
}

// A glossy disc filling most of a 32-unit canvas: a radial gradient lit from the upper left.
void GlossyDisc(QPainter &painter, const QColor &light, const QColor &base, const QColor &dark,
                const QColor &outline) {
  const QPointF centre(16, 16);
  const qreal radius = 14.5;
  // The focal point (12, 10) lies about 7 units from the centre, well within the radius, and moves
  // the lightest spot to the upper left.
  QRadialGradient gradient(centre, radius, QPointF(12, 10));
  gradient.setColorAt(0, light);
  gradient.setColorAt(0.55, base);
  gradient.setColorAt(1, dark);
  QPainterPath disc;
  disc.addEllipse(centre, radius, radius);
  FillShape(painter, disc, gradient, outline);
  Sheen(painter, QRectF(7, 2.5, 18, 12), 150);
}

// A straight downward arrow: shaft from shaftTop to headTop, head down to tipY.
QPainterPath DownArrow(qreal centreX, qreal shaftTop, qreal shaftHalfWidth, qreal headTop,
                       qreal headHalfWidth, qreal tipY) {
  // The seven points run clockwise from the shaft's upper left corner. The head must be wider than
  // the shaft, and the heights must grow from shaft top to head top to tip, or the outline crosses
  // itself.
  return Polygon({{centreX - shaftHalfWidth, shaftTop},
                  {centreX + shaftHalfWidth, shaftTop},
                  {centreX + shaftHalfWidth, headTop},
                  {centreX + headHalfWidth, headTop},
                  {centreX, tipY},
                  {centreX - headHalfWidth, headTop},
                  {centreX - shaftHalfWidth, headTop}});
}

// Unlike Vertical, this takes two free points, so the shading can follow an arrow that is not
// upright. The light green lies at the first point.
QLinearGradient GreenArrowBrush(const QPointF &from, const QPointF &to) {
  QLinearGradient gradient(from, to);
  gradient.setColorAt(0, QColor(0x9c, 0xea, 0x6f));
  gradient.setColorAt(1, QColor(0x2c, 0x9a, 0x1c));
  return gradient;
}

const QColor GreenArrowOutline(0x1c, 0x5e, 0x12);

// Painted from back to front, as later shapes cover earlier ones: back flaps, dark opening, arrow,
// front faces, then the front flaps with their shadow. The arrow's tip at y = 26 ends just above
// the front corner at y = 28, so the faces painted after it leave it whole.
void PaintPackage(QPainter &painter) {
  painter.translate(0.5, 0);  // the vertical edges fall on pixel centres
  const QColor edge(0x6e, 0x45, 0x1c);
  // The opening: left, front, right and back corners of the rim; the box below it.
  const QPointF left(5, 21), front(24, 28), right(43, 21), back(24, 14);
  const qreal depth = 17;

  const QLinearGradient flapBrush = Vertical(4, 22, QColor(0xf4, 0xd3, 0x9c), QColor(0xd9, 0xa8, 0x66));
  FillShape(painter, Polygon({left, back, {20, 5}, {1, 12}}), flapBrush, edge);
  FillShape(painter, Polygon({back, right, {47, 12}, {28, 5}}), flapBrush, edge);

  FillShape(painter, Polygon({left, front, right, back}),
            Vertical(14, 28, QColor(0x8a, 0x5a, 0x2b), QColor(0x45, 0x2a, 0x10)), edge);

  FillShape(painter, DownArrow(24, 1.5, 4, 13.5, 10, 26),
            GreenArrowBrush(QPointF(18, 0), QPointF(30, 25)), GreenArrowOutline);

  // Added to a rim corner, this gives the box corner below it: front (24, 28) becomes (24, 45),
  // which is also where the gradients of the faces end.
  const QPointF down(0, depth);
  FillShape(painter, Polygon({left, front, front + down, left + down}),
            Vertical(21, 45, QColor(0xe6, 0xb5, 0x72), QColor(0xc7, 0x8e, 0x48)), edge);
  FillShape(painter, Polygon({front, right, right + down, front + down}),
            Vertical(21, 45, QColor(0xc9, 0x8f, 0x4a), QColor(0xa5, 0x6c, 0x2e)), edge);

  // The front flaps hang open over the faces, casting a little shadow on them.
  const QPointF leftFlap(-4, 6.5), rightFlap(4, 6.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x5a, 0x36, 0x12, 90));
  // The shadow reaches 1.5 units lower than the flaps, so a strip stays visible once they are
  // painted over it: the left flap's corner is at (20, 34.5), its shadow's at (20, 36).
  painter.drawPath(Polygon({left, front, front + rightFlap + QPointF(0, 1.5), right + rightFlap + QPointF(0, 1.5), right,
                            front, front + leftFlap + QPointF(0, 1.5), left + leftFlap + QPointF(0, 1.5)}));
  FillShape(painter, Polygon({left, front, front + leftFlap, left + leftFlap}),
            Vertical(21, 35, QColor(0xf8, 0xdc, 0xaa), QColor(0xe2, 0xb2, 0x70)), edge);
  FillShape(painter, Polygon({front, right, right + rightFlap, front + rightFlap}),
            Vertical(21, 35, QColor(0xec, 0xc6, 0x8a), QColor(0xcf, 0x98, 0x52)), edge);
}

// The package picture redrawn on the 16-pixel grid: no flaps over the faces and fewer edges,
// so that the box and the arrow stay apart at the smallest icon size.
void PaintSmallPackage(QPainter &painter) {
  const QColor edge(0x6e, 0x45, 0x1c);
  // At 16 pixels one unit is one pixel, so x = 0.5 and x = 15.5 put the outer vertical outlines on
  // pixel centres, where a one-pixel pen stays sharp.
  const QPointF left(0.5, 6.5), front(8, 9.5), right(15.5, 6.5), back(8, 3.5);
  const QPointF down(0, 5.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xf0, 0xcc, 0x90));
  painter.drawPath(Polygon({left, back, {5, 0.5}, {0.5, 2.5}}));
  painter.drawPath(Polygon({back, right, {15.5, 2.5}, {11, 0.5}}));
  FillShape(painter, Polygon({left, front, right, back}), QColor(0x4e, 0x30, 0x12), edge);
  FillShape(painter, DownArrow(8, 0.5, 1.5, 4, 4.5, 8.5), GreenArrowBrush(QPointF(5, 0), QPointF(11, 8)),
            GreenArrowOutline);
  FillShape(painter, Polygon({left, front, front + down, left + down}), QColor(0xe2, 0xae, 0x68), edge);
  FillShape(painter, Polygon({front, right, right + down, front + down}), QColor(0xbf, 0x85, 0x40), edge);
}

void PaintAdd(QPainter &painter) {
  QPainterPath plus;
  // The two bars overlap in the middle. Under the default odd-even rule that crossing would count
  // as outside and become a hole.
  plus.setFillRule(Qt::WindingFill);
  plus.addRoundedRect(QRectF(11.5, 2.5, 9, 27), 2.5, 2.5);
  plus.addRoundedRect(QRectF(2.5, 11.5, 27, 9), 2.5, 2.5);
  // Merging the bars into one contour keeps the outline from being drawn across the middle of the
  // plus.
  plus = plus.simplified();
  FillShape(painter, plus, Vertical(2.5, 29.5, QColor(0x7d, 0xc3, 0xff), QColor(0x17, 0x57, 0xc9)),
            QColor(0x0f, 0x3b, 0x8c));
  // The clip trims the plain gloss rectangle to the plus. Saving and restoring the painter keeps
  // that clip from affecting anything drawn later.
  painter.save();
  painter.setClipPath(plus);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Vertical(2.5, 16, QColor(255, 255, 255, 150), QColor(255, 255, 255, 20)));
  painter.drawRect(QRectF(0, 0, 32, 16));
  painter.restore();
}

void PaintOpen(QPainter &painter) {
  const QColor edge(0x93, 0x5f, 0x0c);
  QPainterPath back;
  back.moveTo(3.5, 27.5);
  back.lineTo(3.5, 7);
  // The control point is the sharp corner itself, so the curve rounds it off within 1.5 units on
  // either side.
  back.quadTo(3.5, 5.5, 5, 5.5);
  back.lineTo(11, 5.5);
  back.lineTo(13.5, 8.5);
  back.lineTo(25, 8.5);
  back.quadTo(26.5, 8.5, 26.5, 10);
  back.lineTo(26.5, 27.5);
  back.closeSubpath();
  FillShape(painter, back, Vertical(5.5, 27.5, QColor(0xf0, 0xbd, 0x45), QColor(0xc8, 0x88, 0x14)), edge);

  // The sheet goes between the folder's back and its front panel. The panel starts at y = 14.5 and
  // hides most of it, leaving roughly the top three units in view.
  FillShape(painter, Polygon({{6.5, 11.5}, {22.5, 11.5}, {22.5, 20}, {6.5, 20}}), QColor(0xfb, 0xfb, 0xf7),
            QColor(0xa0, 0xa0, 0x98));

  FillShape(painter, Polygon({{7.5, 14.5}, {30.5, 14.5}, {26.5, 27.5}, {3.5, 27.5}}),
            Vertical(14.5, 27.5, QColor(0xff, 0xe2, 0x7a), QColor(0xf0, 0xae, 0x22)), edge);

  // The arrow rises out of the folder and turns to the right.
  QPainterPath stem;
  stem.moveTo(13, 21);
  // The first control point is straight above the start and the second is level with the end, so
  // the stem leaves vertically and arrives horizontally, in line with the arrowhead.
  stem.cubicTo(13, 12, 16, 8, 22, 8);
  QPainterPathStroker stroker;
  stroker.setWidth(4.5);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  // Stroking turns the centre line into a closed area, which can then take a gradient and an
  // outline like any other shape.
  QPainterPath arrow = stroker.createStroke(stem);
  // The head begins at x = 21.5, half a unit before the stem ends at 22. This overlap lets
  // simplified() fuse the two without a seam.
  arrow.addPath(Polygon({{21.5, 2}, {30, 8}, {21.5, 14}}));
  arrow = arrow.simplified();
  FillShape(painter, arrow, GreenArrowBrush(QPointF(22, 2), QPointF(14, 21)), GreenArrowOutline);
}

void PaintArchive(QPainter &painter) {
  const QColor edge(0x3c, 0x46, 0x54);
  // The front is a 20 by 25 rectangle. Moving its corners right and up by the slant gives the top
  // and the right side, so changing one of these values moves all three faces together.
  const qreal left = 4.5, right = 24.5, top = 5.5, bottom = 30.5, slant = 3;
  FillShape(painter, Polygon({{left, top}, {left + slant, top - slant}, {right + slant, top - slant}, {right, top}}),
            QColor(0xe3, 0xe9, 0xf0), edge);
  FillShape(painter,
            Polygon({{right, top}, {right + slant, top - slant}, {right + slant, bottom - slant}, {right, bottom}}),
            Vertical(top, bottom, QColor(0x93, 0xa1, 0xb2), QColor(0x66, 0x73, 0x84)), edge);
  FillShape(painter, Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}),
            Vertical(top, bottom, QColor(0xcf, 0xd8, 0xe3), QColor(0x95, 0xa3, 0xb4)), edge);

  // Three drawers, each with a handle left of the zip.
  for (int drawer = 0; drawer < 3; ++drawer) {
    // The drawers start at y = 7.5, 15.5 and 23.5. Each is 6 high with a gap of 2, and the last
    // ends at 29.5, one unit above the bottom edge.
    const qreal y = top + 2 + drawer * 8;
    FillShape(painter, Polygon({{left + 2, y}, {right - 2, y}, {right - 2, y + 6}, {left + 2, y + 6}}),
              Vertical(y, y + 6, QColor(0xe8, 0xee, 0xf4), QColor(0xb4, 0xc0, 0xce)), QColor(0x5c, 0x68, 0x78));
    // FillShape has left the drawer's own outline on the painter, so the handle needs its darker
    // pen set each time round.
    painter.setPen(Outline(QColor(0x2e, 0x36, 0x42)));
    painter.setBrush(QColor(0x55, 0x60, 0x6e));
    painter.drawRoundedRect(QRectF(left + 4, y + 2.5, 5, 1.8), 0.8, 0.8);
  }

  // The zip runs down the front: a dark tape with brass teeth, the slider and its pull at the top.
  const qreal zipX = 17.5;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2a, 0x2e, 0x36));
  painter.drawRect(QRectF(zipX - 3, top + 1, 6, bottom - top - 2));
  painter.setBrush(QColor(0xf2, 0xc2, 0x3a));
  // Teeth start at y = 10.5, where the slider ends, and the last of the ten is at 28.5, within the
  // tape that ends at 29.5.
  for (qreal y = top + 5; y < bottom - 1.5; y += 2) {
    // Half the distance from the top, cut to a whole number, rises by one per tooth and so
    // alternates the sides: 2.5 gives 2 and a left tooth, 3.5 gives 3 and a right one. The two
    // columns overlap by one unit in the middle, as if interlocked.
    const bool leftTooth = static_cast<int>((y - top) / 2) % 2 == 0;
    painter.drawRect(QRectF(leftTooth ? zipX - 2.5 : zipX - 0.5, y, 3, 1.2));
  }
  FillShape(painter, Polygon({{zipX - 3, top + 0.5}, {zipX + 3, top + 0.5}, {zipX + 2, top + 5}, {zipX - 2, top + 5}}),
            Vertical(top, top + 5, QColor(0xff, 0xe0, 0x7a), QColor(0xc8, 0x93, 0x12)), QColor(0x7a, 0x55, 0x05));
  QPainterPath pull;
  // The pull spans y = 9.5 to 15.5 and is painted last, because it hangs from the slider over the
  // first teeth.
  pull.addRoundedRect(QRectF(zipX - 1.5, top + 4, 3, 6), 1.5, 1.5);
  FillShape(painter, pull, Vertical(top + 4, top + 10, QColor(0xff, 0xd8, 0x5c), QColor(0xb8, 0x82, 0x0c)),
            QColor(0x7a, 0x55, 0x05));
}

// A point on the ring at an angle in degrees, counter-clockwise from three o'clock.
QPointF OnRing(const QPointF &centre, qreal radius, qreal degrees) {
  const qreal r = degrees * M_PI / 180;
  // The sine is negated because y grows downwards on the canvas, while the angles count
  // counter-clockwise as seen.
  return centre + QPointF(radius * std::cos(r), -radius * std::sin(r));
}

// One clockwise arrow along the ring from startDegrees for sweepDegrees, head at its end.
QPainterPath RingArrow(const QPointF &centre, qreal radius, qreal startDegrees, qreal sweepDegrees) {
  QPainterPath arc;
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // Without this move arcTo would first draw a line from the path's origin to the start of the
  // arc.
  arc.arcMoveTo(box, startDegrees);
  // Qt sweeps counter-clockwise for positive angles, so the clockwise sweep is passed negated.
  arc.arcTo(box, startDegrees, -sweepDegrees);
  QPainterPathStroker stroker;
  stroker.setWidth(4.5);
  stroker.setCapStyle(Qt::FlatCap);
  QPainterPath arrow = stroker.createStroke(arc);

  const qreal end = startDegrees - sweepDegrees;
  const qreal r = end * M_PI / 180;
  // At the top of the ring, 90 degrees, this gives (1, 0), which points right, as clockwise travel
  // does there.
  const QPointF along(std::sin(r), std::cos(r));     // clockwise tangent
  const QPointF outward(std::cos(r), -std::sin(r));  // away from the centre
  const QPointF base = OnRing(centre, radius, end);
  // The head is 5.5 units wide to either side of the ring line, against 2.25 for the band, and its
  // tip lies 7 units straight ahead along the tangent. It therefore reaches beyond the sweep, and
  // the caller must leave a gap for it.
  arrow.addPath(Polygon({base + outward * 5.5, base + along * 7, base - outward * 5.5}));
  return arrow.simplified();
}

void PaintRefresh(QPainter &painter) {
  const QPointF centre(16, 16);
  const qreal radius = 10.5;
  QLinearGradient brush(4, 4, 28, 28);
  brush.setColorAt(0, QColor(0x7c, 0xc4, 0xff));
  brush.setColorAt(1, QColor(0x15, 0x55, 0xc4));
  const QColor edge(0x0e, 0x39, 0x85);
  // The arrows start half a turn apart and sweep 125 degrees each, so 55 degrees remain between
  // bands. A head takes up about 34 of these, since its tip is 7 units ahead at radius 10.5. Both
  // share one canvas-wide gradient and so look lit as a single ring.
  FillShape(painter, RingArrow(centre, radius, 165, 125), brush, edge);
  FillShape(painter, RingArrow(centre, radius, 345, 125), brush, edge);
}

void PaintShutdown(QPainter &painter) {
  GlossyDisc(painter, QColor(0xff, 0x9a, 0x8c), QColor(0xe2, 0x2b, 0x24), QColor(0x8a, 0x0b, 0x0b),
             QColor(0x5e, 0x06, 0x06));
  // The centre sits one unit below the disc's because the bar rises 9 units above it while the
  // ring reaches only 7 below. The symbol then spans y = 8 to 24, balanced about 16.
  const QPointF centre(16, 17);
  QPainterPath symbol;
  const QRectF ring(centre.x() - 7, centre.y() - 7, 14, 14);
  // Starting at 125 degrees and sweeping 290 counter-clockwise ends at 55, which leaves a
  // 70-degree opening centred on the top for the bar.
  symbol.arcMoveTo(ring, 125);
  symbol.arcTo(ring, 125, 290);
  // Moving starts a new subpath, so the bar is not joined to the end of the arc.
  symbol.moveTo(centre.x(), centre.y() - 9);
  symbol.lineTo(centre.x(), centre.y() - 1);
  // Neither pen here is cosmetic, so both widths scale with the picture. The wider shadow, shifted
  // down by 0.6, shows 0.7 units at the sides of the white stroke and 1.3 beneath it.
  QPen shadow(QColor(0x60, 0x00, 0x00, 110), 4.2, Qt::SolidLine, Qt::RoundCap);
  // The sheen's gradient is still the current brush and would otherwise fill the inside of the
  // ring.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(shadow);
  painter.drawPath(symbol.translated(0, 0.6));
  painter.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(symbol);
}

void PaintInformation(QPainter &painter) {
  GlossyDisc(painter, QColor(0x9a, 0xd2, 0xff), QColor(0x25, 0x7c, 0xe6), QColor(0x0c, 0x3c, 0x92),
             QColor(0x07, 0x2a, 0x6a));
  QPainterPath letter;
  letter.addEllipse(QPointF(16, 8.5), 2.6, 2.6);
  letter.addRoundedRect(QRectF(13.8, 13, 4.4, 12), 0.8, 0.8);
  letter.addRect(QRectF(11.8, 13, 6.4, 2.2));
  letter.addRoundedRect(QRectF(11.5, 23, 9, 2.4), 0.8, 0.8);
  letter = letter.simplified();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x05, 0x22, 0x55, 110));
  // The translucent copy goes first and 0.7 units lower, so the white letter on top leaves a thin
  // dark rim beneath.
  painter.drawPath(letter.translated(0, 0.7));
  painter.setBrush(Qt::white);
  painter.drawPath(letter);
}

}  // namespace

// The number is the side of the square canvas that the paint function's coordinates assume. It
// must change together with them, or the drawing is cropped or fails to fill the image.
const PictureDesign PackagePicture{PaintPackage, 48};
const PictureDesign SmallPackagePicture{PaintSmallPackage, 16};
const PictureDesign AddPicture{PaintAdd, 32};
const PictureDesign OpenPicture{PaintOpen, 32};
const PictureDesign ArchivePicture{PaintArchive, 32};
const PictureDesign RefreshPicture{PaintRefresh, 32};
const PictureDesign ShutdownPicture{PaintShutdown, 32};
const PictureDesign InformationPicture{PaintInformation, 32};

// Calls the design's paint function on a fresh transparent square. Since each call has its own
// painter, a paint function may leave its pen, brush or translation behind without affecting the
// next picture.
QImage RenderPicture(const PictureDesign &design, int pixels) {
  QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory, so whatever the design leaves unpainted must be
  // cleared to transparent first.
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scaling comes before painting so that the design can draw in its own units: a 32-unit design
  // rendered at 32 pixels gets a factor of 1.
  painter.scale(pixels / design.designSize, pixels / design.designSize);
  design.paint(painter);
  painter.end();
  // Painting uses premultiplied alpha, but callers get straight ARGB, the form that WriteIconFile
  // expects.
  return canvas.convertToFormat(QImage::Format_ARGB32);
}
