// The main window's own pictures: the left tool column, the status bar and tool bar icons,
// the bottom strip and the before/after captions.

#include "tools/artwork/Art.h"
#include "tools/artwork/Glyphs.h"

#include <QLinearGradient>

namespace Art {

namespace {

using namespace Glyphs;

// A tool icon of the window's tool bars: 27 x 22, the glyph in a 20 x 20 box.
QImage barIcon(const Glyph& g, const QColor& c)
{
    QImage img = newImage(27, 22);
    QPainter p(&img);
    prepare(p);
    // The box is centred: 3.5 + 20 + 3.5 fills the width of 27, and 1 + 20 + 1 fills the height of
    // 22. Enabled and disabled icons share this box, so swapping one for the other doesn't shift
    // the glyph.
    g(p, QRectF(3.5, 1.0, 20.0, 20.0), c);
    return img;
}

// The column's background pieces are flat panel colour with a dark edge on the right,
// so that top, middle and bottom tile into one strip.
QImage columnPiece(int h, bool bTop, bool bBottom)
{
    QImage img = newImage(92, h, Col::panel);
    QPainter p(&img);
    p.setPen(Col::panelLine);
    // Column 91 is the last of the 92, and the line runs the full height, so the dark edge
    // continues unbroken from one stacked piece to the next.
    p.drawLine(91, 0, 91, h - 1);
    if (bTop) {
        // The light line stops at column 90. Drawn to 91, it would blend over the dark edge and
        // leave a brighter pixel in it.
        p.setPen(withAlpha(Qt::white, 14));
        p.drawLine(0, 0, 90, 0);
    }
    if (bBottom) {
        // This line may run over column 91, because it has the same colour as the right edge.
        p.setPen(Col::panelLine);
        p.drawLine(0, h - 1, 91, h - 1);
    }
    return img;
}

// A big captioned button of the left column: glyph above, word below.
QImage columnButton(int w, int h, State s, const Glyph& g, qreal glyphSize, qreal glyphTop, const QString& sWord,
                    qreal textPx)
{
    QImage img = newImage(w, h);
    QPainter p(&img);
    prepare(p);
    // Checked borrows the pressed look, but s itself stays unchanged, so the tests on s below
    // still see Checked and give it no top highlight.
    const TileLook look = tileLook(s == State::Checked ? State::Pressed : s);
    // The last row stays clear: the button may be one pixel lower than the picture.
    const QRectF body(0.5, 0.5, w - 1, qMin<qreal>(h, w) - 1);
    QColor fill = look.fill;
    // Only the normal state replaces the fill from tileLook. Outline, glyph and word colours come
    // from look in every state.
    if (s == State::Normal)
        fill = mix(Col::panel, Col::tile, 0.75);
    // The body's height is limited by the button's width. At 72 x 73 it is 71 x 71, from 0.5 to
    // 71.5, and row 72 stays empty; at 53 x 49 it is 52 x 48 and reaches the last row.
    roundRect(p, body, 10, fill, look.line);
    // Pressed, checked and disabled buttons get no highlight and so look flat. The line starts and
    // ends 10 pixels from the sides, matching the corner radius, so it stays off the curves, and y
    // 1.5 puts it just under the outline.
    if (s == State::Normal || s == State::Hover) {
        p.setPen(QPen(withAlpha(Qt::white, s == State::Hover ? 26 : 14), 1));
        p.drawLine(QPointF(10, 1.5), QPointF(w - 10, 1.5));
    }
    // Only the horizontal position is computed: a 30 pixel glyph on a 72 pixel button starts at x
    // 21. The caller picks glyphTop, and the word's position follows from it.
    g(p, QRectF((w - glyphSize) / 2.0, glyphTop, glyphSize, glyphSize), look.glyph);
    // The word's box starts 2 pixels below the glyph. For Open that is 10 + 30 + 2 = 42, with a
    // height of 12 + 5 = 17, so it ends at 59, inside the 71 pixel body. A larger glyph or text
    // size must keep this sum within the body.
    fittedText(p, QRectF(2, glyphTop + glyphSize + 2, w - 4, textPx + 5), sWord, look.text, textPx, QFont::DemiBold);
    return img;
}

}  // namespace

void drawLeftTool(Sheet& sheet)
{
    sheet.save("LeftTool/topback.png", columnPiece(18, true, false), "Left tool column, top piece (label_3)");
    // Without a top or bottom line all rows of this piece are equal, so it can repeat downwards
    // without visible seams.
    sheet.save("LeftTool/middleback.png", columnPiece(64, false, false),
               "Left tool column background, tiles vertically (leftWidget)");
    sheet.save("LeftTool/buttomback.png", columnPiece(15, false, true), "Left tool column, bottom piece (label_6)");

    const Glyph open = folderOpen;
    const Glyph exportGlyph = exportTray;
    const Glyph shareGlyph = share;
    struct Variant
    {
        State s;
        // File names are written out for each state because a shared stem would not produce them:
        // the normal export picture is expert.png, while its other states start with export_.
        const char* openName;
        const char* exportName;
        const char* shareName;
        // Added to the end of each description, so it carries its own leading comma and is empty
        // for the normal state.
        const char* what;
        // Passed on as the last argument of Sheet::save. It is true only for the disabled row; the
        // calls outside this loop leave the argument out.
        bool extra;
    };
    const Variant vs[] = {
        {State::Normal, "open.png", "expert.png", "share.png", "", false},
        {State::Hover, "open_hover.png", "export_hover.png", "share_hover.png", ", hover", false},
        {State::Pressed, "open_pressed.png", "export_pressed.png", "share_pressed.png", ", pressed", false},
        {State::Disabled, "open_disabled.png", "export_disabled.png", "share_disabled.png", ", disabled", true},
    };
    // Each row yields three pictures, one per button, so the four states give twelve files.
    for (const Variant& v : vs) {
        sheet.save(QStringLiteral("LeftTool/") + v.openName,
                   columnButton(72, 73, v.s, open, 30, 10, QStringLiteral("Open"), 12),
                   QStringLiteral("Open button (openfileBtn): open folder, \"Open\"") + v.what, v.extra);
        sheet.save(QStringLiteral("LeftTool/") + v.exportName,
                   columnButton(72, 73, v.s, exportGlyph, 30, 10, QStringLiteral("Export"), 12),
                   QStringLiteral("Save button (saveBtn): arrow out of a tray, \"Export\"") + v.what, v.extra);
        // The share button is smaller than the other two, so it has its own numbers: glyph from 5
        // to 27, word box from 29 to 44, on a picture 49 high.
        sheet.save(QStringLiteral("LeftTool/") + v.shareName,
                   columnButton(53, 49, v.s, shareGlyph, 22, 5, QStringLiteral("Share"), 10),
                   QStringLiteral("Share button (shareBtn, hidden): share nodes, \"Share\"") + v.what, v.extra);
    }
}

void drawStatusbar(Sheet& sheet)
{
    {
        QImage img = newImage(400, 32, QColor(36, 37, 40));
        QPainter p(&img);
        p.setPen(Col::panelLine);
        // Both lines span the full width from 0 to 399, so all columns are equal and the picture
        // repeats sideways without a seam.
        p.drawLine(0, 0, 399, 0);
        p.setPen(withAlpha(Qt::white, 16));
        p.drawLine(0, 31, 399, 31);
        sheet.save("Statusbar/statusbarbackground.png", img,
                   "Effect category bar background (switchEffectWidget), tiles horizontally");
    }
    struct Cat
    {
        // This part goes into the file name, while word is what gets drawn and described. "bw" and
        // "B&W" show why they are kept apart.
        const char* name;
        // Each tab has its own width to suit its word. The text box is 6 pixels narrower, which
        // leaves 28 for "Art".
        int w;
        const char* word;
    };
    const Cat cats[] = {{"classic", 57, "Classic"}, {"lomo", 52, "Lomo"}, {"bw", 46, "B&W"},
                        {"art", 34, "Art"},         {"frame", 61, "Frames"}};
    for (const Cat& c : cats) {
        for (bool bChecked : {false, true}) {
            QImage img = newImage(c.w, 25);
            QPainter p(&img);
            prepare(p);
            // An unchecked tab gets no pill, only its word. The radius of 11 is half the pill's
            // height of 22, so the ends are half circles, and 1.5 pixels stay free above and
            // below.
            if (bChecked)
                roundRect(p, QRectF(0.5, 1.5, c.w - 1, 22), 11, Col::accentDark, Col::accent);
            fittedText(p, QRectF(3, 0, c.w - 6, 25), QString::fromLatin1(c.word),
                       bChecked ? Col::iconHover : Col::textDim, 12, bChecked ? QFont::DemiBold : QFont::Normal);
            // Both values go into one arg call, which fills %1 and %2 in a single pass. The chosen
            // "classic" tab becomes Statusbar/classic_checked.png.
            sheet.save(QStringLiteral("Statusbar/%1_%2.png").arg(QLatin1String(c.name),
                                                                   bChecked ? QStringLiteral("checked")
                                                                            : QStringLiteral("unchecked")),
                       img,
                       QStringLiteral("Effect category tab \"%1\"%2").arg(QLatin1String(c.word),
                                                                          bChecked ? QStringLiteral(", chosen")
                                                                                   : QString()));
        }
    }
    // A Glyph is called with painter, box and colour only, so the lambda fixes the extra direction
    // argument that rotate takes.
    const Glyph cw = [](QPainter& p, const QRectF& b, const QColor& c) { rotate(p, b, c, true); };
    const Glyph ccw = [](QPainter& p, const QRectF& b, const QColor& c) { rotate(p, b, c, false); };
    sheet.save("Statusbar/rotateclockwise.png", barIcon(cw, Col::icon), "Rotate (Clockwise): arrow turning right over a picture");
    sheet.save("Statusbar/rotatecounterclockwise.png", barIcon(ccw, Col::icon),
               "Rotate (Counter-Clockwise): arrow turning left over a picture");
    sheet.save("Statusbar/compareSrc.png", barIcon(compare, Col::icon), "Compare: a picture split in before and after");
    sheet.save("Statusbar/fit.png", barIcon(fit, Col::icon), "Fit to Window Size: frame with corners pointing out");
    sheet.save("Statusbar/org.png", barIcon(oneToOne, Col::icon), "1:1 zoom: \"1:1\" in a frame");
}

void drawToolBar(Sheet& sheet)
{
    // Here the two rotate glyphs serve only the disabled icons; drawStatusbar draws the enabled
    // ones under Statusbar/.
    const Glyph cw = [](QPainter& p, const QRectF& b, const QColor& c) { rotate(p, b, c, true); };
    const Glyph ccw = [](QPainter& p, const QRectF& b, const QColor& c) { rotate(p, b, c, false); };
    const Glyph zoomOut = [](QPainter& p, const QRectF& b, const QColor& c) { magnifier(p, b, c, false); };
    const Glyph zoomIn = [](QPainter& p, const QRectF& b, const QColor& c) { magnifier(p, b, c, true); };
    // Both directions use the same chevron, turned by 180 degrees for left and 0 for right.
    const Glyph prev = [](QPainter& p, const QRectF& b, const QColor& c) { chevron(p, b, c, 180); };
    const Glyph next = [](QPainter& p, const QRectF& b, const QColor& c) { chevron(p, b, c, 0); };
    // The flag follows the action, not the current state: true draws the downward arrow for hiding
    // a strip that is shown.
    const Glyph hide = [](QPainter& p, const QRectF& b, const QColor& c) { stripToggle(p, b, c, true); };
    const Glyph show = [](QPainter& p, const QRectF& b, const QColor& c) { stripToggle(p, b, c, false); };

    struct Icon
    {
        const char* file;
        Glyph glyph;
        // The colour is what separates enabled from disabled icons, Col::icon against
        // Col::iconOff; the glyph is the same for both.
        QColor colour;
        const char* role;
    };
    // Not every icon has both forms here. The disabled fit, 1:1 and rotate icons belong to enabled
    // pictures that drawStatusbar saves. A new row needs nothing else, since the loop below draws
    // and saves whatever is listed.
    const Icon icons[] = {
        {"setting.png", gear, Col::icon, "Settings: gear"},
        {"openOneImage.png", imageFile, Col::icon, "Open a File: a picture"},
        {"opendir.png", folder, Col::icon, "Open a Folder: folder"},
        {"addImage.png", addImage, Col::icon, "Add Files: a picture with a plus"},
        {"opennetimage.png", netImage, Col::icon, "Add Net Image: a picture with a globe"},
        {"fresh.png", refresh, Col::icon, "Refresh: two turning arrows"},
        {"filesave.png", save, Col::icon, "Save: disk"},
        {"filesaveas.png", saveAs, Col::icon, "Save As: disk with a pencil"},
        {"undo.png", undo, Col::icon, "Undo: arrow back"},
        {"redo.png", redo, Col::icon, "Redo: arrow forward"},
        {"about.png", info, Col::icon, "Settings / User Manual actions: \"i\" in a circle"},
        {"status_previous.png", prev, Col::icon, "Previous image: chevron left"},
        {"status_next.png", next, Col::icon, "Next image: chevron right"},
        {"minsize.png", zoomOut, Col::icon, "Zoom action that lowers the zoom: magnifier with minus"},
        {"maxsize.png", zoomIn, Col::icon, "Zoom actions that raise the zoom: magnifier with plus"},
        {"HideIcon.png", hide, Col::icon, "Show or Hide thumbnails while shown: strip with arrow down"},
        {"ShowIcon.png", show, Col::icon, "Show or Hide thumbnails while hidden: strip with arrow up"},
        {"flickr_disabled.png", cloudUpload, Col::iconOff, "Photo-site upload action (disabled): cloud with arrow up"},
        {"facebook_disabled.png", people, Col::iconOff, "Social share action (disabled): two people"},
        {"clearAll.png", clearAll, Col::icon, "Clear HDR All: bin"},
        {"fullScreenBrowser.png", fullScreen, Col::icon, "Show FullScreen: four corners"},
        {"compareSrc.png", compare, Col::icon, "Compare SrcImage: split picture"},
        {"status_previousDisabled.png", prev, Col::iconOff, "Previous image, disabled"},
        {"status_nextDisabled.png", next, Col::iconOff, "Next image, disabled"},
        {"statusbar_fitDisabled.png", fit, Col::iconOff, "Fit to Window Size, disabled"},
        {"statusbar_1_1Disabled.png", oneToOne, Col::iconOff, "1:1, disabled"},
        {"minsizeDisabled.png", zoomOut, Col::iconOff, "Zoom down, disabled"},
        {"maxsizeDisabled.png", zoomIn, Col::iconOff, "Zoom up, disabled"},
        {"rotateclockwiseDisabled.png", cw, Col::iconOff, "Rotate (Clockwise), disabled"},
        {"rotatecounterclockwiseDisabled.png", ccw, Col::iconOff, "Rotate (Counter-Clockwise), disabled"},
        {"compareSrc_disabled.png", compare, Col::iconOff, "Compare SrcImage, disabled"},
    };
    for (const Icon& i : icons)
        sheet.save(QStringLiteral("ToolBar/") + i.file, barIcon(i.glyph, i.colour), QString::fromLatin1(i.role));

    // Picture tiles of the strip: a card behind a 50 x 50 thumbnail.
    struct Card
    {
        const char* file;
        State s;
        const char* role;
    };
    const Card cards[] = {{"thumbnailbackground.png", State::Normal, "Picture tile background (ActionLabel)"},
                          {"thumbnailbackground_hover.png", State::Hover, "Picture tile background, hover"},
                          {"thumbnailbackground_press.png", State::Checked, "Picture tile background, current picture"}};
    for (const Card& c : cards) {
        QImage img = newImage(70, 70);
        QPainter p(&img);
        prepare(p);
        // The current picture is marked by State::Checked and gets an accent outline with a
        // heavier line. The other two cards differ only in their fill and outline colours.
        if (c.s == State::Checked) {
            roundRect(p, QRectF(1, 1, 68, 68), 8, mix(Col::strip, Col::accentDark, 0.45), Col::accent, 2.0);
        } else {
            const bool h = c.s == State::Hover;
            roundRect(p, QRectF(1, 1, 68, 68), 8, h ? QColor(56, 57, 61) : QColor(44, 45, 48),
                      h ? Col::tileHoverLine : QColor(64, 65, 70));
        }
        sheet.save(QStringLiteral("ToolBar/") + c.file, img, QString::fromLatin1(c.role));
    }
    {
        QImage img = newImage(45, 45);
        QPainter p(&img);
        prepare(p);
        // The outline in the strip colour sets the disc off from whatever picture lies beneath it.
        p.setPen(QPen(Col::strip, 1.5));
        p.setBrush(Col::accent);
        // Centre 35.5 and radius 7.5 place the disc from 28 to 43 across and from 2 to 17 down, 2
        // pixels from the top and right edges. The 1.5 pixel pen adds 0.75 outside that and still
        // fits. The check's box has the same centre, so move both together.
        p.drawEllipse(QPointF(35.5, 9.5), 7.5, 7.5);
        check(p, QRectF(29.5, 3.5, 12, 12), Col::iconHover, 3.0);
        sheet.save("ToolBar/gougou.png", img, "Check mark of a picked picture tile, drawn at the tile's top right");
    }
}

void drawBottomStrip(Sheet& sheet)
{
    // The strip is a tray on the window's bottom edge: rounded top corners in the end
    // pieces, a lit top edge, the flat strip colour and a dark last row.
    for (bool bLeft : {true, false}) {
        QImage img = newImage(28, 74);
        QPainter p(&img);
        prepare(p);
        // Filled to the inner edges; only the outer edge, the rounded corner and the top are lit.
        const qreal r = 9;
        // The rim stays an open path: up the outer side, round the corner and along the top.
        // Stroking it therefore draws no line at the bottom or on the inner side, where the piece
        // meets the strip.
        QPainterPath rim;
        if (bLeft) {
            rim.moveTo(0.5, 74);
            rim.lineTo(0.5, r);
            rim.quadTo(0.5, 0.5, r, 0.5);
            rim.lineTo(28, 0.5);
        } else {
            // This is the left rim mirrored by x to 28 - x: 0.5 becomes 27.5 and 9 becomes 19. A
            // change to one side has to be made to the other as well.
            rim.moveTo(27.5, 74);
            rim.lineTo(27.5, r);
            rim.quadTo(27.5, 0.5, 28 - r, 0.5);
            rim.lineTo(0, 0.5);
        }
        // The body is copied from the rim before being closed, so both share the same corner curve
        // while the rim remains open for the stroke.
        QPainterPath body = rim;
        body.lineTo(bLeft ? 28 : 0, 74);
        body.closeSubpath();
        // Without a pen the fill leaves no outline on the inner side, which would show as a seam.
        p.setPen(Qt::NoPen);
        p.setBrush(Col::strip);
        p.drawPath(body);
        p.setPen(QPen(QColor(62, 63, 68), 1));
        // drawPath fills an open path too, so the brush has to be cleared to draw the rim as a
        // line only.
        p.setBrush(Qt::NoBrush);
        p.drawPath(rim);
        sheet.save(bLeft ? QStringLiteral("BottomThumnail/left.png") : QStringLiteral("BottomThumnail/right.png"),
                   img,
                   bLeft ? QStringLiteral("Strip's left end (label_8): rounded corner of the tray")
                         : QStringLiteral("Strip's right end (label_7): rounded corner of the tray"));
    }
    {
        QImage img = newImage(16, 12, Col::strip);
        QPainter p(&img);
        p.setPen(Col::panelLine);
        p.drawLine(0, 11, 15, 11);
        sheet.save("BottomThumnail/bottom.png", img, "Strip's bottom edge (bottomWidget), tiles horizontally");
    }
    // Overlays of the effect tiles: they round the 66 x 66 thumbnail's corners in the strip
    // colour and frame it; the chosen tile gets the accent ring and a check.
    for (bool bPressed : {false, true}) {
        QImage img = newImage(70, 70);
        QPainter p(&img);
        prepare(p);
        QPainterPath outside;
        outside.addRect(QRectF(0, 0, 70, 70));
        const QRectF inner(2, 2, 66, 66);
        // Subtracting the rounded square leaves just the 2 pixel border and the four corner
        // pieces. Only these are filled, so the fill doesn't cover the thumbnail's middle.
        outside = outside.subtracted(roundPath(inner, 7));
        p.fillPath(outside, Col::strip);
        if (bPressed) {
            p.setPen(QPen(Col::accent, 2.4));
            p.setBrush(Qt::NoBrush);
            // The inset of 1.2 is half the 2.4 pen width, so the ring's outer side lies exactly on
            // the inner square's edge and the ring covers 2 to 4.4 on the left.
            p.drawRoundedRect(inner.adjusted(1.2, 1.2, -1.2, -1.2), 6, 6);
            p.setPen(QPen(Col::strip, 1.5));
            p.setBrush(Col::accent);
            // Drawn after the ring because it overlaps it: the disc reaches 66, while the ring's
            // inner side on the right is at 65.6. The check's box, 53.3 to 64.7, is centred on the
            // same point, 59.
            p.drawEllipse(QPointF(59, 59), 7, 7);
            check(p, QRectF(53.3, 53.3, 11.4, 11.4), Col::iconHover, 3.0);
        } else {
            p.setPen(QPen(withAlpha(Qt::white, 46), 1));
            p.setBrush(Qt::NoBrush);
            // The same rule as for the ring: half of the 1 pixel pen keeps the frame inside the
            // inner square.
            p.drawRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        }
        sheet.save(bPressed ? QStringLiteral("BottomThumnail/press.png") : QStringLiteral("BottomThumnail/default.png"),
                   img,
                   bPressed ? QStringLiteral("Effect tile overlay, chosen: accent ring and check")
                            : QStringLiteral("Effect tile overlay: rounded corners and a light frame"));
    }
    // Arrow buttons of the strip, drawn over the tiles.
    const char* names[3] = {"default", "hover", "pressed"};
    for (bool bLeft : {true, false}) {
        // The index ties three things together: the colours chosen below, the file name and the
        // description. Reordering names means changing the branches too.
        for (int i = 0; i < 3; ++i) {
            QImage img = newImage(46, 46);
            QPainter p(&img);
            prepare(p);
            // These starting values are the default look, for index 0. The alpha of 200 lets the
            // tiles beneath show through faintly; hover raises it to 235.
            QColor fill(18, 19, 21, 200), line(255, 255, 255, 56), glyph = Col::icon;
            if (i == 1) {
                fill = QColor(64, 65, 70, 235);
                line = QColor(255, 255, 255, 100);
                glyph = Col::iconHover;
            } else if (i == 2) {
                fill = Col::accentDark;
                line = Col::accent;
                glyph = Col::iconHover;
            }
            p.setPen(QPen(line, 1));
            p.setBrush(fill);
            // The disc spans 5.5 to 40.5 in the 46 pixel picture. The chevron's 24 pixel box, 11
            // to 35, shares its centre at 23.
            p.drawEllipse(QPointF(23, 23), 17.5, 17.5);
            chevron(p, QRectF(11, 11, 24, 24), glyph, bLeft ? 180 : 0, 2.6);
            // For the left button and index 1 this gives BottomThumnail/moveleft_hover.png and
            // "Strip scroll button left (m_pLeftBtn), hover". In "%2Btn" the marker ends at the
            // digit, so the B stays as text.
            sheet.save(QStringLiteral("BottomThumnail/move%1_%2.png")
                           .arg(bLeft ? QStringLiteral("left") : QStringLiteral("right"), QLatin1String(names[i])),
                       img,
                       QStringLiteral("Strip scroll button %1 (m_p%2Btn)%3")
                           .arg(bLeft ? QStringLiteral("left") : QStringLiteral("right"),
                                bLeft ? QStringLiteral("Left") : QStringLiteral("Right"),
                                i == 0 ? QString() : QStringLiteral(", ") + QLatin1String(names[i])));
        }
    }
}

void drawCompare(Sheet& sheet)
{
    for (bool bBefore : {true, false}) {
        QImage img = newImage(82, 31);
        QPainter p(&img);
        prepare(p);
        roundRect(p, QRectF(3, 4, 74, 23), 7, QColor(12, 12, 14, 170), QColor(255, 255, 255, 48));
        QRectF textBox(3, 4, 74, 23);
        // Only the "After" caption has the accent dot, which sets the result apart from the
        // unedited picture. Its centre at 15.5 is the middle of the plate, which runs from 4 to
        // 27.
        if (!bBefore) {
            p.setPen(Qt::NoPen);
            p.setBrush(Col::accent);
            p.drawEllipse(QPointF(17, 15.5), 3.2, 3.2);
            // Only the left edge moves, from 3 to 15, so the text box's centre shifts from 40 to
            // 46, away from the dot.
            textBox.adjust(12, 0, 0, 0);
        }
        fittedText(p, textBox, bBefore ? QStringLiteral("Before") : QStringLiteral("After"), Col::iconHover, 13,
                   QFont::DemiBold);
        sheet.save(bBefore ? QStringLiteral("Compare/Before.png") : QStringLiteral("Compare/After.png"), img,
                   bBefore ? QStringLiteral("Caption under the unedited picture (lblpreInfo): \"Before\"")
                           : QStringLiteral("Caption under the result (lblAfterInfo): \"After\""));
    }
}

}  // namespace Art
