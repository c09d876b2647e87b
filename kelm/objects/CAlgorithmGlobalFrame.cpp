/*
 * Draws one catalogue frame on the input picture, chosen by an index that is stored unchecked and
 * tested in process().
 */
#include "kelm/objects/CAlgorithmGlobalFrame.h"

#include "kelm/objects/Looks.h"

namespace Kelm {

CAlgorithmGlobalFrame::CAlgorithmGlobalFrame(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmGlobalFrame::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    int iValue = 0;
    if (sKey == QLatin1String("index") && parseIntProperty(sValue, iValue)) {
        setIndex(iValue);
        return true;
    }
    return CImageStage::setProperty(sKey, sValue, sError);
}

int CAlgorithmGlobalFrame::process(QString& sMsg)
{
    sMsg.clear();
    // An index without a frame becomes 0 here, so it shares the key of no frame and counts as
    // unchanged.
    const int iIndex = Looks::hasFrame(m_iIndex) ? m_iIndex : 0;
    return renderInput(mixSettings(0, iIndex), iIndex == 0, [iIndex](const cv::Mat& input) { return Looks::applyFrame(iIndex, input); });
}

} // namespace Kelm
