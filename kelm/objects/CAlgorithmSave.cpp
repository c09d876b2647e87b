/*
 * Writes the input picture, or a floating-point radiance picture for HDR and EXR paths, to the
 * save path. Failures are logged and end the run before the output entity is touched.
 */
#include "kelm/objects/CAlgorithmSave.h"

#include "common/FileFormats.h"
#include "kelm/CImageEntity.h"
#include "kelm/KelmTypes.h"
#include "kelm/objects/ImageWriter.h"

#include <new>

namespace Kelm {

CAlgorithmSave::CAlgorithmSave(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmSave::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    if (sKey == QLatin1String("hdr")) {
        // The result is stored even when null, so a failed lookup also drops an entity set
        // earlier.
        m_pRadiance = declaredEntity(sKey, sValue, sError);
        return m_pRadiance != nullptr;
    }
    return CImageStage::setProperty(sKey, sValue, sError);
}

int CAlgorithmSave::process(QString& sMsg)
{
    sMsg.clear();
    const cv::Mat picture = readInput();
    const FileFormats::ESaveFormat format = FileFormats::saveFormatOf(m_sPath);
    const cv::Mat radiance = m_pRadiance ? m_pRadiance->getImage(0) : cv::Mat();
    // An empty Mat has type CV_8UC1, so a missing or empty radiance falls back to the input
    // picture here.
    const bool bRadiance = (format == FileFormats::SaveHdr || format == FileFormats::SaveExr) && radiance.type() == CV_32FC3;
    SWriteOptions options;
    options.iJpegQuality = m_iQuality;
    options.bTiff16 = m_bTif16;
    int iCode = 0;
    try {
        iCode = writeImageFile(bRadiance ? radiance : picture, m_sPath, sMsg, options);
    } catch (const std::bad_alloc&) {
        iCode = IMAGE_WRITE_NO_MEMORY;
        sMsg = QStringLiteral("There is not enough memory to write the image \"%1\".").arg(m_sPath);
    }
    if (iCode < 0) {
        log(sMsg, LML_ERROR);
        return iCode;
    }
    // The output receives the input picture even when the file was made from the radiance.
    if (getOutputEntity() && getOutputEntity() != getInputEntity())
        writeOutput(picture);
    log(QStringLiteral("%1 written").arg(m_sPath), LML_NOTE);
    return 0;
}

} // namespace Kelm
