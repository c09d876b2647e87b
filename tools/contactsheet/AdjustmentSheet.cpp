/*
 * Renders one photo through the engine's adjustments at several settings and paints the results as
 * one labelled grid. The small helpers make the test material (enlarged cut-outs, a line chart, a
 * synthetic bracket of exposures) or run one adjustment over a list of values. adjustmentSheet
 * first collects rows of label and picture, and only then works out the sheet's size, since that
 * depends on the number of rows and the longest of them. The pictures of all rows therefore stay
 * in memory until the painting at the end.
 */
#include "tools/contactsheet/AdjustmentSheet.h"

#include "kelm/ImageConvert.h"
#include "kelm/objects/CAlgorithmAberration.h"
#include "kelm/objects/CAlgorithmCurve.h"
#include "kelm/objects/CAlgorithmExposure.h"
#include "kelm/objects/CAlgorithmGlobalSplice.h"
#include "kelm/objects/CAlgorithmGlobalVignet.h"
#include "kelm/objects/CAlgorithmImageEnhance.h"
#include "kelm/objects/CAlgorithmLensCorrection.h"
#include "kelm/objects/CAlgorithmLightDark.h"
#include "kelm/objects/CAlgorithmMerge.h"
#include "kelm/objects/CAlgorithmNoise.h"
#include "kelm/objects/CAlgorithmSmoothAndSharp.h"
#include "kelm/objects/CAlgorithmToneMapping.h"
#include "kelm/objects/CAlgorithmWhiteBlackPoint.h"
#include "kelm/objects/Radiance.h"

#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <functional>
#include <vector>

using namespace Kelm;

namespace {

// Copying a cell copies a cv::Mat header, not the pixels, so the "original" cells of the different
// rows share the photo's own data. Nothing may draw into a cell's picture in place.
struct SCell {
    QString sLabel;
    cv::Mat picture;
};
using Row = std::vector<SCell>;

// Runs one adjustment that works through SAdjustOps: a fresh stage is set up by the callback, adds
// its operations to an empty list, and the list is applied to the picture. T needs a constructor
// from a name and an addTo(SAdjustOps&). Callers must write T out, as in
// grouped<CAlgorithmExposure>, because it can't be deduced from a lambda passed as a
// std::function.
template <typename T>
cv::Mat grouped(const cv::Mat& p, const std::function<void(T&)>& set)
{
    T stage(QStringLiteral("Stage"));
    set(stage);
    SAdjustOps ops;
    stage.addTo(ops);
    return ops.apply(p);
}

// Values along one setting: the label's %1 is the value.
Row along(const cv::Mat& photo, const QString& sLabel, std::initializer_list<int> values, const std::function<cv::Mat(const cv::Mat&, int)>& f)
{
    Row row;
    // Each value is applied to the untouched photo, so settings do not add up along the row.
    // "exposure %1" with { -100, -50, 50, 100 } gives four cells, "exposure -100" to "exposure
    // 100", in list order.
    for (int v : values)
        row.push_back({ sLabel.arg(v), f(photo, v) });
    return row;
}

// Around the photo's left eye enlarged, where grain and its removal can be seen.
cv::Mat eye(const cv::Mat& picture)
{
    // For a 1200x800 picture this is the 240x160 area at (300, 200), enlarged five times. A side
    // under five pixels would give an empty area, which cv::resize refuses. Nearest neighbour
    // repeats pixels as hard blocks; a smoothing filter would blur away the grain the cell is
    // meant to show.
    const cv::Rect r(picture.cols / 4, picture.rows / 4, picture.cols / 5, picture.rows / 5);
    cv::Mat out;
    cv::resize(picture(r), out, picture.size(), 0, 0, cv::INTER_NEAREST);
    return out;
}

// Black lines on white: colour fringes show at the edges of a picture.
cv::Mat lineChart(cv::Size size)
{
    // The levels 245 and 10 stop short of 255 and 0, so a channel can still move a little either
    // way before 8 bits clip it.
    cv::Mat chart(size, CV_8UC3, cv::Scalar::all(245));
    for (int x = 0; x < size.width; x += 24)
        cv::line(chart, cv::Point(x, 0), cv::Point(x, size.height), cv::Scalar::all(10), 3);
    for (int y = 0; y < size.height; y += 24)
        cv::line(chart, cv::Point(0, y), cv::Point(size.width, y), cv::Scalar::all(10), 3);
    return chart;
}

// The top right corner enlarged six times.
cv::Mat corner(const cv::Mat& picture)
{
    // In a 1200x800 picture this takes x from 1000 to 1199 and y from 0 to 132. 800 / 6 is cut to
    // 133, so the height is enlarged by slightly more than six to fill the full size again.
    const cv::Rect r(picture.cols - picture.cols / 6, 0, picture.cols / 6, picture.rows / 6);
    cv::Mat out;
    cv::resize(picture(r), out, picture.size(), 0, 0, cv::INTER_NEAREST);
    return out;
}

// A scene wider than one exposure can hold: the photo's light falling by eight stops from
// left to right, recorded at three exposures two stops apart.
std::vector<cv::Mat> bracket(const cv::Mat& photo)
{
    // The light is scaled in linear values, where one stop is a factor of two; encoded pixel
    // values are not proportional to light. The loop below reads the scene as three floats per
    // pixel and relies on toLinear returning that type.
    cv::Mat scene = Radiance::toLinear(photo);
    // The factor depends on the column alone: 2^4 = 16 at the left edge, 1 in the middle and
    // nearly 2^-4 = 1/16 at the right. The constant 8.0 makes the division by scene.cols a
    // floating-point one, so the fall is smooth.
    for (int y = 0; y < scene.rows; ++y)
        for (int x = 0; x < scene.cols; ++x)
            scene.at<cv::Vec3f>(y, x) *= float(std::pow(2.0, 4.0 - 8.0 * x / scene.cols));
    // Darkest first: the merge row labels the elements by position as -2, 0 and +2 stops.
    return { Radiance::exposed(scene, -2.0), Radiance::exposed(scene, 0.0), Radiance::exposed(scene, 2.0) };
}

} // namespace

// The photo must not be empty, as the cell height divides by its width, and it must have three
// channels to match the grain added further down. Text is drawn, so a QGuiApplication has to exist
// before the call.
QImage adjustmentSheet(const cv::Mat& photo)
{
    std::vector<std::pair<QString, Row>> rows;
    // Puts the untouched photo in front of a row. The row comes in by value, so the caller's copy
    // stays as it was. Rows that start from other material (the noisy photo, the line chart, the
    // bracket, the splices) go straight into rows, because the photo is not what their cells are
    // to be compared with.
    auto add = [&](const QString& sTitle, Row row) {
        row.insert(row.begin(), { QStringLiteral("original"), photo });
        rows.push_back({ sTitle, std::move(row) });
    };
    add(QStringLiteral("Exposure"), along(photo, QStringLiteral("exposure %1"), { -100, -50, 50, 100 }, [](const cv::Mat& p, int v) {
        return grouped<CAlgorithmExposure>(p, [v](CAlgorithmExposure& s) { s.setExposureValue(v); });
    }));
    // White and black point are two settings of the same stage. Each of these two rows sets one of
    // them and leaves the other as the stage's constructor made it.
    add(QStringLiteral("White point"), along(photo, QStringLiteral("white %1"), { -100, -50, 50, 100 }, [](const cv::Mat& p, int v) {
        return grouped<CAlgorithmWhiteBlackPoint>(p, [v](CAlgorithmWhiteBlackPoint& s) { s.setWhiteValue(v); });
    }));
    add(QStringLiteral("Black point"), along(photo, QStringLiteral("black %1"), { -100, -50, 50, 100 }, [](const cv::Mat& p, int v) {
        return grouped<CAlgorithmWhiteBlackPoint>(p, [v](CAlgorithmWhiteBlackPoint& s) { s.setBlackValue(v); });
    }));
    {
        // A point is input level, output level. The S curve takes 64 down to 40 and 192 up to 215,
        // which adds contrast; the inverse one pulls the same levels together, to 90 and 165. The
        // fade moves the end points themselves, so black becomes 40 and white 220.
        const std::pair<const char*, QPolygon> curves[] = {
            { "curve S", QPolygon({ QPoint(64, 40), QPoint(192, 215) }) },
            { "curve inverse S", QPolygon({ QPoint(64, 90), QPoint(192, 165) }) },
            { "curve lift 128:170", QPolygon({ QPoint(128, 170) }) },
            { "curve fade 0:40 255:220", QPolygon({ QPoint(0, 40), QPoint(255, 220) }) },
        };
        Row row;
        for (const auto& c : curves)
            row.push_back({ QLatin1String(c.first), grouped<CAlgorithmCurve>(photo, [&](CAlgorithmCurve& s) { s.setCurveValue(c.second); }) });
        add(QStringLiteral("Tone curve"), row);
    }
    // apply takes the shadow value and then the highlight value. This row varies the first and the
    // next row the second, with the other held at 0, so the two effects are seen apart.
    add(QStringLiteral("Dark (shadows)"), along(photo, QStringLiteral("dark %1"), { -100, -50, 50, 100 },
                                               [](const cv::Mat& p, int v) { return CAlgorithmLightDark::apply(p, v, 0); }));
    add(QStringLiteral("Light (highlights)"), along(photo, QStringLiteral("light %1"), { -100, -50, 50, 100 },
                                                   [](const cv::Mat& p, int v) { return CAlgorithmLightDark::apply(p, 0, v); }));
    // The arguments after the photo are amount, radius and threshold. The sign of the amount
    // chooses the effect: positive sharpens, negative smooths.
    add(QStringLiteral("Sharpen (radius 2) / smooth"), {
        { QStringLiteral("sharpen 50"), CAlgorithmSmoothAndSharp::apply(photo, 50, 2.0, 0) },
        { QStringLiteral("sharpen 100"), CAlgorithmSmoothAndSharp::apply(photo, 100, 2.0, 0) },
        { QStringLiteral("sharpen 100, threshold 12"), CAlgorithmSmoothAndSharp::apply(photo, 100, 2.0, 12) },
        { QStringLiteral("smooth -50"), CAlgorithmSmoothAndSharp::apply(photo, -50, 2.0, 0) },
        { QStringLiteral("smooth -100"), CAlgorithmSmoothAndSharp::apply(photo, -100, 2.0, 0) },
    });
    {
        // The grain is signed because half of it is below zero. Photo and noise differ in type, so
        // cv::add must be told the result's type; it then clamps to 0..255, so 250 + 14 becomes
        // 255 and does not wrap round.
        cv::Mat noise(photo.size(), CV_16SC3), noisy;
        cv::randn(noise, 0, 14);
        cv::add(photo, noise, noisy, cv::noArray(), CV_8UC3);
        // The noise reduction runs on the whole picture and the eye is cut from its result, so it
        // meets the grain at its real size, not as enlarged blocks.
        Row row = along(noisy, QStringLiteral("noise %1 (zoomed)"), { 0, 30, 60, 100 },
                        [](const cv::Mat& p, int v) { return eye(CAlgorithmNoise::apply(p, v)); });
        rows.push_back({ QStringLiteral("Noise reduction (grain added)"), row });
    }
    {
        // The chart is corrected whole and the corner cut out afterwards; a corner cut first would
        // be a small picture with a centre of its own. Red and blue are varied one at a time, and
        // the plain chart is put in front as this row's reference.
        const cv::Mat chart = lineChart(photo.size());
        Row row = along(chart, QStringLiteral("red %1 (corner)"), { -100, 100 },
                        [](const cv::Mat& p, int v) { return corner(CAlgorithmAberration::apply(p, v, 0)); });
        for (int v : { -100, 100 })
            row.push_back({ QStringLiteral("blue %1 (corner)").arg(v), corner(CAlgorithmAberration::apply(chart, 0, v)) });
        row.insert(row.begin(), { QStringLiteral("chart (corner)"), corner(chart) });
        rows.push_back({ QStringLiteral("Chromatic aberration (a line chart)"), row });
    }
    {
        // Four cells vary the strength at midpoint 50, then two more keep -100 and move the
        // midpoint to 0 and 100. Together with the "lens -100, mid 50" cell they show three
        // midpoints at one strength.
        Row row = along(photo, QStringLiteral("lens %1, mid 50"), { -100, -50, 50, 100 },
                        [](const cv::Mat& p, int v) { return CAlgorithmLensCorrection::apply(p, v, 50); });
        for (int m : { 0, 100 })
            row.push_back({ QStringLiteral("lens -100, mid %1").arg(m), CAlgorithmLensCorrection::apply(photo, -100, m) });
        add(QStringLiteral("Lens vignetting"), row);
    }
    {
        Row row;
        // The row grows with the table of vignettes, and the sheet's width follows. Each is
        // applied by its own iIndex, not by its place in the table.
        for (const CAlgorithmGlobalVignet::SVignetInfo& v : CAlgorithmGlobalVignet::vignets())
            row.push_back({ QStringLiteral("%1 %2").arg(v.iIndex).arg(QLatin1String(v.pName)), CAlgorithmGlobalVignet::apply(v.iIndex, photo) });
        add(QStringLiteral("Vignettes"), row);
    }
    add(QStringLiteral("Image enhance"), along(photo, QStringLiteral("enhance %1"), { 25, 50, 100 },
                                              [](const cv::Mat& p, int v) { return CAlgorithmImageEnhance::apply(p, v); }));
    {
        Row row;
        // iType is both the engine's type number and the index into names, so the two orders must
        // agree. All three strengths get the same value, so whichever one belongs to the chosen
        // type is set.
        for (int iType = 0; iType < 3; ++iType) {
            for (int v : { 40, 100 }) {
                CAlgorithmToneMapping::SSettings s;
                s.iType = iType;
                s.iLTBStrength = s.iLTEStrength = s.iFTCStrength = v;
                s.iLTBLocalLighting = 45;
                static const char* names[] = { "LTB", "LTE", "FTC" };
                row.push_back({ QStringLiteral("%1 %2").arg(QLatin1String(names[iType])).arg(v), CAlgorithmToneMapping::apply(photo, s) });
            }
        }
        CAlgorithmToneMapping::SSettings fill;
        fill.iType = CAlgorithmToneMapping::TYPE_LTE;
        fill.iLTEStrength = 100;
        fill.iLTEFillLight = 100;
        row.push_back({ QStringLiteral("LTE 100, fill light 100"), CAlgorithmToneMapping::apply(photo, fill) });
        add(QStringLiteral("Tone mapping of the photo"), row);
    }
    {
        // The same three exposures are merged twice: with the default options straight to a
        // picture, and with bHDR to radiance. The radiance is computed once and then tone-mapped
        // in each remaining cell.
        const std::vector<cv::Mat> exposures = bracket(photo);
        Row row { { QStringLiteral("-2 stops"), exposures[0] }, { QStringLiteral("0"), exposures[1] }, { QStringLiteral("+2 stops"), exposures[2] } };
        CAlgorithmMerge::SOptions options;
        row.push_back({ QStringLiteral("fused"), CAlgorithmMerge::merge(exposures, options) });
        options.bHDR = true;
        const cv::Mat radiance = CAlgorithmMerge::merge(exposures, options);
        // The six values are type, LTB strength, LTB local lighting, LTE strength, LTE fill light
        // and FTC strength. Only the type changes, so type 1 is shown with the fourth value, 42,
        // and types 0 and 2 with 58, as the labels say.
        for (int iType = 0; iType < 3; ++iType) {
            // The engine client's tone values.
            const int toneValues[6] = { iType, 58, 45, 42, 0, 58 };
            static const char* names[] = { "radiance, LTB 58", "radiance, LTE 42", "radiance, FTC 58" };
            row.push_back({ QLatin1String(names[iType]), CAlgorithmToneMapping::apply(radiance, CAlgorithmToneMapping::SSettings::ofToneValues(toneValues)) });
        }
        CAlgorithmToneMapping::SSettings plain;
        row.push_back({ QStringLiteral("radiance, strength 0"), CAlgorithmToneMapping::apply(radiance, plain) });
        rows.push_back({ QStringLiteral("Merge of a bracket (8 stops of light)"), row });
    }
    {
        QString sError;
        // Four versions of the photo that can be told apart show which input lands in which field
        // of a layout.
        const std::vector<cv::Mat> four { photo, eye(photo), CAlgorithmGlobalVignet::apply(2, photo), CAlgorithmImageEnhance::apply(photo, 100) };
        Row row;
        for (const QString& sLayout : CAlgorithmGlobalSplice::layoutNames()) {
            QMap<QString, QString> params { { QStringLiteral("spacing"), QStringLiteral("12") }, { QStringLiteral("background"), QStringLiteral("#202020") } };
            row.push_back({ sLayout, CAlgorithmGlobalSplice::splice(four, sLayout, params, sError) });
        }
        rows.push_back({ QStringLiteral("Splice layouts"), row });
    }

    size_t iColumns = 0;
    for (const auto& r : rows)
        iColumns = std::max(iColumns, r.second.size());
    // The product is formed before the division; rows / cols first would be 0 for any landscape
    // photo. A 1200x800 photo gives cells 240x160 and rows of 20 + 160 + 16 + 6 = 202 pixels, the
    // last 6 being the gap before the next title.
    const int iCellW = 240, iCellH = iCellW * photo.rows / photo.cols, iLabel = 16, iTitle = 20;
    const int iRowH = iTitle + iCellH + iLabel + 6;
    QImage sheet(int(iColumns) * iCellW, int(rows.size()) * iRowH, QImage::Format_RGB32);
    sheet.fill(QColor(32, 32, 32));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int y = int(r) * iRowH;
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRect(6, y, sheet.width() - 12, iTitle), Qt::AlignLeft | Qt::AlignVCenter, rows[r].first);
        painter.setFont(font);
        for (size_t c = 0; c < rows[r].second.size(); ++c) {
            const SCell& cell = rows[r].second[c];
            const QImage image = qimageFromMat(cell.picture);
            // Splices need not have the photo's shape, so each picture is fitted into its cell and
            // centred, not stretched. A 1200x800 picture in the 236x156 box becomes 234x156 and is
            // drawn 3 pixels in from the cell's left edge.
            const QSize fitted = image.size().scaled(iCellW - 4, iCellH - 4, Qt::KeepAspectRatio);
            const int x = int(c) * iCellW;
            painter.drawImage(QRect(x + 2 + (iCellW - 4 - fitted.width()) / 2, y + iTitle + 2 + (iCellH - 4 - fitted.height()) / 2,
                                    fitted.width(), fitted.height()), image);
            painter.drawText(QRect(x + 4, y + iTitle + iCellH, iCellW - 8, iLabel), Qt::AlignLeft | Qt::AlignVCenter, cell.sLabel);
        }
    }
    return sheet;
}
