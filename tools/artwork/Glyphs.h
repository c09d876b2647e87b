/*
 * Declares drawing functions that share one parameter order: painter, target box, colour, then any
 * option that varies the shape. The box comes from the caller's layout and the colour from the
 * state of the control, so one glyph can serve tiles, section bars and slider ends at different
 * sizes. Functions with just the three shared parameters can go straight into a table of
 * three-argument callables, as PanelArt.cpp does with hand and sliders. Those with a further
 * parameter must first be wrapped in a lambda that fixes it, even where it has a default, since a
 * default argument is not part of a function's type.
 */
#pragma once

// Line-art glyphs of the program's icons. Each is designed on a 24 x 24 grid and drawn
// scaled into the box it is given, in the colour it is given.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace Art {
namespace Glyphs {

void hand(QPainter& p, const QRectF& box, const QColor& c);
// PanelArt.cpp derives bColourTip from c: false when c equals Col::iconOff, true otherwise.
void brush(QPainter& p, const QRectF& box, const QColor& c, bool bColourTip);
void eraser(QPainter& p, const QRectF& box, const QColor& c);
void wand(QPainter& p, const QRectF& box, const QColor& c);
void undo(QPainter& p, const QRectF& box, const QColor& c);
void redo(QPainter& p, const QRectF& box, const QColor& c);
void sliders(QPainter& p, const QRectF& box, const QColor& c);
// Aperture blades; opening 0 is nearly closed, 1 wide open.
void aperture(QPainter& p, const QRectF& box, const QColor& c, qreal opening);
void bokeh(QPainter& p, const QRectF& box, const QColor& c);
void sparkle(QPainter& p, const QRectF& box, const QColor& c);
void filmFrame(QPainter& p, const QRectF& box, const QColor& c);
void vignette(QPainter& p, const QRectF& box, const QColor& c);
void halfCircle(QPainter& p, const QRectF& box, const QColor& c);
void palette(QPainter& p, const QRectF& box, const QColor& c);
void pictureFrame(QPainter& p, const QRectF& box, const QColor& c);
void original(QPainter& p, const QRectF& box, const QColor& c);
void folderOpen(QPainter& p, const QRectF& box, const QColor& c);
void folder(QPainter& p, const QRectF& box, const QColor& c);
void imageFile(QPainter& p, const QRectF& box, const QColor& c);
void addImage(QPainter& p, const QRectF& box, const QColor& c);
void netImage(QPainter& p, const QRectF& box, const QColor& c);
void exportTray(QPainter& p, const QRectF& box, const QColor& c);
void share(QPainter& p, const QRectF& box, const QColor& c);
void gear(QPainter& p, const QRectF& box, const QColor& c);
void refresh(QPainter& p, const QRectF& box, const QColor& c);
void save(QPainter& p, const QRectF& box, const QColor& c);
void saveAs(QPainter& p, const QRectF& box, const QColor& c);
void info(QPainter& p, const QRectF& box, const QColor& c);
// A chevron pointing at the angle in degrees (0 right, 90 down).
void chevron(QPainter& p, const QRectF& box, const QColor& c, qreal angle, qreal width = 2.2);
void magnifier(QPainter& p, const QRectF& box, const QColor& c, bool bPlus);
void stripToggle(QPainter& p, const QRectF& box, const QColor& c, bool bHide);
void cloudUpload(QPainter& p, const QRectF& box, const QColor& c);
void people(QPainter& p, const QRectF& box, const QColor& c);
void clearAll(QPainter& p, const QRectF& box, const QColor& c);
void fullScreen(QPainter& p, const QRectF& box, const QColor& c);
void compare(QPainter& p, const QRectF& box, const QColor& c);
void fit(QPainter& p, const QRectF& box, const QColor& c);
void oneToOne(QPainter& p, const QRectF& box, const QColor& c);
void rotate(QPainter& p, const QRectF& box, const QColor& c, bool bClockwise);
void portrait(QPainter& p, const QRectF& box, const QColor& c);
void architecture(QPainter& p, const QRectF& box, const QColor& c);
void landscape(QPainter& p, const QRectF& box, const QColor& c);
void macro(QPainter& p, const QRectF& box, const QColor& c);
void tiltShift(QPainter& p, const QRectF& box, const QColor& c);
void check(QPainter& p, const QRectF& box, const QColor& c, qreal width = 2.4);
void cross(QPainter& p, const QRectF& box, const QColor& c, qreal width = 2.0);
void attention(QPainter& p, const QRectF& box, const QColor& c);
void eyedropper(QPainter& p, const QRectF& box, const QColor& c);
// The two values of bColour mark the two ends of a saturation slider. Both are drawn in a 20 px
// box, so the flag alone has to tell them apart.
void drop(QPainter& p, const QRectF& box, const QColor& c, bool bColour);
// The ends of a brightness slider use a 17 px box for false and a 22 px box for true, so their
// difference in size comes partly from the caller.
void sun(QPainter& p, const QRectF& box, const QColor& c, bool bBright);
void contrast(QPainter& p, const QRectF& box, const QColor& c, bool bHigh);
// Shares its 18 x 18 box with fullColour on the paired display buttons, so the two are seen at the
// same size.
void redChannel(QPainter& p, const QRectF& box, const QColor& c);
void fullColour(QPainter& p, const QRectF& box, const QColor& c);

}  // namespace Glyphs
}  // namespace Art
