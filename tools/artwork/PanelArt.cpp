// The right-hand panels: the selective-colour panel (Advanced), the fast-adjust panel
// (Basic, Aperture; its style buttons are ShiftStyleArt.cpp) and the panel frame (RightAdjust).

#include "tools/artwork/Art.h"
#include "tools/artwork/Glyphs.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace Art {

namespace {

using namespace Glyphs;

// One row of a state table: the look to draw and the words that tell its picture apart. Rows are
// read by saveStates, and by the f-stop loop, which builds its file names itself.
struct StateFile
{
    State s;
    // Goes between the file stem and ".png". In the tables used by saveStates the underscore
    // belongs to the stem, so "Advanced/undo_" and "hover" give "Advanced/undo_hover.png".
    const char* suffix;
    // Appended to the role text as it stands, which is why it brings its own comma and is empty
    // for the normal look.
    const char* what;
    // Handed on unchanged as the last argument of Sheet::save.
    bool extra;
};

// The states of a checkable tool button and of a momentary one, with their file suffixes.
const StateFile kCheckable[] = {{State::Normal, "default", "", false},
                                {State::Hover, "hover", ", hover", false},
                                {State::Checked, "checked", ", chosen", false},
                                {State::Disabled, "disabled", ", disabled", true}};
// Differs from kCheckable in the third row alone: Pressed instead of Checked. Both tables must
// keep the same length, because the tool loop passes one count of 4 for whichever it picks.
const StateFile kMomentary[] = {{State::Normal, "default", "", false},
                                {State::Hover, "hover", ", hover", false},
                                {State::Pressed, "pressed", ", pressed", false},
                                {State::Disabled, "disabled", ", disabled", true}};

// A caption under a button or above a slider: small light-grey words.
QImage caption(int w, int h, const QString& s, int flags = Qt::AlignCenter, qreal px = 11)
{
    QImage img = newImage(w, h);
    QPainter p(&img);
    prepare(p);
    fittedText(p, QRectF(0, 0, w, h), s, Col::textDim, px, QFont::Normal, flags);
    return img;
}

// A section switch of the panels: glyph, title and a chevron that turns down when open.
QImage sectionBar(State s, const Glyph& g, const QString& sTitle, bool bChevron = true)
{
    // Fixed size, so the constants below are laid out for it: glyph from x 13 to 33, title from 41
    // to 201, chevron from 211 to 227, which leaves a 14 px right margin.
    const int w = 241, h = 32;
    QImage img = newImage(w, h);
    QPainter p(&img);
    prepare(p);
    QColor fill(49, 50, 54), line(61, 62, 67), text = Col::text, glyph = Col::icon, chev = Col::iconDim;
    // Checked and Pressed both count as open and share a case below, so they give the same
    // picture. The aperture section names its open file "pressed" while the other sections name
    // theirs "checked", and both work here.
    const bool open = s == State::Checked || s == State::Pressed;
    // The colours start out as the normal look and each case overrides what differs, so Normal has
    // nothing to do. A new state without a case would be drawn like Normal.
    switch (s) {
    case State::Hover:
        fill = QColor(59, 60, 65);
        line = QColor(82, 83, 89);
        text = glyph = chev = Col::iconHover;
        break;
    case State::Checked:
    case State::Pressed:
        fill = QColor(52, 54, 59);
        line = mix(Col::accent, QColor(61, 62, 67), 0.45);
        text = Col::iconHover;
        glyph = chev = Col::accentLight;
        break;
    case State::Disabled:
        fill = Col::tileOff;
        line = Col::tileOffLine;
        text = Col::textOff;
        glyph = chev = Col::iconOff;
        break;
    case State::Normal:
        break;
    }
    // The half-pixel inset puts a one-pixel outline on the middle of the border pixels, from 0.5
    // to 240.5 across, so that it is neither cut off at the edge nor spread over two pixels.
    roundRect(p, QRectF(0.5, 0.5, w - 1, h - 1), 6, fill, line);
    // A marker at the left edge of an open bar. It is 16 px high from y 8, so it is centred in the
    // 32 px bar, and it goes on after roundRect because it lies on top of the fill.
    if (open) {
        p.setPen(Qt::NoPen);
        p.setBrush(Col::accent);
        p.drawRoundedRect(QRectF(4, 8, 3, 16), 1.5, 1.5);
    }
    // A 20 px box at y 6 is centred in the height: (32 - 20) / 2 = 6.
    g(p, QRectF(13, 6, 20, 20), glyph);
    fittedText(p, QRectF(41, 0, 160, h), sTitle, text, 13, QFont::DemiBold, Qt::AlignLeft | Qt::AlignVCenter);
    if (bChevron)
        chevron(p, QRectF(w - 30, 8, 16, 16), chev, open ? 90 : 0, 2.4);
    return img;
}

// A round end tag of a slider row, drawn into a 28 x 28 picture.
using TagPainter = std::function<void(QPainter&)>;
// Supplies the blank picture and a prepared painter, then leaves the content to draw, which runs
// once before the picture is returned. Callers place their shapes around (14, 14), the middle of
// the picture.
QImage endTag(const TagPainter& draw)
{
    QImage img = newImage(28, 28);
    QPainter p(&img);
    prepare(p);
    draw(p);
    return img;
}

// Draws a flat dot for an endTag picture. The centre is fixed, so r must stay within 14 to avoid
// clipping. The painter is left with no pen and the dot's brush set, which matters to code that
// goes on drawing.
void disc(QPainter& p, qreal r, int alpha)
{
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Col::icon, alpha));
    p.drawEllipse(QPointF(14, 14), r, r);
}

void softDisc(QPainter& p, qreal r)
{
    QRadialGradient g(QPointF(14, 14), r);
    g.setColorAt(0.0, withAlpha(Col::icon, 255));
    g.setColorAt(0.35, withAlpha(Col::icon, 220));
    g.setColorAt(1.0, withAlpha(Col::icon, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(14, 14), r, r);
}

// Saves one picture per row of a state table, calling make once for each with that row's state.
// The table arrives as a bare pointer, so n must not exceed its length. make is used during the
// call and not kept, so it may refer to the caller's locals.
void saveStates(Sheet& sheet, const QString& sStem, const StateFile* states, int n,
                const std::function<QImage(State)>& make, const QString& sRole)
{
    for (int i = 0; i < n; ++i) {
        const StateFile& f = states[i];
        sheet.save(sStem + QLatin1String(f.suffix) + QStringLiteral(".png"), make(f.s),
                   sRole + QLatin1String(f.what), f.extra);
    }
}

}  // namespace

// Draws the pictures under "Advanced/" in blocks that don't depend on each other: each picture has
// its own image and painter, so no pen, brush or font carries over. The glyph, size and text
// tables are local to their block, and a row added to one yields its pictures without further
// code.
void drawSelectivePanel(Sheet& sheet)
{
    // Display buttons: the red-channel display and the full-colour display.
    for (bool bRed : {true, false}) {
        // Two buttons times two looks give four pictures. These buttons have no hover or disabled
        // picture, so they are saved directly and not through a state table.
        for (bool bChecked : {false, true}) {
            QImage img = newImage(120, 30);
            QPainter p(&img);
            prepare(p);
            // Fill, outline and glyph colour come from the shared look of the tiles. The text
            // colour is chosen separately below.
            const TileLook look = tileLook(bChecked ? State::Checked : State::Normal);
            roundRect(p, QRectF(0.5, 0.5, 119, 29), 7, look.fill, look.line);
            // Centred in the height, (30 - 18) / 2 = 6, and ending at x 27, which leaves 5 px
            // before the text at 32.
            const QRectF gbox(9, 6, 18, 18);
            if (bRed)
                redChannel(p, gbox, look.glyph);
            else
                fullColour(p, gbox, look.glyph);
            fittedText(p, QRectF(32, 0, 82, 30), bRed ? QStringLiteral("Red channel") : QStringLiteral("Full colour"),
                       bChecked ? Col::iconHover : Col::textDim, 12, bChecked ? QFont::DemiBold : QFont::Normal,
                       Qt::AlignLeft | Qt::AlignVCenter);
            // The "default" in the first name marks the red-channel button, not a state. The state
            // is filled in for %1, so that button's chosen look goes to
            // "Advanced/display_default_checked.png".
            const QString file = bRed ? QStringLiteral("Advanced/display_default_%1.png")
                                      : QStringLiteral("Advanced/display_%1.png");
            sheet.save(file.arg(bChecked ? QStringLiteral("checked") : QStringLiteral("unchecked")), img,
                       (bRed ? QStringLiteral("Red-channel display button (noshowBtn)")
                             : QStringLiteral("Full-colour display button (showBtn)")) +
                           (bChecked ? QStringLiteral(", chosen") : QString()));
        }
    }

    // Tools and actions, 41 x 41.
    struct Tool
    {
        // Middle part of the file names, as in "Advanced/move_hover.png".
        const char* name;
        Glyph glyph;
        // Picks the state table: true saves a "pressed" picture, false a "checked" one.
        bool momentary;
        const char* role;
    };
    // Fixes the fourth parameter of brush. A glyph is given a colour but not the state, so the
    // state is read back from the colour: the tip is asked for unless the colour is exactly
    // Col::iconOff. Giving the disabled look another glyph colour would therefore bring the tip
    // back.
    const Glyph colourBrush = [](QPainter& p, const QRectF& b, const QColor& c) {
        brush(p, b, c, c != Col::iconOff);
    };
    const Tool tools[] = {
        {"move", hand, false, "Pan tool (panBtn): open hand"},
        {"printbrush", colourBrush, false, "Colour brush (colorBtn): brush with a colourful tip"},
        {"eraser", eraser, false, "Grey brush (grayscaleBtn): eraser taking the colour away"},
        {"auto", wand, false, "Automatic selection (applyAutoBtn): magic wand"},
        {"undo", undo, true, "Undo (undoBtn): arrow back"},
        {"redo", redo, true, "Redo (redoBtn): arrow forward"},
    };
    for (const Tool& t : tools) {
        const Glyph g = t.glyph;
        // Saves four pictures per tool. For "undo" the files end in default, hover, pressed and
        // disabled; for "move" the third is checked. The 4 must match the length of both tables.
        saveStates(sheet, QStringLiteral("Advanced/%1_").arg(QLatin1String(t.name)),
                   t.momentary ? kMomentary : kCheckable, 4,
                   [g](State s) { return tileButton(41, 41, s, g, 25); }, QString::fromLatin1(t.role));
    }
    // Kept apart from the tools table because the names don't all follow from it: the tool saved
    // as "printbrush" has its caption in "paintbrush_tag.png".
    const std::pair<const char*, const char*> tags[] = {{"move_tag.png", "Pan"},
                                                       {"paintbrush_tag.png", "Colour brush"},
                                                       {"eraser_tag.png", "Grey brush"},
                                                       {"auto_tag.png", "Auto select"},
                                                       {"undo_tag.png", "Undo"},
                                                       {"redo_tag.png", "Redo"}};
    for (const auto& t : tags)
        sheet.save(QStringLiteral("Advanced/") + QLatin1String(t.first), caption(74, 14, QLatin1String(t.second)),
                   QStringLiteral("Caption under a tool: \"%1\"").arg(QLatin1String(t.second)));

    // Section switches.
    saveStates(sheet, QStringLiteral("Advanced/adjust_"), kCheckable, 4,
               [](State s) { return sectionBar(s, sliders, QStringLiteral("Adjust layers")); },
               QStringLiteral("Section switch of brightness, contrast and saturation (basicAdjustPushButton)"));
    saveStates(sheet, QStringLiteral("Advanced/lens_"), kCheckable, 4,
               [](State s) { return sectionBar(s, bokeh, QStringLiteral("Blur style")); },
               QStringLiteral("Section switch of the twelve blur styles (lensBtn)"));

    // Brush rows.
    sheet.save("Advanced/brush_size.png", caption(74, 14, QStringLiteral("Brush size"), Qt::AlignLeft | Qt::AlignVCenter),
               "Title of the brush diameter slider: \"Brush size\"");
    // File name and word run in opposite directions: the name speaks of blur, while the word names
    // what grows towards the right end.
    sheet.save("Advanced/blur_radius.png", caption(74, 14, QStringLiteral("Hardness"), Qt::AlignLeft | Qt::AlignVCenter),
               "Title of the softness slider (its top value is a hard edge): \"Hardness\"");
    sheet.save("Advanced/opaclty.png", caption(74, 14, QStringLiteral("Opacity"), Qt::AlignLeft | Qt::AlignVCenter),
               "Title of the opacity slider: \"Opacity\"");
    // The ends differ in radius alone: 3.2 here and 10.5 at the other end, with the same alpha of
    // 235.
    sheet.save("Advanced/smallbrushslider_tag.png", endTag([](QPainter& p) { disc(p, 3.2, 235); }),
               "Left end of the brush size slider: small dot");
    sheet.save("Advanced/bigbrushslider_tag.png", endTag([](QPainter& p) { disc(p, 10.5, 235); }),
               "Right end of the brush size slider: big dot");
    // The radius is larger than the 9.5 of the hard dot, which makes up for the outer ring that
    // fades away.
    sheet.save("Advanced/lowblurslider_tag.png", endTag([](QPainter& p) { softDisc(p, 11.5); }),
               "Left end of the softness slider: soft-edged dot");
    // The high end is the hard edge, in line with the "Hardness" title, although the file name
    // says high blur.
    sheet.save("Advanced/highblurslider_tag.png", endTag([](QPainter& p) { disc(p, 9.5, 235); }),
               "Right end of the softness slider: hard-edged dot");
    sheet.save("Advanced/lowopacltyslider_tag.png", endTag([](QPainter& p) {
                   disc(p, 9.5, 60);
                   // disc has left no pen and a filling brush behind, so both are set again for
                   // the ring. Without NoBrush the second ellipse would be filled too and make the
                   // faint dot stronger.
                   p.setPen(QPen(withAlpha(Col::icon, 150), 1.2));
                   p.setBrush(Qt::NoBrush);
                   p.drawEllipse(QPointF(14, 14), 9.5, 9.5);
               }),
               "Left end of the opacity slider: faint dot");
    sheet.save("Advanced/highopacltyslider_tag.png", endTag([](QPainter& p) { disc(p, 9.5, 245); }),
               "Right end of the opacity slider: solid dot");

    // Slider parts, also used by the application style sheet for every horizontal slider.
    struct Handle
    {
        const char* file;
        QColor fill;
        QColor line;
        const char* role;
        // True for the disabled handle alone. It is passed to Sheet::save like the field of the
        // same name in StateFile.
        bool extra;
    };
    const Handle handles[] = {
        {"blotrahandle_default.png", QColor(214, 216, 220), QColor(24, 25, 27), "Slider handle", false},
        {"blotrahandle_hover.png", QColor(250, 250, 252), QColor(24, 25, 27), "Slider handle, hover", false},
        {"blotrahandle_pressed.png", Col::accent, QColor(16, 56, 92), "Slider handle, dragged", false},
        {"blotrahandle_disabled.png", QColor(92, 94, 99), QColor(30, 31, 33), "Slider handle, disabled", true},
    };
    for (const Handle& h : handles) {
        QImage img = newImage(16, 13);
        QPainter p(&img);
        prepare(p);
        // The half-pixel inset keeps the outline inside the 16 x 13 picture, as in sectionBar.
        roundRect(p, QRectF(0.5, 0.5, 15, 12), 4.5, h.fill, h.line);
        // The two grip lines take their colour from the handle's own fill mixed with black, so
        // they follow the fill of each state. They stand at 6.5 and 9.5, evenly about the middle
        // at 8, and the half coordinates put each one-pixel line on a single pixel column.
        p.setPen(QPen(mix(h.fill, QColor(0, 0, 0), 0.35), 1));
        p.drawLine(QPointF(6.5, 3.5), QPointF(6.5, 9.5));
        p.drawLine(QPointF(9.5, 3.5), QPointF(9.5, 9.5));
        sheet.save(QStringLiteral("Advanced/") + h.file, img, QString::fromLatin1(h.role), h.extra);
    }
    {
        // The groove is cut into two 4 px ends and a middle that is stretched. The corner radius
        // of 4 and the shadow line from x 4 to 155 (159 - 4) fit that cut: a rounder corner would
        // reach into the stretched part and be distorted.
        QImage img = newImage(159, 9);
        QPainter p(&img);
        prepare(p);
        roundRect(p, QRectF(0.5, 0.5, 158, 8), 4, Col::field, QColor(66, 67, 72));
        p.setPen(QPen(withAlpha(Qt::black, 90), 1));
        p.drawLine(QPointF(4, 1.5), QPointF(155, 1.5));
        sheet.save("Advanced/blotraslider.png", img, "Slider groove, stretched as a border image (4 px ends)");
    }

    // The layer tabs and rows of the basic adjustments.
    for (bool bColour : {true, false}) {
        // Each layer's tab is drawn in two looks, shown and not shown, which makes four pictures.
        for (bool bChecked : {false, true}) {
            QImage img = newImage(74, 31);
            QPainter p(&img);
            prepare(p);
            QPainterPath tab;
            // The path starts at the bottom left and ends at the bottom right without being
            // closed. Filling closes it by itself, but the outline stays open below, so the shown
            // tab has no line between it and the page under it.
            tab.moveTo(0.5, 31);
            tab.lineTo(0.5, 6);
            tab.quadTo(0.5, 0.5, 6, 0.5);
            tab.lineTo(68, 0.5);
            tab.quadTo(73.5, 0.5, 73.5, 6);
            tab.lineTo(73.5, 31);
            if (bChecked) {
                p.setPen(QPen(Col::tileLine, 1));
                p.setBrush(Col::tile);
                p.drawPath(tab);
                // The accent strip covers the lowest three rows, y 28 to 31, and stops 1 px short
                // of each side so that the outline stays visible. It needs the pen off, or it
                // would get the tab's outline as well.
                p.setPen(Qt::NoPen);
                p.setBrush(Col::accent);
                p.drawRect(QRectF(1, 28, 72, 3));
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(46, 47, 50));
                p.drawPath(tab);
                // A tab that isn't shown gets no outline, just a line through its bottom pixel
                // row. It runs the full width from 0 to 74, past the tab's own sides at 0.5 and
                // 73.5, so that it meets its neighbour without a gap.
                p.setPen(QPen(QColor(62, 63, 68), 1));
                p.drawLine(QPointF(0, 30.5), QPointF(74, 30.5));
            }
            // The text box ends at y 29 in both looks, so the word doesn't move when the tab
            // changes.
            fittedText(p, QRectF(2, 0, 70, 29), bColour ? QStringLiteral("Colour") : QStringLiteral("Grey"),
                       bChecked ? Col::iconHover : Col::textDim, 12, bChecked ? QFont::DemiBold : QFont::Normal);
            const QString file = QStringLiteral("Advanced/Adjust/%1_%2.png")
                                     .arg(bColour ? QStringLiteral("orgtab") : QStringLiteral("blurtab"),
                                          bChecked ? QStringLiteral("checked") : QStringLiteral("unchecked"));
            sheet.save(file, img,
                       (bColour ? QStringLiteral("Tab of the colour layer's adjustments: \"Colour\"")
                                : QStringLiteral("Tab of the grey layer's adjustments: \"Grey\"")) +
                           (bChecked ? QStringLiteral(", shown") : QString()));
        }
    }
    const std::pair<const char*, const char*> rows[] = {
        {"brightness", "Brightness"}, {"contrast", "Contrast"}, {"satuation", "Saturation"}};
    for (const auto& r : rows)
        sheet.save(QStringLiteral("Advanced/Adjust/%1.png").arg(QLatin1String(r.first)),
                   caption(74, 14, QLatin1String(r.second), Qt::AlignLeft | Qt::AlignVCenter),
                   QStringLiteral("Row title: \"%1\"").arg(QLatin1String(r.second)));
    // These wrappers fix the flag of a four-parameter glyph so that it fits the three-parameter
    // Glyph used in the table below.
    const Glyph sunDim = [](QPainter& p, const QRectF& b, const QColor& c) { sun(p, b, c, false); };
    const Glyph sunBright = [](QPainter& p, const QRectF& b, const QColor& c) { sun(p, b, c, true); };
    const Glyph lowContrast = [](QPainter& p, const QRectF& b, const QColor& c) { contrast(p, b, c, false); };
    const Glyph highContrast = [](QPainter& p, const QRectF& b, const QColor& c) { contrast(p, b, c, true); };
    const Glyph greyDrop = [](QPainter& p, const QRectF& b, const QColor& c) { drop(p, b, c, false); };
    const Glyph colourDrop = [](QPainter& p, const QRectF& b, const QColor& c) { drop(p, b, c, true); };
    struct EndTag
    {
        const char* file;
        Glyph glyph;
        // Side in pixels of the square box given to the glyph. It varies by row to set the visual
        // weight: the dim sun gets 17, the bright one 22.
        qreal size;
        const char* role;
    };
    const EndTag ends[] = {
        {"brightness_left_tag.png", sunDim, 17, "Left end of a brightness slider: dim sun"},
        {"brightness_right_tag.png", sunBright, 22, "Right end of a brightness slider: bright sun"},
        {"contrast_left_tag.png", lowContrast, 19, "Left end of a contrast slider: faint half circle"},
        {"contrast_right_tag.png", highContrast, 19, "Right end of a contrast slider: bold half circle"},
        {"saturation_left_tag.png", greyDrop, 20, "Left end of a saturation slider: grey drop"},
        {"saturation_right_tag.png", colourDrop, 20, "Right end of a saturation slider: colourful drop"},
    };
    for (const EndTag& e : ends) {
        const Glyph g = e.glyph;
        const qreal sz = e.size;
        // Centres the box in the 28 x 28 picture: a size of 17 gives an offset of (28 - 17) / 2 =
        // 5.5, and 22 gives 3. The last argument, the same flag as in the state tables, is true
        // for all of these.
        sheet.save(QStringLiteral("Advanced/Adjust/") + e.file, endTag([g, sz](QPainter& p) {
                       g(p, QRectF((28 - sz) / 2, (28 - sz) / 2, sz, sz), Col::icon);
                   }),
                   QString::fromLatin1(e.role), true);
    }

    // FX section.
    saveStates(sheet, QStringLiteral("Advanced/fxeffect/fxeffect_"), kCheckable, 4,
               [](State s) { return sectionBar(s, sparkle, QStringLiteral("Effects and frames")); },
               QStringLiteral("Section switch of the effect categories (fxSwitchBtn)"));
    // Each row holds the name used in the file, the glyph, the caption word and the role text. The
    // name "all" is also a key: the loop below recognises the reset button by it.
    const NamedGlyph cats[] = {
        {"classic", filmFrame, "Classic", "Classic effects (classicBtn): film frame"},
        {"lomo", vignette, "Lomo", "Lomo effects (lomoBtn): vignetted picture"},
        {"bw", halfCircle, "B&W", "Black and white effects (bwBtn): half-filled circle"},
        {"art", palette, "Art", "Art effects (artBtn): palette"},
        {"frame", pictureFrame, "Frames", "Frames (frameBtn): picture frame"},
        {"all", original, "Original", "Remove effect and frame (allBtn): turn-back arrow"},
    };
    for (const NamedGlyph& c : cats) {
        const Glyph g = c.glyph;
        // Compares the characters, not the pointers, which wouldn't have to match for equal
        // literals. Renaming the "all" row would give it the ordinary chosen look.
        const bool momentary = QLatin1String(c.name) == QLatin1String("all");
        // The reset button is not checkable; its "checked" picture is its pressed look.
        static const StateFile kReset[] = {{State::Normal, "default", "", false},
                                           {State::Hover, "hover", ", hover", false},
                                           {State::Checked, "checked", ", pressed", false},
                                           {State::Disabled, "disabled", ", disabled", true}};
        saveStates(sheet, QStringLiteral("Advanced/fxeffect/%1_").arg(QLatin1String(c.name)),
                   momentary ? kReset : kCheckable, 4,
                   [g, momentary](State s) {
                       // For the reset button the row's suffix and its look part ways:
                       // "Advanced/fxeffect/all_checked.png" is written with the Pressed tile. The
                       // other categories pass their state through unchanged.
                       return tileButton(41, 41, momentary && s == State::Checked ? State::Pressed : s, g, 24);
                   },
                   QString::fromLatin1(c.role));
        sheet.save(QStringLiteral("Advanced/fxeffect/%1_tag.png").arg(QLatin1String(c.name)),
                   caption(74, 14, QLatin1String(c.word)),
                   QStringLiteral("Caption under an effect category: \"%1\"").arg(QLatin1String(c.word)));
    }

    // The brush preview's backdrop: the brush (at most 150 px) is shown on it while a
    // brush slider is held.
    {
        // The largest brush, 150 px, leaves a margin of 15 px on each side.
        QImage img = newImage(180, 180);
        QPainter p(&img);
        prepare(p);
        // The fill has an alpha of 225 out of 255, so the canvas stays faintly visible through the
        // backdrop.
        roundRect(p, QRectF(0.5, 0.5, 179, 179), 16, QColor(22, 23, 25, 225), QColor(255, 255, 255, 40));
        // Dashed cross hairs meet at (90, 90), the middle of the picture, and stop 12 px short of
        // its edges.
        p.setPen(QPen(QColor(255, 255, 255, 22), 1, Qt::DashLine));
        p.drawLine(QPointF(90, 12), QPointF(90, 168));
        p.drawLine(QPointF(12, 90), QPointF(168, 90));
        sheet.save("Advanced/brushback.png", img, "Backdrop of the brush preview in the middle of the canvas");
    }
}

// Draws the presets under "Basic/" and the blur strength under "Aperture/". It shares sectionBar,
// caption and saveStates with the selective-colour panel, while the f-stop buttons are put
// together by hand because they carry a glyph and a word on one tile.
void drawFastAdjustPanel(Sheet& sheet)
{
    {
        // Same 241 x 32 size and same text start at x 41 as a section bar, so the title lines up
        // with the bars. It has a single look, with no tile or chevron.
        QImage img = newImage(241, 32);
        QPainter p(&img);
        prepare(p);
        tiltShift(p, QRectF(12, 6, 20, 20), Col::accentLight);
        p.setFont(font(12, QFont::Bold));
        p.setPen(Col::text);
        p.drawText(QRectF(41, 0, 190, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TILT-SHIFT"));
        // A dividing line in the last pixel row, at y 31.5 of 32.
        p.setPen(QPen(QColor(64, 65, 70), 1));
        p.drawLine(QPointF(0, 31.5), QPointF(241, 31.5));
        sheet.save("Basic/mode.png", img, "Title of the tilt-shift presets (pushButton_2)");
    }
    const NamedGlyph presets[] = {
        {"portrait", Glyphs::portrait, "Portrait", "Portrait preset (circleTiltShiftPushButton2): person in a focus circle"},
        {"architecture", Glyphs::architecture, "Architecture",
         "Architecture preset (lineTiltShiftPushButton2): building in an upright sharp band"},
        {"landscape", Glyphs::landscape, "Landscape",
         "Landscape preset (lineTiltShiftPushButton): hills in a level sharp band"},
        {"macro", Glyphs::macro, "Macro", "Macro preset (circleTiltShiftPushButton): flower in a small focus circle"},
    };
    for (const NamedGlyph& pr : presets) {
        const Glyph g = pr.glyph;
        saveStates(sheet, QStringLiteral("Basic/%1_").arg(QLatin1String(pr.name)), kCheckable, 4,
                   [g](State s) { return tileButton(49, 49, s, g, 31, 8); }, QString::fromLatin1(pr.role));
        // The caption has the bare name and the button pictures add a suffix, so "Basic/macro.png"
        // is the caption and "Basic/macro_default.png" the button.
        sheet.save(QStringLiteral("Basic/%1.png").arg(QLatin1String(pr.name)), caption(84, 16, QLatin1String(pr.word)),
                   QStringLiteral("Caption under a preset: \"%1\"").arg(QLatin1String(pr.word)));
    }

    // Strength: the aperture section and its four f-stops.
    const Glyph apertureGlyph = [](QPainter& p, const QRectF& b, const QColor& c) { aperture(p, b, c, 0.55); };
    // Like kMomentary, but here Pressed stands for an open section and the role text says so.
    // sectionBar draws it with the accent marker and the chevron turned down.
    const StateFile apertureStates[] = {{State::Normal, "default", "", false},
                                        {State::Hover, "hover", ", hover", false},
                                        {State::Pressed, "pressed", ", open", false},
                                        {State::Disabled, "disabled", ", disabled", true}};
    saveStates(sheet, QStringLiteral("Aperture/aperture_"), apertureStates, 4,
               [apertureGlyph](State s) { return sectionBar(s, apertureGlyph, QStringLiteral("Blur strength")); },
               QStringLiteral("Section switch of the blur strength (apertureBtn)"));
    struct Stop
    {
        const char* file;
        const char* word;
        // Passed to aperture as its opening, from 0 nearly closed to 1 wide open. It rises as the
        // f-number falls: 0.12 for f/11 up to 0.92 for f/2.8.
        qreal opening;
        const char* role;
    };
    const Stop stops[] = {{"F11", "f/11", 0.12, "Weakest blur (tiltShiftStrength1): small opening, \"f/11\""},
                          {"F8", "f/8", 0.36, "Light blur (tiltShiftStrength2): \"f/8\""},
                          {"F5.6", "f/5.6", 0.62, "Strong blur (tiltShiftStrength3): \"f/5.6\""},
                          {"F2.8", "f/2.8", 0.92, "Strongest blur (tiltShiftStrength4): wide opening, \"f/2.8\""}};
    // The suffixes carry their own underscore because the normal picture has none: "F8.png" beside
    // "F8_hover.png". The disabled suffix is "_disable", without the final d of the other tables,
    // and its extra flag is false.
    const StateFile stopStates[] = {{State::Normal, "", "", false},
                                    {State::Hover, "_hover", ", hover", false},
                                    {State::Checked, "_checked", ", chosen", false},
                                    {State::Disabled, "_disable", ", disabled", false}};
    for (const Stop& st : stops) {
        for (const StateFile& sf : stopStates) {
            const qreal opening = st.opening;
            // Without a glyph the tile serves as a background; the aperture and the f-number are
            // then painted on it, so a painter is opened on the finished image.
            QImage img = tileButton(41, 41, sf.s, nullptr, 0);
            QPainter p(&img);
            prepare(p);
            // Looked up for the same state as the tile, so that the glyph and text colours go with
            // its fill.
            const TileLook look = tileLook(sf.s);
            // The box is centred across the tile, 10.5 + 20 / 2 = 20.5 = 41 / 2, and sits high,
            // ending at y 23.5, to leave room for the word from 24 to 38.
            aperture(p, QRectF(10.5, 3.5, 20, 20), look.glyph, opening);
            fittedText(p, QRectF(1, 24, 39, 14), QLatin1String(st.word), look.text, 11, QFont::Bold);
            // Both parts are filled in by one call, giving for example
            // "Aperture/F2.8_checked.png".
            sheet.save(QStringLiteral("Aperture/%1%2.png").arg(QLatin1String(st.file), QLatin1String(sf.suffix)), img,
                       QLatin1String(st.role) + QLatin1String(sf.what), sf.extra);
        }
    }
}

// Draws the panel's frame under "RightAdjust/". The pictures are 269 px wide, or add up to that in
// the case of a pair of tabs, and start from a filled image.
void drawRightAdjust(Sheet& sheet)
{
    {
        // Every row is the same, so the picture can repeat downwards without a seam. Any detail
        // that varies with height would show up as a pattern every 64 px.
        QImage img = newImage(269, 64, Col::panel);
        QPainter p(&img);
        p.setPen(Col::panelLine);
        // Integer coordinates include both end points, so 0 to 63 covers the 64 rows. The painter
        // keeps its default of no antialiasing, and the line fills exactly the first pixel column.
        p.drawLine(0, 0, 0, 63);
        sheet.save("RightAdjust/back.png", img, "Right-hand panel background, tiles vertically");
    }
    {
        QImage img = newImage(269, 8, Col::panel);
        QPainter p(&img);
        p.setPen(Col::panelLine);
        p.drawLine(0, 0, 0, 7);
        // Closes the frame along the last row, y 7, from x 0 to 268, joining the line down the
        // left side that continues the one in the background picture.
        p.drawLine(0, 7, 268, 7);
        sheet.save("RightAdjust/bottomback.png", img, "Right-hand panel's bottom edge (label)");
    }
    // The page tabs are styled to no height, so these never show; they still say which page.
    struct Tab
    {
        const char* file;
        // The widths of a default or checked pair add up to the panel: 131 + 138 = 269.
        int w;
        // Decides the look, and must be read instead of the file suffix: the "_default" files hold
        // the current tab and the "_checked" files the other one.
        bool selected;
        const char* word;
    };
    const Tab tabs[] = {{"basic_default.png", 131, true, "Tilt-shift"},
                        {"basic_checked.png", 131, false, "Tilt-shift"},
                        {"advanced_default.png", 138, true, "Selective colour"},
                        {"advanced_checked.png", 138, false, "Selective colour"}};
    for (const Tab& t : tabs) {
        // The fill is plain and reaches the edges, with no rounded corners or outline, unlike the
        // layer tabs.
        QImage img = newImage(t.w, 32, t.selected ? Col::tile : QColor(46, 47, 50));
        QPainter p(&img);
        prepare(p);
        if (t.selected) {
            // The strip takes rows 29 to 31. fillRect uses neither pen nor brush of the painter,
            // so nothing has to be set first.
            p.fillRect(QRectF(0, 29, t.w, 3), Col::accent);
        }
        fittedText(p, QRectF(4, 0, t.w - 8, 30), QLatin1String(t.word), t.selected ? Col::iconHover : Col::textDim,
                   12, t.selected ? QFont::DemiBold : QFont::Normal);
        sheet.save(QStringLiteral("RightAdjust/") + t.file, img,
                   QStringLiteral("Page tab \"%1\"%2 (zero height, not shown)")
                       .arg(QLatin1String(t.word), t.selected ? QStringLiteral(", current") : QString()));
    }
}

}  // namespace Art
