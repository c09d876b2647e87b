/*
 * Applies one look from the catalogue to the input picture. setProperty() and the setters store
 * type and index unchecked; process() decides whether they name a look.
 */
#include "kelm/objects/CAlgorithmGlobalEffect.h"

#include "kelm/objects/Looks.h"

namespace Kelm {

CAlgorithmGlobalEffect::CAlgorithmGlobalEffect(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmGlobalEffect::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    int iValue = 0;
    if ((sKey == QLatin1String("effecttype") || sKey == QLatin1String("index")) && parseIntProperty(sValue, iValue)) {
        if (sKey == QLatin1String("effecttype"))
            setEffecttype(iValue);
        else
            setIndex(iValue);
        return true;
    }
    return CImageStage::setProperty(sKey, sValue, sError);
}

int CAlgorithmGlobalEffect::process(QString& sMsg)
{
    sMsg.clear();
    // Settings that select no look become 0 before the key is made, so type 2 with index 5 gets
    // the same key as index 0.
    const int iIndex = m_iType == 1 && Looks::hasEffect(m_iIndex) ? m_iIndex : 0;
    return renderInput(mixSettings(0, iIndex), iIndex == 0, [iIndex](const cv::Mat& input) { return Looks::applyEffect(iIndex, input); });
}

} // namespace Kelm
