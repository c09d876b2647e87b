/*
 * Decodes one picture file and places the result in the pipeline's entities. Setting the source
 * path arms the object and clears an earlier cancel; process then picks a size limit from the
 * mode, calls decodeImageFile, and publishes the size and the picture only if decoding succeeded
 * and no cancel came. The cancel flag is atomic and its address goes to the decoder, so another
 * thread can set it during the decode.
 */
#include "kelm/objects/CImageImporter.h"

#include "kelm/CImageEntity.h"
#include "kelm/KelmTypes.h"
#include "kelm/objects/ImageDecoder.h"

namespace Kelm {

CImageImporter::CImageImporter(const QString& sName)
    : CBaseObject(sName)
{
}

bool CImageImporter::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    bool bValue = false;
    int iValue = 0;
    // A value that does not parse falls through to the base class and leaves this setting alone; a
    // negative width or height below does the same.
    if (sKey == QLatin1String("preview") && parseBoolProperty(sValue, bValue)) {
        setReadPreview(bValue);
        return true;
    }
    if ((sKey == QLatin1String("targetwidth") || sKey == QLatin1String("targetheight")) && parseIntProperty(sValue, iValue)
        && iValue >= 0) {
        if (sKey == QLatin1String("targetwidth"))
            setTargetWidth(iValue);
        else
            setTargetHeight(iValue);
        return true;
    }
    return CBaseObject::setProperty(sKey, sValue, sError);
}

void CImageImporter::setSourceImagePath(const QString& sPath)
{
    recordCall("setSourceImagePath", sPath);
    m_sPath = sPath;
    m_bArmed = true;
    m_bCancel.store(false);
}

int CImageImporter::process(QString& sMsg)
{
    sMsg.clear();
    if (!m_bArmed)
        return 0; // never configured: another importer of this pipeline is the one in use

    // Cleared first, so that a run that fails or is cancelled reports 0 and not the size of the
    // previous file.
    m_iSourceWidth.store(0);
    m_iSourceHeight.store(0);
    SDecodeOptions options;
    options.iIntent = m_iIntent;
    options.pCancel = &m_bCancel;
    if (m_bReadPreview) {
        options.iFitWidth = m_iTargetWidth;
        options.iFitHeight = m_iTargetHeight;
        options.bFastReduce = true;
    } else if (m_bAdjustTargetSize && !m_bLoadFullTag) {
        // The screen picture: a JPEG is decoded at the smallest reduced scale that covers it.
        // The load-full tag (the saves' re-import) reads the picture at its own size instead.
        options.iFitWidth = m_iScreenWidth;
        options.iFitHeight = m_iScreenHeight;
        options.bFastReduce = true;
    }
    const SDecodeResult result = decodeImageFile(m_sPath, options);
    if (result.iCode < 0) {
        sMsg = result.sMessage;
        log(sMsg, LML_ERROR);
        return result.iCode;
    }
    // A cancel can still arrive as decoding ends; testing it before the entities are written
    // leaves their earlier pictures in place.
    if (m_bCancel.load()) {
        sMsg = QStringLiteral("Opening the picture was cancelled.");
        return DECODE_CANCELLED;
    }
    m_iSourceWidth.store(result.iSourceWidth);
    m_iSourceHeight.store(result.iSourceHeight);
    CImageEntity* pInput = getInputEntity();
    CImageEntity* pOutput = getOutputEntity();
    // Icon mode leaves the input entity untouched. When input and output are the same entity, the
    // picture is set only once.
    const bool bToInput = pInput && !m_bReadPreview;
    if (bToInput)
        pInput->setImage(result.image, 0);
    if (pOutput && !(bToInput && pOutput == pInput))
        pOutput->setImage(result.image, 0);
    log(QStringLiteral("%1: %2 picture of %3 x %4%5").arg(m_sPath, result.sFormat).arg(result.iSourceWidth).arg(result.iSourceHeight)
            .arg(result.bProfileConverted ? QStringLiteral(", colour profile converted to sRGB") : QString()),
        LML_NOTE);
    return 0;
}

} // namespace Kelm
