/*
 * Builds one sheet out of several pictures. The run gathers the input entity's pictures and then
 * the listed files into one list, may put the work entity's picture into it, and hands the list to
 * splice. That works in two passes: the layout first turns the picture sizes into one cell per
 * picture and a content size, then the sheet is allocated and each picture is scaled and cut into
 * its cell. Layout name and parameters must be set before the run, as they are read only then.
 */
#include "kelm/objects/CAlgorithmGlobalSplice.h"

#include "kelm/CImageEntity.h"
#include "kelm/objects/ImageDecoder.h"

#include <QColor>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Kelm {

namespace {

// When the size already fits, the result shares the pixels of the argument, so callers must not
// write into it. Area averaging is used for shrinking, where linear sampling would skip source
// pixels.
cv::Mat scaledTo(const cv::Mat& picture, cv::Size size)
{
    if (picture.size() == size)
        return picture;
    cv::Mat out;
    cv::resize(picture, out, size, 0, 0, size.area() < picture.size().area() ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

// The picture scaled to cover the cell and cut to it about its centre.
cv::Mat filling(const cv::Mat& picture, cv::Size cell)
{
    // The larger ratio makes both sides reach the cell: a 400 x 200 picture in a 100 x 100 cell
    // gives max(0.25, 0.5) = 0.5, so it becomes 200 x 100 and loses 50 columns on either side.
    const double dScale = std::max(double(cell.width) / picture.cols, double(cell.height) / picture.rows);
    // Rounding up, with the cell as lower bound, keeps the cut below inside the scaled picture; a
    // rectangle reaching outside makes OpenCV throw.
    const cv::Size size(std::max(cell.width, int(std::ceil(picture.cols * dScale))), std::max(cell.height, int(std::ceil(picture.rows * dScale))));
    const cv::Mat big = scaledTo(picture, size);
    return big(cv::Rect((size.width - cell.width) / 2, (size.height - cell.height) / 2, cell.width, cell.height));
}

// A missing, non-numeric or negative value gives the default. Zero is accepted, which is why sizes
// and column counts are raised to 1 by the caller.
int intParam(const QMap<QString, QString>& params, const char* pKey, int iDefault)
{
    bool bOk = false;
    const int i = params.value(QLatin1String(pKey)).toInt(&bOk);
    return bOk && i >= 0 ? i : iDefault;
}

} // namespace

CAlgorithmGlobalSplice::CAlgorithmGlobalSplice(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmGlobalSplice::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    if (sKey == QLatin1String("work")) {
        // A failed lookup also clears the entity set before, since its null result is stored.
        m_pWork = declaredEntity(sKey, sValue, sError);
        return m_pWork != nullptr;
    }
    if (sKey == QLatin1String("layout")) {
        // The name is not checked here; an unknown layout fails only when splice runs.
        setSpliceName(sValue);
        return true;
    }
    return CImageStage::setProperty(sKey, sValue, sError);
}

QStringList CAlgorithmGlobalSplice::layoutNames()
{
    return { QStringLiteral("Horizontal"), QStringLiteral("Vertical"), QStringLiteral("Grid"), QStringLiteral("Feature") };
}

cv::Mat CAlgorithmGlobalSplice::splice(const std::vector<cv::Mat>& pictures, const QString& sLayout,
                                       const QMap<QString, QString>& params, QString& sError)
{
    if (pictures.empty()) {
        sError = QStringLiteral("There is no picture to splice");
        return cv::Mat();
    }
    const QString sKind = sLayout.trimmed().toLower();
    const int n = int(pictures.size());
    const int iSpacing = intParam(params, "spacing", 0);
    const int iMargin = intParam(params, "margin", iSpacing);
    // Text that QColor cannot parse gives an invalid colour, and the fill falls back to white. The
    // channels are swapped because the sheet is in BGR order.
    const QColor background(params.value(QStringLiteral("background"), QStringLiteral("#ffffff")));
    const cv::Scalar fill = background.isValid() ? cv::Scalar(background.blue(), background.green(), background.red())
                                                 : cv::Scalar(255, 255, 255);
    // Cells (rectangles without the margin) and the content size.
    std::vector<cv::Rect> cells;
    cv::Size content;
    if (sKind == QLatin1String("horizontal")) {
        int iHeight = pictures.front().rows;
        for (const cv::Mat& p : pictures)
            iHeight = std::min(iHeight, p.rows);
        iHeight = std::max(1, intParam(params, "height", iHeight));
        int x = 0;
        for (const cv::Mat& p : pictures) {
            // The width follows the picture's proportions: 600 x 400 at height 200 becomes 300
            // wide. The lower bound of 1 keeps a cell for an extremely narrow picture.
            const int w = std::max(1, int(std::lround(double(p.cols) * iHeight / p.rows)));
            cells.emplace_back(x, 0, w, iHeight);
            x += w + iSpacing;
        }
        // The loop adds a spacing after the last picture too, so one is taken off: widths 300 and
        // 200 with spacing 10 leave x at 520 and the content 510 wide.
        content = cv::Size(x - iSpacing, iHeight);
    } else if (sKind == QLatin1String("vertical")) {
        int iWidth = pictures.front().cols;
        for (const cv::Mat& p : pictures)
            iWidth = std::min(iWidth, p.cols);
        iWidth = std::max(1, intParam(params, "width", iWidth));
        int y = 0;
        for (const cv::Mat& p : pictures) {
            const int h = std::max(1, int(std::lround(double(p.rows) * iWidth / p.cols)));
            cells.emplace_back(0, y, iWidth, h);
            y += h + iSpacing;
        }
        content = cv::Size(iWidth, y - iSpacing);
    } else if (sKind == QLatin1String("grid")) {
        const int iColumns = std::max(1, intParam(params, "columns", int(std::ceil(std::sqrt(double(n))))));
        // Division rounded up, so that a partly filled last row counts: 5 pictures give 3 columns
        // and (5 + 2) / 3 = 2 rows. The sixth cell stays background.
        const int iRows = (n + iColumns - 1) / iColumns;
        const int w = std::max(1, intParam(params, "cellwidth", pictures.front().cols));
        const int h = std::max(1, intParam(params, "cellheight", pictures.front().rows));
        for (int i = 0; i < n; ++i)
            cells.emplace_back((i % iColumns) * (w + iSpacing), (i / iColumns) * (h + iSpacing), w, h);
        content = cv::Size(iColumns * w + (iColumns - 1) * iSpacing, iRows * h + (iRows - 1) * iSpacing);
    } else if (sKind == QLatin1String("feature")) {
        // With no spacing, a width of 3 is the least that splits into 2 for the large picture and
        // 1 for the column.
        const int W = std::max(3, intParam(params, "width", pictures.front().cols * 3 / 2));
        const int H = std::max(1, intParam(params, "height", pictures.front().rows));
        if (n == 1) {
            cells.emplace_back(0, 0, W, H);
        } else {
            // For a width of 900 and spacing 30 the large cell gets 870 * 2 / 3 = 580, and the
            // side column the remaining 290.
            const int iBig = std::max(1, (W - iSpacing) * 2 / 3);
            cells.emplace_back(0, 0, iBig, H);
            const int iSide = std::max(1, W - iBig - iSpacing);
            // The n - 1 side pictures have n - 2 gaps between them: height 620, spacing 10 and 4
            // pictures give (620 - 20) / 3 = 200 each. A remainder of the division stays as
            // background at the bottom.
            const int iEach = std::max(1, (H - (n - 2) * iSpacing) / (n - 1));
            for (int i = 1; i < n; ++i)
                cells.emplace_back(iBig + iSpacing, (i - 1) * (iEach + iSpacing), iSide, iEach);
        }
        // The content keeps the requested size even if the lower bounds of 1 push cells past it;
        // the copy loop clips those.
        content = cv::Size(W, H);
    } else {
        sError = QStringLiteral("Unknown splice layout \"%1\" (known: %2)").arg(sLayout, layoutNames().join(QStringLiteral(", ")));
        return cv::Mat();
    }
    cv::Mat out(content.height + 2 * iMargin, content.width + 2 * iMargin, CV_8UC3, fill);
    for (int i = 0; i < n; ++i) {
        const cv::Rect cell = cells[size_t(i)] + cv::Point(iMargin, iMargin);
        const cv::Rect inside = cell & cv::Rect(0, 0, out.cols, out.rows);
        if (inside.area() <= 0)
            continue;
        // The picture is fitted to the whole cell before clipping, so a cell cut by the sheet's
        // edge keeps its scale. This matrix hides the content size of the same name.
        const cv::Mat content = filling(pictures[size_t(i)], cell.size());
        content(cv::Rect(inside.tl() - cell.tl(), inside.size())).copyTo(out(inside));
    }
    return out;
}

int CAlgorithmGlobalSplice::process(QString& sMsg)
{
    sMsg.clear();
    std::vector<cv::Mat> pictures;
    CImageEntity* pInput = getInputEntity();
    for (int i = 0; pInput && i < pInput->getImageCount(); ++i) {
        const cv::Mat p = asBgr8(pInput->getImage(i));
        // Empty pictures are left out, so the image id counts only the pictures actually gathered.
        if (p.empty())
            continue;
        pictures.push_back(p);
    }
    for (const QString& sFile : m_params.value(QStringLiteral("files")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const SDecodeResult decoded = decodeImageFile(sFile.trimmed());
        // One unreadable file ends the run before any output is written, with the decoder's
        // message.
        if (decoded.iCode < 0) {
            sMsg = decoded.sMessage;
            return -1;
        }
        pictures.push_back(decoded.image);
    }
    const cv::Mat work = m_pWork ? m_pWork->getImage(0) : cv::Mat();
    // The id counts from 1, so id 2 replaces index 1. An id beyond the list appends the picture
    // instead, whatever its distance from the end.
    if (m_iImageId > 0 && !work.empty()) {
        if (m_iImageId <= int(pictures.size()))
            pictures[size_t(m_iImageId - 1)] = work;
        else
            pictures.push_back(work);
    }
    const cv::Mat out = splice(pictures, m_sSplice, m_params, sMsg);
    if (out.empty())
        return -1;
    writeOutput(out);
    return 0;
}

} // namespace Kelm
