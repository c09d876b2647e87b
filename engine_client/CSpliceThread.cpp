/*
 * Sets up and runs one splice on the "splice.cfg" pipeline. setParam sets up the engine, then
 * gives it the picture, the caller's output entity and the layout's settings. It also keeps the
 * image id, from which runJob chooses the stage the run starts at. releaseObjects ends the sharing
 * of the source and output entities.
 */
#include "engine_client/CSpliceThread.h"

#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmGlobalSplice.h"
#include "kelm/objects/CROIMaker.h"

namespace Kelm {

namespace {
const QString kSource = QStringLiteral("SourceImageEntity");
const QString kOutput = QStringLiteral("OutputImageEntity");
const QString kRoiMaker = QStringLiteral("ROIMaker");
const QString kSplice = QStringLiteral("AlgorithmGlobal_Splice");
} // namespace

CSpliceThread::CSpliceThread(QObject* pParent)
    : CEngineJob(QStringLiteral("splice.cfg"), pParent)
{
}

CSpliceThread::~CSpliceThread()
{
    // Called here because once this destructor has ended, virtual calls no longer reach this
    // class's runJob and releaseObjects.
    shutdown();
}

bool CSpliceThread::setParam(CImageEntity* pOutput, const QString& sSpliceName, const QMap<QString, QString>* pParams,
                             int iImageId, const QImage* pImage, const QVector4D& roi, int iWorkWidth, int iWorkHeight,
                             int iCmdId)
{
    m_iImageId = iImageId;
    // Set-up first (it releases whatever the job held, its command id too).
    setUpEngine();
    setLogCmdId(iCmdId);
    if (pImage) {
        if (auto* pSource = requireObject<CImageEntity>(kSource))
            pSource->setQImage(pImage->convertToFormat(QImage::Format_RGB888), 0);
    }
    shareRequiredEntity(kOutput, pOutput);
    changeNamed<CROIMaker>(kRoiMaker, [&](CROIMaker& o) {
        // With id 0 the region and the working size are ignored.
        if (iImageId != 0) {
            o.needSetRoI(true);
            o.setROI(roi);
            changeNamed<CImageEntity>(QStringLiteral("WorkImageEntity"), [&](CImageEntity& work) {
                work.setWidth(iWorkWidth);
                work.setHeight(iWorkHeight);
            });
        } else {
            o.needSetRoI(false);
        }
    });
    changeNamed<CAlgorithmGlobalSplice>(kSplice, [&](CAlgorithmGlobalSplice& o) {
        o.setImageID(iImageId);
        o.setSpliceName(sSpliceName);
        o.setQMap(pParams ? *pParams : QMap<QString, QString>());
    });
    return true;
}

int CSpliceThread::runJob(QString& sMsg)
{
    // Id 3, for example, starts at the ROI maker, so the region is cut first; id 0 starts directly
    // at the splice.
    if (m_iImageId != 0)
        return executeFrom(findObject<CROIMaker>(kRoiMaker), kRoiMaker, sMsg);
    return executeFrom(findObject<CAlgorithmGlobalSplice>(kSplice), kSplice, sMsg);
}

void CSpliceThread::releaseObjects()
{
    unshareEntities({ kSource, kOutput }, false);
}

} // namespace Kelm
