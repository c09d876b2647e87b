// Contact sheet of the FX looks: every effect and frame of one photo, with its id and name,
// and the strip tiles res/umbrix/Images/EffectIcon/E<id>.png and F<id>.png. With
// --adjustments <png> it writes the sheet of the engine's adjustments instead (AdjustmentSheet.h).

#include "tools/contactsheet/AdjustmentSheet.h"

#include "kelm/ImageConvert.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/Looks.h"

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
    const int side = std::min(image.cols, image.rows);
    return image(cv::Rect((image.cols - side) / 2, (image.rows - side) / 2, side, side)).clone();
}

QImage tileOf(const cv::Mat& look, int iSide)
{
    cv::Mat small;
    cv::resize(look, small, cv::Size(iSide, iSide), 0, 0, cv::INTER_AREA);
    return qimageFromMat(small);
}

} // namespace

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
    QCommandLineOption iconsOption(QStringLiteral("icons"), QStringLiteral("Folder of the strip tiles (empty: none)."), QStringLiteral("folder"),
                                   sSource + QStringLiteral("/res/umbrix/Images/EffectIcon"));
    QCommandLineOption widthOption(QStringLiteral("width"), QStringLiteral("Width the photo is rendered at."), QStringLiteral("pixels"),
                                   QStringLiteral("1200"));
    QCommandLineOption adjustOption(QStringLiteral("adjustments"), QStringLiteral("Write the sheet of the adjustments (only)."),
                                    QStringLiteral("png"));
    parser.addOptions({ photoOption, sheetOption, iconsOption, widthOption, adjustOption });
    parser.process(app);

    const SDecodeResult decoded = decodeImageFile(parser.value(photoOption));
    if (decoded.iCode < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(decoded.sMessage));
        return 1;
    }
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
        cv::Mat s = square(decoded.image), out;
        cv::resize(s, out, cv::Size(480, 480), 0, 0, s.cols > 480 ? cv::INTER_AREA : cv::INTER_CUBIC);
        return out;
    }();

    struct SEntry {
        QString sLabel;
        cv::Mat look;
    };
    std::vector<SEntry> entries { { QStringLiteral("original"), photo } };
    const QString sIcons = parser.value(iconsOption);
    if (!sIcons.isEmpty())
        QDir().mkpath(sIcons);
    int iWritten = 0;
    for (const Looks::SLookInfo& info : Looks::effects()) {
        entries.push_back({ QStringLiteral("E%1 %2").arg(info.iId).arg(QLatin1String(info.pName)), Looks::applyEffect(info.iId, photo) });
        if (!sIcons.isEmpty() && tileOf(Looks::applyEffect(info.iId, tileSource), 120).save(QDir(sIcons).filePath(QStringLiteral("E%1.png").arg(info.iId))))
            ++iWritten;
    }
    for (const Looks::SLookInfo& info : Looks::frames()) {
        entries.push_back({ QStringLiteral("F%1 %2").arg(info.iId).arg(QLatin1String(info.pName)), Looks::applyFrame(info.iId, photo) });
        if (!sIcons.isEmpty() && tileOf(Looks::applyFrame(info.iId, tileSource), 120).save(QDir(sIcons).filePath(QStringLiteral("F%1.png").arg(info.iId))))
            ++iWritten;
    }

    const int iColumns = 8, iCellW = 300, iLabel = 18;
    const int iCellH = iCellW * photo.rows / photo.cols;
    const int iRows = int((entries.size() + iColumns - 1) / iColumns);
    QImage sheet(iColumns * iCellW, iRows * (iCellH + iLabel), QImage::Format_RGB32);
    sheet.fill(QColor(32, 32, 32));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int x = int(i % iColumns) * iCellW, y = int(i / iColumns) * (iCellH + iLabel);
        const QImage look = qimageFromMat(entries[i].look);
        painter.drawImage(QRect(x + 2, y + 2, iCellW - 4, iCellH - 4), look);
        painter.setPen(Qt::white);
        painter.drawText(QRect(x + 4, y + iCellH, iCellW - 8, iLabel), Qt::AlignLeft | Qt::AlignVCenter, entries[i].sLabel);
    }
    painter.end();
    if (!sheet.save(parser.value(sheetOption))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(sheetOption)));
        return 1;
    }
    std::printf("%s: %d looks; %d tiles written to %s\n", qPrintable(parser.value(sheetOption)), int(entries.size()) - 1, iWritten,
                qPrintable(sIcons));
    return 0;
}
