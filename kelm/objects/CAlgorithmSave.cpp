#include "kelm/objects/CAlgorithmSave.h"

#include "kelm/KelmTypes.h"
#include "kelm/objects/ImageWriter.h"

#include <new>

namespace Kelm {

CAlgorithmSave::CAlgorithmSave(const QString& sName)
    : CImageStage(sName)
{
}

int CAlgorithmSave::process(QString& sMsg)
{
    sMsg.clear();
    const cv::Mat picture = readInput();
    int iCode = 0;
    try {
        iCode = writeImageFile(picture, m_sPath, sMsg);
    } catch (const std::bad_alloc&) {
        iCode = IMAGE_WRITE_NO_MEMORY;
        sMsg = QStringLiteral("There is not enough memory to write the image \"%1\".").arg(m_sPath);
    }
    if (iCode < 0) {
        log(sMsg, LML_ERROR);
        return iCode;
    }
    if (getOutputEntity() && getOutputEntity() != getInputEntity())
        writeOutput(picture);
    log(QStringLiteral("%1 written").arg(m_sPath), LML_NOTE);
    return 0;
}

} // namespace Kelm
