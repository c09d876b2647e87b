// Pictures of the views: the wait and save animations, the tilt-shift overlay's handles
// and cursors, and the colour picker's cursor.

#include "tools/artwork/Art.h"
#include "tools/artwork/Glyphs.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>

#include <cstdio>

namespace Art {

namespace {

// Twelve spokes; the head spoke is bright and the ones behind it fade.
void paintSpinner(QPainter& p, const QPointF& c, qreal rOuter, qreal rInner, qreal width, int head)
{
    p.save();
    prepare(p);
    for (int i = 0; i < 12; ++i) {
        // Number of steps the spoke lies behind the head. Adding 12 keeps the left side of % from
        // going negative, because C++ keeps the sign: head 0 with spoke 11 gives (0 - 11 + 12) %
        // 12 = 1. This holds for a head from 0 to 11.
        const int behind = (head - i + 12) % 12;
        const qreal t = behind / 11.0;
        // The mixing weight runs 0, 1/3, 2/3 and then stays at 1, so the tint changes only over
        // the head and the spokes right behind it. The rest of the trail differs in alpha alone.
        QColor col = mix(Col::accentLight, Col::icon, qMin(1.0, behind / 3.0));
        // The head gets 255 * 0.85 + 38, which rounds to 255, and the last spoke keeps 38, so it
        // never vanishes. Raising 0.85 or 38 alone would push the head's alpha past 255.
        col.setAlpha(qRound(255 * std::pow(1.0 - t, 1.6) * 0.85 + 38));
        // With y pointing down, growing angles run clockwise. The -90 puts spoke 0 at the top, so
        // a rising head index turns the wheel clockwise.
        const qreal a = qDegreesToRadians(30.0 * i - 90);
        const QPointF d(std::cos(a), std::sin(a));
        p.setPen(QPen(col, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + d * rInner, c + d * rOuter);
    }
    p.restore();
}

// A white cursor glyph with a dark rim, so it reads on light and dark photos alike.
QImage haloed(int w, int h, const std::function<void(QPainter&, const QColor&)>& draw)
{
    // The drawing callback runs twice, in white and in black. It must take its colour from the
    // argument, since a fixed colour would also end up in the rim.
    QImage glyph = newImage(w, h);
    {
        // The inner scope ends this painter before the image is used as a source below.
        QPainter p(&glyph);
        prepare(p);
        draw(p, Qt::white);
    }
    QImage shadow = newImage(w, h);
    {
        QPainter p(&shadow);
        prepare(p);
        draw(p, QColor(0, 0, 0));
    }
    QImage out = newImage(w, h);
    QPainter p(&out);
    p.setOpacity(0.75);
    // Stamps the black copy at the eight neighbouring offsets, which grows the shape by one pixel
    // on each side. Where two stamps overlap, the cover rises from 0.75 to 1 - 0.25 * 0.25 = 0.94.
    // A glyph that touches the picture's edge has its rim cut off there.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                p.drawImage(dx, dy, shadow);
    // Opacity must be back at 1 before the white glyph goes on top, or the black stamps would show
    // through it.
    p.setOpacity(1.0);
    p.drawImage(0, 0, glyph);
    return out;
}

// The width of the progress bar: the widest wait or save text of the views, in the face and
// size they draw it, beside a wait frame; the views widen the bar by 10 px when they load it.
int progressBarWidth()
{
    // A longer text in the views has to be added here too, or it may not fit the bar.
    const char* texts[] = {"Save and Rendering ...", "Loading image ...", "Tone Mapping ...", "Noise reducing ...",
                           "Enhancing image ...",    "Saving image ...",  "Please wait ...",  "Align image ...",
                           "Processing ..."};
    qreal widest = 0;
    // Both point sizes are measured and the larger result wins. The metrics come from the font Qt
    // finds for Arial, so the bar's width can differ between machines.
    for (int pt : {13, 15}) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(pt);
        f.setBold(true);
        const QFontMetricsF fm(f);
        for (const char* t : texts)
            widest = qMax(widest, fm.horizontalAdvance(QLatin1String(t)));
    }
    // Text room after widening: (w + 10) - frame - 10, plus some air on both sides.
    const int frame = 32, air = 44;
    // For example, a widest text of 200.3 px gives 201 + 32 + 44 = 277. Once widened to 287, less
    // the 32 px frame and 10 px, 245 px remain for the text, 44 more than it needs.
    return qCeil(widest) + frame + air;
}

QImage progressBar(int w)
{
    const int h = 44;
    QImage img = newImage(w, h);
    QPainter p(&img);
    prepare(p);
    roundRect(p, QRectF(0.5, 0.5, w - 1, h - 1), 14, QColor(22, 23, 25, 228), QColor(255, 255, 255, 44));
    return img;
}

// Takes the head spoke, 0 to 11. The spokes end at 13 px plus half the pen width, 14.6 px from the
// centre, so their round caps stay inside the 16 px half size.
QImage spinnerFrame(int i)
{
    QImage img = newImage(32, 32);
    QPainter p(&img);
    paintSpinner(p, QPointF(16, 16), 13.0, 6.6, 3.2, i);
    return img;
}

// GIF pixels are either opaque or fully transparent. The spokes' partial alpha is therefore
// blended into an opaque card here, before the frame is converted.
QImage gifFrame(int i)
{
    QImage img = newImage(53, 53);
    QPainter p(&img);
    prepare(p);
    roundRect(p, QRectF(0.5, 0.5, 52, 52), 13, QColor(26, 27, 30), QColor(82, 83, 88));
    paintSpinner(p, QPointF(26.5, 26.5), 17.0, 8.6, 4.0, i);
    return img;
}

// Writes the animated wait picture from its twelve frames with ImageMagick's convert.
bool writeWaitGif(Sheet& sheet)
{
    // The frames live in this directory only until the function returns, when its destructor
    // deletes them. The conversion has to finish before that.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return false;
    // The delay counts hundredths of a second, so 8 is 80 ms a frame and 960 ms a turn, and loop 0
    // repeats without end. These settings stand before the frame names because convert applies
    // them to the images read after them.
    QStringList args{QStringLiteral("-delay"), QStringLiteral("8"), QStringLiteral("-loop"), QStringLiteral("0"),
                     QStringLiteral("-dispose"), QStringLiteral("Background")};
    for (int i = 0; i < 12; ++i) {
        const QString f = tmp.filePath(QStringLiteral("frame%1.png").arg(i, 2, 10, QLatin1Char('0')));
        if (!gifFrame(i).convertToFormat(QImage::Format_ARGB32).save(f, "PNG"))
            return false;
        args << f;
    }
    // No folder is made here, so WaitInfo must already exist under the sheet's directory.
    const QString out = sheet.dir() + QStringLiteral("/WaitInfo/wait.gif");
    args << out;
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::fprintf(stderr, "ImageMagick's convert is not installed; wait.gif not written\n");
        return false;
    }
    // execute waits for the process to end. It returns a negative value if convert cannot start or
    // crashes, so the one test against 0 covers those cases as well as an error exit.
    if (QProcess::execute(convert, args) != 0) {
        std::fprintf(stderr, "convert failed; wait.gif not written\n");
        return false;
    }
    // convert wrote this file, not Sheet::save, so it is entered by hand. main builds its list of
    // drawn pictures from the sheet's entries, and removeStale deletes a GIF that is not in that
    // list.
    sheet.record(QStringLiteral("WaitInfo/wait.gif"), QSize(53, 53),
                 QStringLiteral("Animated wait sign of the canvas (m_pGifLabel): 12 frames of a turning spinner, 80 ms each"));
    return true;
}

// Paints in a 24 x 24 space. sectorDeg is measured clockwise from the right: 0 points right, 90
// down.
void rotateCursor(QPainter& p, const QColor& c, qreal sectorDeg)
{
    // Arrow pointer with its tip on the hot spot (3, 3).
    QPolygonF arrow;
    arrow << QPointF(3, 3) << QPointF(3, 16.5) << QPointF(6.4, 13.3) << QPointF(8.9, 18.6) << QPointF(11.0, 17.6)
          << QPointF(8.6, 12.4) << QPointF(13.2, 12.4);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(arrow);
    // The turning badge faces the sector's direction (screen angle, y down).
    const QPointF badge(17.0, 17.0);
    // The circle's centre moves 2.5 px back from the badge point, so that the arc, not the empty
    // side of the circle, sits near it. At 0 degrees the centre is (14.5, 17) and the arc's middle
    // (20.3, 17).
    const qreal a = qDegreesToRadians(sectorDeg);
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF ctr = badge - dir * 2.5;
    const qreal r = 5.8;
    const qreal qtMid = -sectorDeg;  // QPainterPath angles run counter-clockwise with y up
    QPainterPath arc;
    // arcMoveTo sets the start point first; without it arcTo would draw a line from the path's
    // origin to the arc. The sweep of 120 degrees from qtMid - 60 centres the arc on the
    // direction.
    arc.arcMoveTo(QRectF(ctr.x() - r, ctr.y() - r, 2 * r, 2 * r), qtMid - 60);
    arc.arcTo(QRectF(ctr.x() - r, ctr.y() - r, 2 * r, 2 * r), qtMid - 60, 120);
    p.setPen(QPen(c, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    for (qreal end : {qtMid - 60, qtMid + 60}) {
        const qreal e = qDegreesToRadians(end);
        // The sine is subtracted because e runs counter-clockwise while y grows downward.
        const QPointF tip(ctr.x() + r * std::cos(e), ctr.y() - r * std::sin(e));
        // Tangent pointing away from the arc's middle.
        QPointF t(-std::sin(e), -std::cos(e));
        // t follows the direction of growing angle, which leads outward at the far end but back
        // into the arc at its start, so it is turned round there.
        if (end < qtMid)
            t = -t;
        // n is t turned by a right angle. The arrowhead's base is 5 px wide across the arc's end,
        // and its point lies 3.4 px further on.
        const QPointF n(-t.y(), t.x());
        QPolygonF head;
        head << tip + t * 3.4 << tip + n * 2.5 << tip - n * 2.5;
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(head);
        p.setPen(QPen(c, 1.7, Qt::SolidLine, Qt::RoundCap));
    }
}

}  // namespace

void drawWaitAndCursors(Sheet& sheet)
{
    // Measured once, so the bars of both folders have the same width.
    const int barW = progressBarWidth();
    for (const char* folder : {"WaitInfo", "Other"}) {
        const bool wait = QLatin1String(folder) == QLatin1String("WaitInfo");
        // File names count from 1 while the head spoke counts from 0: 1.png has its head at the
        // top.
        for (int i = 0; i < 12; ++i)
            sheet.save(QStringLiteral("%1/%2.png").arg(QLatin1String(folder)).arg(i + 1), spinnerFrame(i),
                       QStringLiteral("Wait animation frame %1 of 12 (%2)")
                           .arg(i + 1)
                           .arg(wait ? QStringLiteral("canvas and fast-adjust view") : QStringLiteral("render view")));
        sheet.save(QStringLiteral("%1/progressBackground.png").arg(QLatin1String(folder)), progressBar(barW),
                   QStringLiteral("Bar behind the wait frame and its text (%1); the view widens it by 10 px")
                       .arg(wait ? QStringLiteral("canvas and fast-adjust view") : QStringLiteral("render view")));
    }
    {
        QImage img = newImage(150, 53);
        QPainter p(&img);
        prepare(p);
        roundRect(p, QRectF(0.5, 0.5, 149, 52), 13, QColor(26, 27, 30, 236), QColor(82, 83, 88));
        sheet.save("WaitInfo/waitInfo.png", img, "Backdrop of the canvas's \"Processing ...\" text (m_pWaitInfo)");
    }
    // A failed GIF is only reported, and the remaining pictures are still drawn.
    if (!writeWaitGif(sheet))
        std::fprintf(stderr, "wait.gif missing\n");

    // Tilt-shift line overlay: the centre knob and the two turning handles.
    {
        QImage img = newImage(24, 24);
        QPainter p(&img);
        prepare(p);
        // The dark ring is laid first on the same circle. At 4.2 px against 2.0 px it leaves a rim
        // of 1.1 px on both sides of the white one.
        p.setPen(QPen(QColor(0, 0, 0, 120), 4.2));
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawEllipse(QPointF(12, 12), 8.6, 8.6);
        p.setPen(QPen(Qt::white, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 8.6, 8.6);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
        sheet.save("TiltShift/shiftAxes.png", img, "Centre knob of the line tilt-shift, drawn on the line's centre");
    }
    {
        QImage img = newImage(18, 18);
        QPainter p(&img);
        prepare(p);
        p.setPen(QPen(QColor(20, 20, 22, 220), 1.6));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(9, 9), 7.2, 7.2);
        p.setPen(Qt::NoPen);
        p.setBrush(Col::accent);
        p.drawEllipse(QPointF(9, 9), 3.0, 3.0);
        sheet.save("TiltShift/shiftAxesDrag.png", img, "Turning handle at each end of the line tilt-shift's axis");
    }
    // File 1 is 0 degrees and each next file turns 45 degrees clockwise on screen, so 3 faces down
    // and 8 is 315 degrees.
    for (int i = 1; i <= 8; ++i) {
        const qreal deg = 45.0 * (i - 1);
        sheet.save(QStringLiteral("TiltShift/%1.png").arg(i),
                   haloed(24, 24, [deg](QPainter& p, const QColor& c) { rotateCursor(p, c, deg); }),
                   QStringLiteral("Turning cursor for a handle at %1 degrees (hot spot 3, 3)").arg(deg));
    }
    sheet.save("TiltShift/shiftCursor.png", haloed(16, 16, [](QPainter& p, const QColor& c) {
                   p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(8, 1.5), QPointF(8, 5.5));
                   p.drawLine(QPointF(8, 10.5), QPointF(8, 14.5));
                   p.drawLine(QPointF(1.5, 8), QPointF(5.5, 8));
                   p.drawLine(QPointF(10.5, 8), QPointF(14.5, 8));
                   p.setBrush(Qt::NoBrush);
                   p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
               }),
               "Tilt-shift placing cursor of the render view: cross hair");
    // The folder's spelling is part of the path the program loads, so it has to stay as it is.
    sheet.save("Algorightm/mousePickerPen.png",
               haloed(24, 24, [](QPainter& p, const QColor& c) { Glyphs::eyedropper(p, QRectF(0, 0, 24, 24), c); }),
               "Colour picker cursor of the render view: pipette, tip on the hot spot (3, 3)");
    {
        // A single flat colour, so stretching cannot distort it.
        QImage img = newImage(32, 32, Col::view);
        sheet.save("Other/renderWidgetBg.png", img, "Render view background, stretched as a border image");
    }
}

}  // namespace Art
