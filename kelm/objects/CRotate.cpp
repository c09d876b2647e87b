/*
 * Turns a picture by quarter turns: setProperty() or setValue() stores the angle, and process()
 * refuses one that is no multiple of 90, then gives renderInput() the turn and its settings key.
 */
#include "kelm/objects/CRotate.h"

#include "kelm/PixelBasics.h"

namespace Kelm {

CRotate::CRotate(const QString& sName)
    : CImageStage(sName)
{
}

bool CRotate::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    int iValue = 0;
    if (sKey == QLatin1String("value") && parseIntProperty(sValue, iValue)) {
        setValue(iValue);
        return true;
    }
    return CImageStage::setProperty(sKey, sValue, sError);
}

int CRotate::process(QString& sMsg)
{
    sMsg.clear();
    if (m_iDegrees % 90 != 0) {
        sMsg = QStringLiteral("Rotate turns by quarter turns only, not by %1 degrees").arg(m_iDegrees);
        return -1;
    }
    // Keyed by turns, not degrees, so 90 and 450 give the same key.
    const int iTurns = quarterTurns(m_iDegrees);
    return renderInput(mixSettings(0, iTurns), iTurns == 0, [iTurns](const cv::Mat& input) {
        cv::Mat output;
        turnCounterClockwise(input, output, iTurns);
        return output;
    });
}

} // namespace Kelm
