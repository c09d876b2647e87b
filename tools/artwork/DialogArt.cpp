// The dialogs' pictures: the start-up dialog, the save question and information dialog,
// the preferences dialog, the render-open placeholder, the strip's tile tags and the logo.
// Frameless dialogs take their outline from the alpha of their background, so every
// background is a rounded card on a fully transparent outside.

#include "tools/artwork/Art.h"
#include "tools/artwork/Glyphs.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace Art {

namespace {

using namespace Glyphs;

// Paints a vertical gradient inside a rounded one-pixel outline and leaves the corners outside it
// transparent. The dialog pictures here start from this, and callers then open their own painter
// on the returned image to add content.
QImage card(int w, int h, qreal radius, const QColor& top, const QColor& bottom)
{
    QImage img = newImage(w, h);
    QPainter p(&img);
    prepare(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(Col::dialogLine, 1));
    p.setBrush(g);
    // A pen is centred on its path, so the half-pixel inset puts the outline exactly on the
    // outermost pixels. For a 380 x 118 card the path runs from 0.5 to 379.5 and from 0.5 to
    // 117.5, which fills the first and last column and row without blurring.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    // A soft light along the top edge.
    p.setPen(QPen(withAlpha(Qt::white, 22), 1));
    // At y 1.5 the light fills pixel row 1, directly under the outline in row 0. Starting and
    // ending one radius in keeps it off the curved corners.
    p.drawLine(QPointF(radius, 1.5), QPointF(w - radius, 1.5));
    return img;
}

// Fixes the radius and gradient shared by the save question, the information dialog and the
// preferences dialog, so a change here alters all three together.
QImage dialogCard(int w, int h) { return card(w, h, 10, QColor(50, 51, 55), QColor(41, 42, 45)); }

// A text button of a dialog. Primary buttons carry the accent.
QImage textButton(int w, int h, State s, const QString& sWord, bool bPrimary, qreal px, qreal radius)
{
    // The word may be empty: drawStartup asks for a bare button that way and paints its own icon
    // and label on the result.
    QImage img = newImage(w, h);
    QPainter p(&img);
    prepare(p);
    QColor fill, line, text;
    // Primary buttons choose their colours here and tell only Hover and Pressed apart; any other
    // state gets the plain accent. The text colour is the same in every state.
    if (bPrimary) {
        fill = s == State::Hover ? QColor(62, 166, 240) : (s == State::Pressed ? Col::accentDark : Col::accent);
        line = s == State::Pressed ? QColor(18, 80, 130) : QColor(26, 110, 176);
        text = Col::iconHover;
    } else {
        // Secondary buttons follow the common tile colours, except that the Normal text colour is
        // replaced by the palette's general text colour.
        const TileLook look = tileLook(s);
        fill = look.fill;
        line = look.line;
        text = s == State::Normal ? Col::text : look.text;
    }
    roundRect(p, QRectF(0.5, 0.5, w - 1, h - 1), radius, fill, line);
    // The light along the top edge is left out while pressed. On the accent fill it needs more
    // opacity to show, 40 against 16.
    if (s != State::Pressed) {
        p.setPen(QPen(withAlpha(Qt::white, bPrimary ? 40 : 16), 1));
        p.drawLine(QPointF(radius, 1.5), QPointF(w - radius, 1.5));
    }
    // The text box keeps 2 px free at either side, and fittedText shrinks the word if it is wider
    // than that.
    fittedText(p, QRectF(2, 0, w - 4, h), sWord, text, px, QFont::DemiBold);
    return img;
}

// One row per button picture: the state to draw, the ending of the file name, and the words added
// to the inventory role.
struct Press
{
    State s;
    const char* suffix;
    // Starts with a comma, or is empty for the normal state, because it is appended straight after
    // the closing quote of the button's word.
    const char* what;
};
// The order matters. The open button and the OK and Cancel buttons index this table side by side
// with their own lists of names, so reordering the rows would save pictures under the wrong state.
const Press kPress[] = {{State::Normal, "default", ""}, {State::Hover, "hover", ", hover"},
                        {State::Pressed, "pressed", ", pressed"}};

// The start-up picture's illustration: a grey landscape in which a brush has painted the
// colour back into one balloon.
void paintIllustration(QPainter& p, const QRectF& r)
{
    // Paired with the last restore of the function, so the clip, pens and brushes set here do not
    // reach the caller.
    p.save();
    // This clip replaces whatever clip the painter had until the final restore; everything below
    // is cut to the rounded picture.
    p.setClipPath(roundPath(r, 10));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(168, 168, 168));
    sky.setColorAt(0.62, QColor(116, 116, 116));
    sky.setColorAt(1, QColor(92, 92, 92));
    p.fillRect(r, sky);
    const qreal x0 = r.left(), y0 = r.top(), w = r.width(), h = r.height();
    // Turns fractions of the picture into painter coordinates. With the start-up rectangle (16,
    // 16, 242, 283), at(0.44, 0.36) gives about (122.5, 117.9). Only positions scale this way:
    // radii and the balloon's offsets are plain pixels, so a much smaller rectangle would crowd
    // the scene.
    auto at = [&](qreal fx, qreal fy) { return QPointF(x0 + fx * w, y0 + fy * h); };
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 196, 196));
    p.drawEllipse(at(0.78, 0.2), 20, 20);
    // The ridge points run left to right, then the two bottom corners close the shape. The nearer
    // hills are painted afterwards and must stay later, since they cover the lower part of this
    // polygon.
    QPolygonF far;
    far << at(0, 0.7) << at(0.18, 0.56) << at(0.34, 0.64) << at(0.55, 0.5) << at(0.76, 0.62) << at(1, 0.54)
        << at(1, 1) << at(0, 1);
    p.setBrush(QColor(104, 104, 104));
    p.drawPolygon(far);
    QPolygonF nearHills;
    nearHills << at(0, 0.82) << at(0.25, 0.72) << at(0.5, 0.8) << at(0.75, 0.7) << at(1, 0.78) << at(1, 1)
              << at(0, 1);
    p.setBrush(QColor(72, 72, 72));
    p.drawPolygon(nearHills);
    // A far balloon still grey.
    p.setBrush(QColor(140, 140, 140));
    p.drawEllipse(at(0.8, 0.42), 10, 12);
    // The basket begins 15 px below the centre while the envelope ends at 12, leaving a 3 px gap
    // between them.
    p.drawRect(QRectF(at(0.8, 0.42) + QPointF(-2.5, 15), QSizeF(5, 4)));

    // The painted balloon.
    const QPointF c = at(0.44, 0.36);
    p.save();
    // Moving to c, scaling and moving back enlarges about c, so the balloon's centre stays put.
    // The offsets below are therefore in units of 1.35 px: the top at -36 lands 48.6 px above c.
    p.translate(c);
    p.scale(1.35, 1.35);
    p.translate(-c);
    QPainterPath env;
    env.moveTo(c + QPointF(0, -36));
    // The right side bulges from the crown to a flat mouth 16 units wide, and the second curve
    // mirrors it back up to the start.
    env.cubicTo(c + QPointF(32, -36), c + QPointF(34, 6), c + QPointF(8, 30));
    env.lineTo(c + QPointF(-8, 30));
    env.cubicTo(c + QPointF(-34, 6), c + QPointF(-32, -36), c + QPointF(0, -36));
    env.closeSubpath();
    p.save();
    // Intersecting keeps the rounded picture clip in force together with the envelope; the default
    // operation would replace it.
    p.setClipPath(env, Qt::IntersectClip);
    const QColor bands[5] = {QColor(255, 86, 72), QColor(255, 178, 52), QColor(255, 226, 92), QColor(41, 151, 230),
                             QColor(255, 86, 72)};
    // Five stripes of 13.6 units make 68, spanning -34 to 34, the furthest the curve's control
    // points reach. Their height from -40 to 32 covers the envelope from -36 to 30, and the clip
    // trims the excess.
    for (int i = 0; i < 5; ++i)
        p.fillRect(QRectF(c.x() - 34 + i * 13.6, c.y() - 40, 13.6, 72), bands[i]);
    // The light sits up and to the left of the centre: white fades out at 0.6 of the radius, about
    // 31 units, and from there the shade darkens towards the rim.
    QRadialGradient shade(c + QPointF(-10, -14), 52);
    shade.setColorAt(0, QColor(255, 255, 255, 70));
    shade.setColorAt(0.6, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 90));
    p.fillRect(QRectF(c.x() - 40, c.y() - 40, 80, 80), shade);
    // Drops the envelope clip but keeps the enlargement. The cords and basket hang below the mouth
    // at 30, so they would vanish if the clip were still set.
    p.restore();
    p.setPen(QPen(QColor(80, 60, 40), 1.2));
    p.drawLine(c + QPointF(-8, 30), c + QPointF(-5, 40));
    p.drawLine(c + QPointF(8, 30), c + QPointF(5, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 98, 56));
    p.drawRoundedRect(QRectF(c + QPointF(-6, 40), QSizeF(12, 9)), 2, 2);

    p.restore();

    // The brush that painted it.
    p.setPen(QPen(QColor(255, 255, 255, 210), 1.6));
    p.setBrush(QColor(255, 255, 255, 26));
    // Drawn after the enlargement has been undone, so this radius of 30 is real pixels. The faint
    // fill lets the balloon show through the ring.
    p.drawEllipse(c + QPointF(26, 30), 30, 30);
    p.restore();
}

}  // namespace

// Every measure comes from the width of r, so r is expected to be square. The same code serves the
// 100 px logo and the 46 px one on the start-up card.
void paintLogo(QPainter& p, const QRectF& r)
{
    p.save();
    // Called after save so that the restore below undoes its settings. It is needed here because
    // drawStartup hands over the logo's painter without preparing it first.
    prepare(p);
    const qreal s = r.width();
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, QColor(60, 62, 68));
    bg.setColorAt(1, QColor(28, 29, 32));
    p.setPen(QPen(QColor(90, 92, 98), qMax(1.0, s / 100.0)));
    p.setBrush(bg);
    // The inset is half the pen width, which keeps the outline inside r. At 100 px the pen is 1
    // and the inset 0.5; at 46 px the lower limits give the same two values.
    const qreal inset = qMax(0.5, s / 200.0);
    p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), s * 0.22, s * 0.22);

    // A disc split on the diagonal: grey above, colour below, the colour painted back.
    const QPointF c = r.center();
    const qreal rad = s * 0.31;
    const QRectF dr(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad);
    QPainterPath discPath;
    discPath.addEllipse(dr);
    QPainterPath upper;
    // A triangle whose long side is the rising diagonal through the centre. Its corners lie one
    // radius beyond the disc's box so that only this side cuts the disc. At 100 px they are (-12,
    // 112), (112, -12) and (-12, -12).
    upper.moveTo(dr.bottomLeft() + QPointF(-rad, rad));
    upper.lineTo(dr.topRight() + QPointF(rad, -rad));
    upper.lineTo(dr.topLeft() + QPointF(-rad, -rad));
    upper.closeSubpath();
    QLinearGradient grey(dr.topLeft(), dr.bottomRight());
    grey.setColorAt(0, QColor(224, 224, 224));
    grey.setColorAt(1, QColor(110, 110, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    p.drawPath(discPath.intersected(upper));
    // This gradient runs along the split, from lower left to upper right, while the grey one runs
    // across it.
    QLinearGradient colour(dr.bottomLeft(), dr.topRight());
    colour.setColorAt(0, QColor(255, 86, 72));
    colour.setColorAt(0.45, QColor(255, 196, 58));
    colour.setColorAt(1, Col::accent);
    p.setBrush(colour);
    p.drawPath(discPath.subtracted(upper));
    // The brush stroke's edge along the split.
    p.setPen(QPen(QColor(255, 255, 255, 235), s * 0.045, Qt::SolidLine, Qt::RoundCap));
    // Painted last to cover the seam between the halves. An offset of 0.82 of the radius along
    // both axes puts the ends 1.16 radii from the centre, so the stroke reaches slightly past the
    // disc.
    p.drawLine(c + QPointF(-rad * 0.82, rad * 0.82), c + QPointF(rad * 0.82, -rad * 0.82));
    p.restore();
}

// Each picture has its own scope with the painter declared after the image. The painter is thus
// destroyed first, as Qt requires of a painter and its paint device.
void drawStartup(Sheet& sheet)
{
    {
        QImage img = newImage(100, 100);
        QPainter p(&img);
        paintLogo(p, QRectF(0, 0, 100, 100));
        sheet.save("startup/GravelinLogo.png", img,
                   "Logo: window icon and about box (graphicsView); a disc half grey, half painted in colour");
    }
    {
        QImage img = card(636, 315, 14, QColor(46, 47, 51), QColor(32, 33, 36));
        QPainter p(&img);
        prepare(p);
        paintIllustration(p, QRectF(16, 16, 242, 283));
        p.setPen(QPen(withAlpha(Qt::white, 40), 1));
        p.setBrush(Qt::NoBrush);
        // Traces the illustration's edge with the same radius of 10 as its clip, moved in by half
        // a pixel so the line stays sharp. It must follow the illustration, which would otherwise
        // cover it.
        p.drawRoundedRect(QRectF(16.5, 16.5, 241, 282), 10, 10);
        paintLogo(p, QRectF(280, 44, 46, 46));
        p.setFont(font(34, QFont::Bold));
        p.setPen(Col::iconHover);
        // Set at a fixed size without the shrinking of fittedText, so a longer name has to be
        // checked against the 280 px box.
        p.drawText(QRectF(338, 38, 280, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaly"));
        fittedText(p, QRectF(281, 98, 330, 22), QStringLiteral("Paint the colour back into your photos."),
                   Col::textDim, 14, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter);
        fittedText(p, QRectF(281, 212, 300, 18), QStringLiteral("JPEG \u00b7 PNG \u00b7 TIFF \u00b7 BMP \u00b7 GIF \u00b7 camera raw"),
                   Col::textOff, 11, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter);
        // The version is a literal painted into the picture, so changing it means editing this
        // line and generating the pictures again.
        fittedText(p, QRectF(281, 266, 200, 18), QStringLiteral("Version 1.0.0"), Col::textOff, 11, QFont::Normal,
                   Qt::AlignLeft | Qt::AlignVCenter);
        sheet.save("startup/startup_brackground.png", img,
                   "Start-up dialog background and outline: painted balloon illustration, name and tag line");
    }
    for (const Press& pr : kPress) {
        QImage img = newImage(51, 30);
        QPainter p(&img);
        prepare(p);
        // These are the Normal colours: no fill, so the card behind shows through. The two
        // branches below replace all three values.
        QColor fill = Qt::transparent, line(82, 83, 88), text = Col::textDim;
        if (pr.s == State::Hover) {
            fill = Col::tileHover;
            line = Col::tileHoverLine;
            text = Col::iconHover;
        } else if (pr.s == State::Pressed) {
            fill = Col::accentDark;
            line = Col::accent;
            text = Col::iconHover;
        }
        roundRect(p, QRectF(0.5, 0.5, 50, 29), 7, fill, line);
        fittedText(p, QRectF(0, 0, 51, 30), QStringLiteral("Skip"), text, 13, QFont::DemiBold);
        sheet.save(QStringLiteral("startup/close_%1.png").arg(QLatin1String(pr.suffix)), img,
                   QStringLiteral("Start-up dialog's go-on-without-a-picture button (pushButton): \"Skip\"") +
                       QLatin1String(pr.what));
    }
    // The normal picture carries no ending, so these names cannot be built from the suffix in
    // kPress; entry i belongs to kPress[i].
    const char* openNames[3] = {"openfileBtn.png", "openfileBtn_hover.png", "openfileBtn_pressed.png"};
    for (int i = 0; i < 3; ++i) {
        const State s = kPress[i].s;
        QImage img = textButton(292, 64, s, QString(), true, 20, 12);
        // A new painter can be opened here because the one inside textButton ended when that
        // function returned.
        QPainter p(&img);
        prepare(p);
        // The 32 px icon is centred in the 64 px height and ends at x 58, and the label starts 14
        // px further on.
        folderOpen(p, QRectF(26, 16, 32, 32), Col::iconHover);
        p.setFont(font(21, QFont::DemiBold));
        p.setPen(Col::iconHover);
        p.drawText(QRectF(72, 0, 210, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Open a photo\u2026"));
        sheet.save(QStringLiteral("startup/") + openNames[i], img,
                   QStringLiteral("Start-up dialog's open button (openImageButton): \"Open a photo\"") +
                       QLatin1String(kPress[i].what));
    }
}

void drawSaveTip(Sheet& sheet)
{
    sheet.save("SaveTip/saveWindowBg.png", dialogCard(380, 118), "Save question background and outline (IsSave)");
    sheet.save("SaveTip/saveSuccessBack.png", dialogCard(263, 118),
               "Information dialog background and outline (InfomationDialog)");
    {
        QImage img = newImage(40, 35);
        QPainter p(&img);
        prepare(p);
        // Centres the 29 px box in the 40 x 35 picture: 5.5 px remain at the left and right, 3 px
        // above and below.
        attention(p, QRectF(5.5, 3, 29, 29), Col::accent);
        sheet.save("SaveTip/attention.png", img, "Notice sign of both message dialogs: \"!\" in an accent disc");
    }
    struct Btn
    {
        const char* name;
        const char* word;
        bool primary;
        const char* role;
    };
    const Btn btns[] = {{"yes", "Yes", true, "Yes button (btn_Yes, infoDlgButton1)"},
                        {"no", "No", false, "No button (btn_No, infoDlgButton2)"},
                        {"cancel", "Cancel", false, "Cancel button (btn_Close, infoDlgButton3)"}};
    // Three words in three states give nine files, from yes_default to cancel_pressed. An
    // inventory role reads, for example, No button (btn_No, infoDlgButton2): "No", hover.
    for (const Btn& b : btns)
        for (const Press& pr : kPress)
            sheet.save(QStringLiteral("SaveTip/%1_%2.png").arg(QLatin1String(b.name), QLatin1String(pr.suffix)),
                       textButton(80, 20, pr.s, QLatin1String(b.word), b.primary, 12, 5),
                       QStringLiteral("%1: \"%2\"%3").arg(QLatin1String(b.role), QLatin1String(b.word),
                                                          QLatin1String(pr.what)));
}

void drawSettings(Sheet& sheet)
{
    {
        QImage img = dialogCard(288, 406);
        QPainter p(&img);
        prepare(p);
        // A rounded rectangle 60 px high is cut at y 30, so the band has round upper corners and a
        // straight lower edge. It lies one pixel inside the card, hence radius 9 against the
        // card's 10.
        QPainterPath title = roundPath(QRectF(1, 1, 286, 60), 9).intersected([] {
            QPainterPath r;
            r.addRect(QRectF(0, 0, 288, 30));
            return r;
        }());
        // This opaque fill also covers the light line that the card drew along its top edge.
        p.fillPath(title, QColor(56, 57, 62));
        p.setPen(QPen(Col::panelLine, 1));
        p.drawLine(QPointF(1, 30.5), QPointF(287, 30.5));
        fittedText(p, QRectF(14, 0, 200, 30), QStringLiteral("Preferences"), Col::text, 13, QFont::DemiBold,
                   Qt::AlignLeft | Qt::AlignVCenter);
        sheet.save("Other/setting_background_image.png", img,
                   "Preferences dialog background and outline (SettingsDialog); its top 30 px drag it");
    }
    struct Label
    {
        const char* file;
        int w, h;
        const char* word;
        bool heading;
    };
    const Label labels[] = {{"setting_savefileformat.png", 95, 16, "Saving", true},
                            {"setting_quality.png", 55, 13, "Quality", false},
                            {"setting_precision.png", 55, 13, "Precision", false},
                            {"setting_colormanager.png", 62, 16, "Colour", true},
                            {"setting_colorspace.png", 55, 13, "Profile", false},
                            {"setting_intent.png", 83, 13, "Rendering intent", false}};
    // Each label is a picture of fixed size, so a longer word does not widen it: fittedText
    // shrinks the text instead, here down to 6 px rather than the usual 7.
    for (const Label& l : labels) {
        QImage img = newImage(l.w, l.h);
        QPainter p(&img);
        prepare(p);
        fittedText(p, QRectF(0, 0, l.w, l.h), QLatin1String(l.word), l.heading ? Col::text : Col::textDim,
                   l.heading ? 13 : 11, l.heading ? QFont::Bold : QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter, 6);
        sheet.save(QStringLiteral("Other/") + l.file, img,
                   QStringLiteral("Preferences %1: \"%2\"")
                       .arg(l.heading ? QStringLiteral("heading") : QStringLiteral("label"), QLatin1String(l.word)));
    }
    {
        QImage img = newImage(152, 22);
        QPainter p(&img);
        prepare(p);
        // The corner curve ends 4.5 px from the edge, within the 5 px ends, so stretching the
        // middle does not distort it.
        roundRect(p, QRectF(0.5, 0.5, 151, 21), 4, Col::field, QColor(86, 87, 92));
        sheet.save("Other/comboBoxBack.png", img, "Preferences choice field, stretched as a border image (5 px ends)");
    }
    for (const Press& pr : kPress) {
        QImage img = newImage(24, 22);
        QPainter p(&img);
        prepare(p);
        QColor glyph = Col::iconDim;
        if (pr.s == State::Hover) {
            p.fillPath(roundPath(QRectF(1, 1, 22, 20), 3), withAlpha(Qt::white, 20));
            glyph = Col::iconHover;
        } else if (pr.s == State::Pressed) {
            p.fillPath(roundPath(QRectF(1, 1, 22, 20), 3), withAlpha(Col::accent, 60));
            glyph = Col::accentLight;
        }
        p.setPen(QPen(QColor(78, 79, 84), 1));
        // The separator fills pixel column 0, just left of the hover and pressed plates, which
        // begin at x 1.
        p.drawLine(QPointF(0.5, 4), QPointF(0.5, 18));
        // The chevron points right at angle 0, so 90 turns it downwards. Its box is centred in the
        // 24 x 22 picture.
        chevron(p, QRectF(5, 4, 14, 14), glyph, 90, 2.6);
        const QString file = pr.s == State::Normal ? QStringLiteral("Other/down_Arrow.png")
                                                   : QStringLiteral("Other/down_Arrow_%1.png").arg(QLatin1String(pr.suffix));
        sheet.save(file, img, QStringLiteral("Preferences choice drop-down arrow") + QLatin1String(pr.what));
    }
    const struct
    {
        const char* stem;
        const char* word;
        bool primary;
    } okCancel[] = {{"ok", "OK", true}, {"cancel", "Cancel", false}};
    for (const auto& b : okCancel) {
        // These endings differ from the suffixes in kPress, so they are listed separately and
        // matched to it by index.
        const char* suffixes[3] = {"", "_hover", "_press"};
        for (int i = 0; i < 3; ++i)
            sheet.save(QStringLiteral("Other/%1%2.png").arg(QLatin1String(b.stem), QLatin1String(suffixes[i])),
                       textButton(83, 30, kPress[i].s, QLatin1String(b.word), b.primary, 13, 6),
                       QStringLiteral("Preferences %1 button: \"%2\"%3")
                           .arg(QLatin1String(b.stem), QLatin1String(b.word), QLatin1String(kPress[i].what)));
    }
    for (const Press& pr : kPress) {
        QImage img = newImage(33, 20);
        QPainter p(&img);
        prepare(p);
        QColor glyph = Col::iconDim;
        if (pr.s == State::Hover) {
            roundRect(p, QRectF(0.5, 0.5, 32, 19), 5, Col::tileHover, Col::tileHoverLine);
            glyph = Col::iconHover;
        } else if (pr.s == State::Pressed) {
            roundRect(p, QRectF(0.5, 0.5, 32, 19), 5, Col::accentDark, Col::accent);
            glyph = Col::iconHover;
        }
        // The box is centred in the 33 x 20 picture. In the normal state this cross is all that is
        // drawn, on a transparent ground.
        cross(p, QRectF(9.5, 3, 14, 14), glyph, 2.4);
        const QString file = pr.s == State::Normal ? QStringLiteral("Share/publish/closeBtn.png")
                                                   : QStringLiteral("Share/publish/closeBtn_%1.png").arg(QLatin1String(pr.suffix));
        sheet.save(file, img, QStringLiteral("Close button of the Preferences dialog (closeBtn): cross") +
                                  QLatin1String(pr.what));
    }
}

void drawRenderOpen(Sheet& sheet)
{
    {
        QImage img = card(369, 279, 12, QColor(46, 47, 51), QColor(38, 39, 42));
        QPainter p(&img);
        prepare(p);
        p.setPen(QPen(QColor(96, 97, 103), 1.4, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The dashed frame keeps the same 9.5 px distance from all four edges of the 369 x 279
        // card.
        p.drawRoundedRect(QRectF(9.5, 9.5, 350, 260), 8, 8);
        fittedText(p, QRectF(20, 238, 329, 22), QStringLiteral("or drop photos here"), Col::textDim, 12);
        sheet.save("RenderOpen/RenderOpenBack.png", img, "Back panel of the open placeholder (renderOpenBack)");
    }
    // Here the role field is the second line of words on the button, not the inventory text; the
    // inventory role is put together from word and name when the picture is saved.
    const NamedGlyph btns[] = {{"openFile", imageFile, "Open a photo", "JPEG, PNG, TIFF, BMP, GIF, camera raw, HDR"},
                        {"openFolder", folder, "Open a folder", "Every photo of the folder in the strip"}};
    for (const NamedGlyph& b : btns) {
        for (const Press& pr : kPress) {
            QImage img = newImage(325, 68);
            QPainter p(&img);
            prepare(p);
            const TileLook look = tileLook(pr.s);
            roundRect(p, QRectF(0.5, 0.5, 324, 67), 10, look.fill, look.line);
            // Only the normal state tints the icon with the light accent; hover and pressed take
            // the glyph colour of the common tile look.
            b.glyph(p, QRectF(20, 16, 36, 36), pr.s == State::Normal ? Col::accentLight : look.glyph);
            fittedText(p, QRectF(72, 12, 240, 24), QLatin1String(b.word), pr.s == State::Normal ? Col::text : look.text,
                       16, QFont::DemiBold, Qt::AlignLeft | Qt::AlignVCenter);
            fittedText(p, QRectF(72, 36, 240, 18), QLatin1String(b.role), Col::textDim, 11, QFont::Normal,
                       Qt::AlignLeft | Qt::AlignVCenter);
            sheet.save(QStringLiteral("RenderOpen/%1_%2.png").arg(QLatin1String(b.name), QLatin1String(pr.suffix)), img,
                       QStringLiteral("Placeholder button \"%1\" (%2)%3")
                           .arg(QLatin1String(b.word), QLatin1String(b.name), QLatin1String(pr.what)));
        }
    }
}

void drawEffectTab(Sheet& sheet)
{
    struct Tag
    {
        const char* file;
        const char* word;
        QColor fill;
    };
    const Tag tags[] = {{"classicthumnailtag.png", "CLASSIC", QColor(84, 86, 92)},
                        {"hotthumnailtag.png", "HOT", Col::accentDark},
                        {"newthumnailtag.png", "NEW", Col::accent}};
    for (const Tag& t : tags) {
        QImage img = newImage(40, 14);
        QPainter p(&img);
        prepare(p);
        // No half-pixel inset is needed here because the tag has no outline; the fill covers the
        // whole 40 x 14 picture apart from the corners.
        roundRect(p, QRectF(0, 0, 40, 14), 4, t.fill);
        fittedText(p, QRectF(2, 0, 36, 14), QLatin1String(t.word), Col::iconHover, 9, QFont::Bold, Qt::AlignCenter, 6);
        sheet.save(QStringLiteral("EffectTab/") + t.file, img,
                   QStringLiteral("Effect tile tag \"%1\" (not drawn by the strip)").arg(QLatin1String(t.word)));
    }
}

}  // namespace Art
