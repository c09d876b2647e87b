// Contact sheet of the FX looks: every effect and frame of one photo, with its id and name,
// and the strip tiles res/umbrix/Images/EffectIcon/E<id>.png and F<id>.png. A second sheet
// shows the twelve tilt-shift blur styles, each with the circle and the line the fast-adjust
// view sets up, at the strongest aperture. With --adjustments <png> it writes the sheet of the
// engine's adjustments instead (AdjustmentSheet.h).

#include "tools/contactsheet/AdjustmentSheet.h"

#include "kelm/ImageConvert.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/Looks.h"
#include "kelm/objects/TiltShift.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <cstdio>

using namespace Kelm;

namespace {

// The middle square of a picture.
cv::Mat square(const cv::Mat& image)
{
    // An odd remainder is rounded down: 451x300 gives a side of 300 starting at x = 75. The clone
    // gives the square its own pixels, independent of the source picture.
    const int side = std::min(image.cols, image.rows);
    return image(cv::Rect((image.cols - side) / 2, (image.rows - side) / 2, side, side)).clone();
}

// Both sides are set to iSide, so a look that is not square would be squeezed. Area averaging
// suits the reduction from 480 to 120, where 16 pixels become one.
QImage tileOf(const cv::Mat& look, int iSide)
{
    cv::Mat small;
    cv::resize(look, small, cv::Size(iSide, iSide), 0, 0, cv::INTER_AREA);
    return qimageFromMat(small);
}

// The first entry of a sheet also decides the shape of every cell, see writeSheet.
struct SEntry {
    QString sLabel;
    cv::Mat look;
};

// The entries in a grid of iColumns cells iCellW wide, each labelled under its picture.
bool writeSheet(const std::vector<SEntry>& entries, int iColumns, int iCellW, const QString& sPath)
{
    const int iLabel = 18;
    // The list must not be empty, as front() has no meaning then. The first picture sets the cell
    // height (1200x800 at a width of 300 gives 200), and pictures of another shape are stretched
    // to it.
    const cv::Mat& first = entries.front().look;
    const int iCellH = iCellW * first.rows / first.cols;
    // Rounds up, so that a last row that is only partly filled still gets its space: 9 entries in
    // 8 columns make (9 + 7) / 8 = 2 rows.
    const int iRows = int((entries.size() + size_t(iColumns) - 1) / size_t(iColumns));
    QImage sheet(iColumns * iCellW, iRows * (iCellH + iLabel), QImage::Format_RGB32);
    sheet.fill(QColor(32, 32, 32));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries fill the grid row by row. With 8 columns of 300 and cells 200 high, entry 10
        // lies at x = 2 * 300 = 600 and y = 1 * (200 + 18) = 218.
        const int x = int(i % size_t(iColumns)) * iCellW, y = int(i / size_t(iColumns)) * (iCellH + iLabel);
        painter.drawImage(QRect(x + 2, y + 2, iCellW - 4, iCellH - 4), qimageFromMat(entries[i].look));
        painter.setPen(Qt::white);
        painter.drawText(QRect(x + 4, y + iCellH, iCellW - 8, iLabel), Qt::AlignLeft | Qt::AlignVCenter, entries[i].sLabel);
    }
    // The painter has to let go of the image before it is saved. The save takes the file format
    // from the path's suffix.
    painter.end();
    if (!sheet.save(sPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sPath));
        return false;
    }
    return true;
}

// The tilt-shift styles: one row per style, the circle and the line as the fast-adjust view
// sets them up on a picture of this size (macro circle, landscape line).
bool writeShiftSheet(const cv::Mat& source, int iWidth, int iStrength, const QString& sPath)
{
    cv::Mat photo;
    // Keeps the photo's proportions, but never less than one pixel high, since cv::resize refuses
    // an empty size. Shrinking averages areas, enlarging interpolates.
    const int iHeight = std::max(1, source.rows * iWidth / source.cols);
    cv::resize(source, photo, cv::Size(iWidth, iHeight), 0, 0, source.cols > iWidth ? cv::INTER_AREA : cv::INTER_CUBIC);
    const int W = photo.cols, H = photo.rows;
    // For a 1200x800 photo s is 400, so the circle's radii are 160 and 320, and the line's
    // distances below are 60 and 180. The integer halvings and the int() casts all round down.
    const int s = (H < W ? H : W) / 2;
    const int r = int(((s / 2) * 0.8)); // the view's circle: inner radius, outer twice it
    const int w = int((std::min(W, H) / 2 / 2) * 0.3); // the view's line: band half-width, outer three times it
    // The line runs through the centre, level, from 2000 pixels left of it to 2000 right; at a
    // width of 1200 that is x from -1400 to 2600, well outside the picture on both sides.
    const struct {
        const char* pName;
        TiltShift::CZone zone;
    } shapes[] = { { "circle", TiltShift::CZone::circle(W / 2, H / 2, r, 2 * r) },
                   { "line", TiltShift::CZone::line(W / 2 - 2000, H / 2, W / 2 + 2000, H / 2, w, 3 * w) } };
    std::vector<SEntry> entries;
    // Each style adds its circle and then its line, and the two columns passed to writeSheet put
    // them side by side. Another shape would need another column to keep one style per row. The
    // panel's strength is divided by 10000, so 100 reaches render as 0.01.
    for (const TiltShift::SStyle& style : TiltShift::styles())
        for (const auto& shape : shapes)
            entries.push_back({ QStringLiteral("%1 %2, %3").arg(style.iId).arg(QLatin1String(style.pName), QLatin1String(shape.pName)),
                                TiltShift::render(photo, shape.zone, iStrength / 10000.0, style.iId) });
    return writeSheet(entries, 2, 480, sPath);
}

} // namespace

// Decodes and scales the photo, then either writes the adjustments sheet and stops, or writes the
// icon tiles, the sheet of looks and last the tilt-shift sheet. The first sheet or photo that
// fails ends the run with 1, and files written before that stay. The platform variable has to be
// set before QGuiApplication is constructed, which reads it; a value already in the environment is
// kept.
int main(int argc, char** argv)
{
    // A picture tool: it needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QString sSource = QStringLiteral(FENNIC_SOURCE_DIR);
    QCommandLineOption photoOption(QStringLiteral("photo"), QStringLiteral("Photo to render."), QStringLiteral("file"),
                                   sSource + QStringLiteral("/samples/chelsea.png"));
    QCommandLineOption sheetOption(QStringLiteral("sheet"), QStringLiteral("Contact sheet to write."), QStringLiteral("png"),
                                   QStringLiteral("contactsheet.png"));
    // Without this option the tiles replace those in the source tree's own resources. An empty
    // value writes no tiles.
    QCommandLineOption iconsOption(QStringLiteral("icons"), QStringLiteral("Folder of the strip tiles (empty: none)."), QStringLiteral("folder"),
                                   sSource + QStringLiteral("/res/umbrix/Images/EffectIcon"));
    QCommandLineOption widthOption(QStringLiteral("width"), QStringLiteral("Width the photo is rendered at."), QStringLiteral("pixels"),
                                   QStringLiteral("1200"));
    QCommandLineOption shiftPhotoOption(QStringLiteral("shift-photo"), QStringLiteral("Photo for the tilt-shift styles."),
                                        QStringLiteral("file"), sSource + QStringLiteral("/samples/rocket.jpg"));
    QCommandLineOption shiftSheetOption(QStringLiteral("shift-sheet"),
                                        QStringLiteral("Contact sheet of the tilt-shift styles to write (empty: none)."),
                                        QStringLiteral("png"), QStringLiteral("shiftstyles.png"));
    QCommandLineOption strengthOption(QStringLiteral("strength"), QStringLiteral("Tilt-shift strength as the panel sends it (30, 50, 70, 100)."),
                                      QStringLiteral("value"), QStringLiteral("100"));
    QCommandLineOption adjustOption(QStringLiteral("adjustments"), QStringLiteral("Write the sheet of the adjustments (only)."),
                                    QStringLiteral("png"));
    parser.addOptions({ photoOption, sheetOption, iconsOption, widthOption, shiftPhotoOption, shiftSheetOption, strengthOption, adjustOption });
    parser.process(app);

    const SDecodeResult decoded = decodeImageFile(parser.value(photoOption));
    if (decoded.iCode < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(decoded.sMessage));
        return 1;
    }
    // toInt gives 0 for text that is not a number, so a bad width ends up as 64. The tilt-shift
    // sheet is rendered at the same width.
    const int iWidth = std::max(64, parser.value(widthOption).toInt());
    cv::Mat photo;
    cv::resize(decoded.image, photo, cv::Size(iWidth, std::max(1, decoded.image.rows * iWidth / decoded.image.cols)), 0, 0, cv::INTER_AREA);
    if (parser.isSet(adjustOption)) {
        if (!adjustmentSheet(photo).save(parser.value(adjustOption))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(adjustOption)));
            return 1;
        }
        std::printf("%s: the adjustments\n", qPrintable(parser.value(adjustOption)));
        return 0;
    }
    // Tiles are rendered on a larger square and reduced, so that textures and lines look as
    // they do on a picture.
    const cv::Mat tileSource = [&] {
        // The square is cut from the decoded picture, not from the scaled photo, so --width has no
        // influence on the tiles.
        cv::Mat s = square(decoded.image), out;
        cv::resize(s, out, cv::Size(480, 480), 0, 0, s.cols > 480 ? cv::INTER_AREA : cv::INTER_CUBIC);
        return out;
    }();

    // The original comes first: it sets the cell shape for the whole sheet, and it is the one
    // entry that the count printed at the end leaves out.
    std::vector<SEntry> entries { { QStringLiteral("original"), photo } };
    const QString sIcons = parser.value(iconsOption);
    if (!sIcons.isEmpty())
        QDir().mkpath(sIcons);
    int iWritten = 0;
    // Each look is rendered twice, on the photo for the sheet and on the square for its tile. With
    // no icon folder the && stops before the second rendering. A tile that can't be saved does not
    // end the run; it is just missing from iWritten.
    for (const Looks::SLookInfo& info : Looks::effects()) {
        entries.push_back({ QStringLiteral("E%1 %2").arg(info.iId).arg(QLatin1String(info.pName)), Looks::applyEffect(info.iId, photo) });
        if (!sIcons.isEmpty() && tileOf(Looks::applyEffect(info.iId, tileSource), 120).save(QDir(sIcons).filePath(QStringLiteral("E%1.png").arg(info.iId))))
            ++iWritten;
    }
    // The F keeps the frames' files and labels apart from effects that have the same number.
    for (const Looks::SLookInfo& info : Looks::frames()) {
        entries.push_back({ QStringLiteral("F%1 %2").arg(info.iId).arg(QLatin1String(info.pName)), Looks::applyFrame(info.iId, photo) });
        if (!sIcons.isEmpty() && tileOf(Looks::applyFrame(info.iId, tileSource), 120).save(QDir(sIcons).filePath(QStringLiteral("F%1.png").arg(info.iId))))
            ++iWritten;
    }

    if (!writeSheet(entries, 8, 300, parser.value(sheetOption)))
        return 1;
    std::printf("%s: %d looks; %d tiles written to %s\n", qPrintable(parser.value(sheetOption)), int(entries.size()) - 1, iWritten,
                qPrintable(sIcons));
    const QString sShiftSheet = parser.value(shiftSheetOption);
    // By now the sheet of looks is on disk, so an empty name ends the run as a success.
    if (sShiftSheet.isEmpty())
        return 0;
    const SDecodeResult shiftPhoto = decodeImageFile(parser.value(shiftPhotoOption));
    if (shiftPhoto.iCode < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(shiftPhoto.sMessage));
        return 1;
    }
    if (!writeShiftSheet(shiftPhoto.image, iWidth, parser.value(strengthOption).toInt(), sShiftSheet))
        return 1;
    std::printf("%s: %d tilt-shift styles, circle and line\n", qPrintable(sShiftSheet), int(TiltShift::styles().size()));
    return 0;
}
