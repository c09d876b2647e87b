/*
 * Cuts a rectangle out of a picture and can scale the cut. A text property or the setters store
 * the region and the request flag; process() reads both on the next run and either passes the
 * input on, fails with a message, or writes the cut. Finished results are kept under a key of the
 * settings, so a repeated run can skip the work.
 */
#include "kelm/objects/CROIMaker.h"

#include "kelm/CImageEntity.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Kelm {

CROIMaker::CROIMaker(const QString& sName)
    : CImageStage(sName)
{
}

bool CROIMaker::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    // roi=x,y,width,height
    if (sKey == QLatin1String("roi")) {
        const QStringList parts = sValue.split(QLatin1Char(','));
        double v[4] = {};
        bool bOk = parts.size() == 4;
        for (int i = 0; bOk && i < 4; ++i)
            v[i] = parts[i].trimmed().toDouble(&bOk);
        if (bOk) {
            setROI(v[0], v[1], v[2], v[3]);
            // Storing the region is not enough: process() passes the picture on while the flag is
            // down.
            needSetRoI(true);
            return true;
        }
        sError = QStringLiteral("roi takes x,y,width,height, found \"%1\"").arg(sValue);
        return false;
    }
    return CImageStage::setProperty(sKey, sValue, sError);
}

int CROIMaker::process(QString& sMsg)
{
    sMsg.clear();
    const cv::Mat input = readInput();
    CImageEntity* pOutput = getOutputEntity();
    if (!m_bNeed || input.empty()) {
        writeOutput(input);
        return 0;
    }
    const int x = int(std::lround(m_roi.x())), y = int(std::lround(m_roi.y()));
    const int w = int(std::lround(m_roi.z())), h = int(std::lround(m_roi.w()));
    const cv::Rect rect = cv::Rect(x, y, w, h) & cv::Rect(0, 0, input.cols, input.rows);
    if (rect.width <= 0 || rect.height <= 0) {
        sMsg = QStringLiteral("The region %1, %2, %3 x %4 lies outside the %5 x %6 picture")
                   .arg(x).arg(y).arg(w).arg(h).arg(input.cols).arg(input.rows);
        return -1;
    }
    cv::Size size = rect.size();
    if (pOutput && pOutput->getPresetWidth() > 0 && pOutput->getPresetHeight() > 0)
        size = cv::Size(pOutput->getPresetWidth(), pOutput->getPresetHeight());
    // The key uses the clipped rectangle, so x -10 with width 100 and x 0 with width 90 share a
    // result.
    quint64 uKey = 0;
    for (int v : { rect.x, rect.y, rect.width, rect.height, size.width, size.height })
        uKey = mixSettings(uKey, v);
    if (reuseResult(input, uKey))
        return 0;
    cv::Mat output = input(rect);
    if (size != rect.size()) {
        cv::Mat scaled;
        // Area averaging avoids moiré when shrinking; linear fits enlarging.
        cv::resize(output, scaled, size, 0, 0, size.area() < rect.area() ? cv::INTER_AREA : cv::INTER_LINEAR);
        output = scaled;
    }
    writeOutput(output);
    keepResult(input, uKey, output);
    return 0;
}

} // namespace Kelm
