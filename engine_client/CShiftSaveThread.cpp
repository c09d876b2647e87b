#include "engine_client/CShiftSaveThread.h"

#include "engine_client/COriginalKeeper.h"
#include "engine_client/LayerSettings.h"

#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"
#include "kelm/objects/CAlgorithmSave.h"
#include "kelm/objects/CImageImporter.h"
#include "kelm/objects/CRotate.h"
#include "kelm/objects/ImageWriter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Kelm {

namespace {

const QString kSource = QStringLiteral("SourceImageEntity");
const QString kOutput = QStringLiteral("OutPutImageEntity");
const QString kEffect = QStringLiteral("AlgorithmGlobal_Effect");
const QString kImporter = QStringLiteral("ImageImporter");

// A product of a factor and a preview value as the engine takes it: truncated toward zero,
// and kept within what an int holds (a value far out of the picture stays far out).
int scaled(float fFactor, int iValue)
{
    const double d = std::clamp(double(fFactor) * double(iValue), -1.0e9, 1.0e9);
    return int(d);
}

// An object of the pipeline changed as every setting is (LayerSettings.h); an object the
// pipeline lacks is skipped.
template <class T, class F>
void configure(T* pObject, F set)
{
    if (pObject)
        changeObject(*pObject, set);
}

} // namespace

CShiftSaveThread::CShiftSaveThread(QObject* pParent)
    : CEngineJob(QStringLiteral("saveshift.cfg"), pParent)
{
}

CShiftSaveThread::~CShiftSaveThread()
{
    shutdown();
}

bool CShiftSaveThread::setParam(const QString& sSrcPath, const QString& sSavePath, const int* pParams, int iPreviewWidth,
                                int iPreviewHeight, int iCmdId, int iIntent)
{
    m_sSrcPath = sSrcPath;
    m_sSavePath = sSavePath;
    m_params = SSaveParams::fromBlock(pParams);
    m_iIntent = iIntent;
    // The preview was shown turned; its size in the file's orientation.
    const int iRotation = m_params[PID_ROTATE];
    const bool bSwap = iRotation == 90 || iRotation == 270;
    m_iPreviewWidth = bSwap ? iPreviewHeight : iPreviewWidth;
    m_iPreviewHeight = bSwap ? iPreviewWidth : iPreviewHeight;
    setUpEngine();
    setLogCmdId(iCmdId);
    return true;
}

CShiftSaveThread::SFactors CShiftSaveThread::factorsOf(int iWidth, int iHeight, int iPreviewWidth, int iPreviewHeight)
{
    SFactors factors;
    if (iWidth == iPreviewWidth && iHeight == iPreviewHeight)
        return factors;
    factors.fX = float(iWidth) / (float(iPreviewWidth) + 0.5f);
    factors.fY = float(iHeight) / (float(iPreviewHeight) + 0.5f);
    factors.fLength = (factors.fX + factors.fY) / 2.0f;
    return factors;
}

int CShiftSaveThread::runJob(QString& sMsg)
{
    try {
        return save(sMsg);
    } catch (const std::bad_alloc&) {
        sMsg = tr("There is not enough memory to save the image \"%1\" at its full size.").arg(m_sSavePath);
        return IMAGE_WRITE_NO_MEMORY;
    }
}

int CShiftSaveThread::save(QString& sMsg)
{
    // What the save path allows is known before the long work.
    const int iTarget = checkImageTarget(m_sSavePath, sMsg);
    if (iTarget < 0)
        return iTarget;
    auto* pImporter = findObject<CImageImporter>(kImporter);
    auto* pSource = findObject<CImageEntity>(kSource);
    if (!pImporter || !pSource) {
        sMsg = tr("\"%1\" is missing from the save pipeline.").arg(!pImporter ? kImporter : kSource);
        return -1;
    }
    // The original picture: a copy kept aside once a save wrote over the source (which then
    // holds a saved picture); made now when this save is the first to write over it.
    COriginalKeeper::SOriginal original;
    original.sPath = m_sSrcPath;
    if (m_pOriginals && !m_pOriginals->originalFor(m_sSrcPath, m_sSavePath, original, sMsg))
        return ORIGINAL_NOT_KEPT;
    configure(pImporter, [&](CImageImporter& importer) {
        importer.setAdjustTargetSize(true);
        importer.setReadPreview(false);
        importer.setSourceImagePath(original.sPath);
        importer.setAlignment(false);
        importer.setIntent(m_iIntent); // the colour profile converted as for the preview
        importer.setSkip(1);
        importer.setScreenWidth(20000);
        importer.setScreenHeight(20000);
        importer.setLoadFullTag(true);
    });
    pImporter->execute(true);
    int iCode = pImporter->getLastError(sMsg);
    // The importer stands last in the pipeline; switched off now, the render that follows
    // passes over it instead of reading the file once more after the write.
    pImporter->setEnabled(false);
    if (iCode < 0)
        return iCode;
    const cv::Mat full = pSource->getImage(0);
    if (full.empty()) {
        sMsg = tr("The image \"%1\" could not be read again.").arg(m_sSrcPath);
        return -1;
    }
    applyShiftParams(full.cols, full.rows);
    iCode = executeFrom(findBaseObject(kEffect), kEffect, sMsg);
    if (iCode >= 0)
        sMsg = m_sSavePath;
    return iCode;
}

void CShiftSaveThread::applyShiftParams(int iWidth, int iHeight)
{
    const SSaveParams& p = m_params;
    // The effect type stays as the pipeline file sets it.
    setLayerLook(findObject<CAlgorithmGlobalEffect>(kEffect), findObject<CAlgorithmGlobalFrame>(QStringLiteral("AlgorithmGlobal_Frame")),
                 SLayerSettings::kKeepEffectType, p[PID_EFFECT], p[PID_FRAME]);
    configure(findObject<CRotate>(QStringLiteral("Rotate")), [&](CRotate& o) { o.setValue(p[PID_ROTATE]); });
    const SFactors f = factorsOf(iWidth, iHeight, m_iPreviewWidth, m_iPreviewHeight);
    const float fStrength = float(p[SAVE_SHIFT_STRENGTH] / ShiftParam::StrengthScale);
    configure(findObject<CAlgorithmGlobalShift>(QStringLiteral("AlgorithmGlobal_Shift")), [&](CAlgorithmGlobalShift& o) {
        if (p[SAVE_SHIFT_KIND] == 0)
            o.setRoundShiftParam(scaled(f.fX, p[SAVE_SHIFT_CENTER_X]), scaled(f.fY, p[SAVE_SHIFT_CENTER_Y]),
                                  scaled(f.fLength, p[SAVE_SHIFT_INNER_RADIUS]), scaled(f.fLength, p[SAVE_SHIFT_OUTER_RADIUS]),
                                  fStrength, p[SAVE_SHIFT_STYLE], true);
        else
            o.setLineShiftParam(scaled(f.fX, p[SAVE_SHIFT_LINE_X1]), scaled(f.fY, p[SAVE_SHIFT_LINE_Y1]),
                                 scaled(f.fX, p[SAVE_SHIFT_LINE_X2]), scaled(f.fY, p[SAVE_SHIFT_LINE_Y2]),
                                 scaled(f.fLength, p[SAVE_SHIFT_INNER_WIDTH]), scaled(f.fLength, p[SAVE_SHIFT_OUTER_WIDTH]),
                                 fStrength, p[SAVE_SHIFT_STYLE], true);
        o.doSaveROIScale(0, 0, iWidth, iHeight, 1.0, 0);
    });
    configure(findObject<CAlgorithmSave>(QStringLiteral("Algorithm_Save")), [&](CAlgorithmSave& o) { o.setSaveImagePath(m_sSavePath); });
}

void CShiftSaveThread::releaseObjects()
{
    unshareEntities({ kSource, kOutput }, true);
}

} // namespace Kelm
