/*
 * Saves a picture with a full block of adjustments by configuring the objects of a pipeline and
 * then running it in two parts. setParam prepares everything: it shares the client's pictures or
 * points the importer at the source file, and hands the block to applyParams, which sets each
 * object by name. runJob then runs the first part and, if that succeeds, the second, which starts
 * at the noise reduction. After a re-import, scaleToFullSize has to run between the two, because
 * the file's size is known only once it is loaded and the geometry is still in preview pixels.
 */
#include "engine_client/CSaveThread.h"

#include "engine_client/LayerSettings.h"
#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmAberration.h"
#include "kelm/objects/CAlgorithmCurve.h"
#include "kelm/objects/CAlgorithmExposure.h"
#include "kelm/objects/CAlgorithmGlobalEnd.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"
#include "kelm/objects/CAlgorithmGlobalVignet.h"
#include "kelm/objects/CAlgorithmImageBlend.h"
#include "kelm/objects/CAlgorithmImageEnhance.h"
#include "kelm/objects/CAlgorithmLensCorrection.h"
#include "kelm/objects/CAlgorithmLightDark.h"
#include "kelm/objects/CAlgorithmMerge.h"
#include "kelm/objects/CAlgorithmNoise.h"
#include "kelm/objects/CAlgorithmSave.h"
#include "kelm/objects/CAlgorithmSmoothAndSharp.h"
#include "kelm/objects/CAlgorithmToneMapping.h"
#include "kelm/objects/CAlgorithmWhiteBlackPoint.h"
#include "kelm/objects/CImageImporter.h"
#include "kelm/objects/CROIMaker.h"
#include "kelm/objects/CRotate.h"

namespace Kelm {

namespace {
// Objects are looked up by these strings, so they must match the names used in the pipeline letter
// for letter, odd spellings included.
const QString kSource = QStringLiteral("SourceImageEntity");
const QString kMerge = QStringLiteral("MergeResultImageEntity");
const QString kImporter = QStringLiteral("ImageImporter");
const QString kMergeObject = QStringLiteral("AlgorithmMerge");
const QString kNoise = QStringLiteral("Algorithm_Noise");
const QString kShift = QStringLiteral("AlgorithmGlobal_Shift");
const QString kRoiMaker = QStringLiteral("ROIMaker");
const QString kWorking = QStringLiteral("WorkingImageEntity");

// The tilt-shift of a block onto the shift stage, each coordinate through its factor
// (truncated toward zero): x by sx, y by sy, radii and widths by s.
void setShift(CAlgorithmGlobalShift& shift, const SSaveParams& b, float sx, float sy, float s)
{
    // The strength is stored in ten-thousandths: a slot value of 5000 becomes 0.5.
    const float fStrength = float(b[41] / 10000.0);
    // Slot 40 picks the shape: 0 is the round shift with its centre and two radii (42 to 45),
    // anything else the line shift with two points and two widths (46 to 51). Strength and slot 52
    // serve both.
    if (b[40] != 0)
        shift.setLineShiftParam(int(sx * b[46]), int(sy * b[47]), int(sx * b[48]), int(sy * b[49]), int(s * b[50]), int(s * b[51]),
                                fStrength, b[52], true);
    else
        shift.setRoundShiftParam(int(sx * b[42]), int(sy * b[43]), int(s * b[44]), int(s * b[45]), fStrength, b[52], true);
}
} // namespace

CSaveThread::CSaveThread(QObject* pParent)
    : CEngineJob(QStringLiteral("save.cfg"), pParent)
{
}

CSaveThread::~CSaveThread()
{
    // Called here and not left to the base class: once this destructor has finished, virtual calls
    // no longer reach this class's overrides, such as releaseObjects.
    shutdown();
}

bool CSaveThread::asksForRadiance(const QString& sSavePath)
{
    return sSavePath.endsWith(QLatin1String(".hdr")) || sSavePath.endsWith(QLatin1String(".exr"));
}

bool CSaveThread::setParam(const QString& sSavePath, const QString& sSrcPath, CImageEntity* pSource, CImageEntity* pMerge,
                           const int* pParams, const QPolygon& curve, const QVector4D& roi, bool bCropped, int iColorSpace,
                           int iQuality, bool bTif16, int iCmdId, bool bReimport, bool bAlignment, bool bAntiGhost)
{
    // Set-up first (it releases whatever the job held, its command id too).
    setUpEngine();
    setLogCmdId(iCmdId);
    m_bReimport = bReimport;
    m_bCropped = bCropped;
    // The whole block is needed only during this call. m_block keeps just the slots
    // scaleToFullSize reads later, when pParams may be gone; a further slot used there has to be
    // copied here too.
    const SSaveParams block = SSaveParams::fromBlock(pParams);
    m_block = SSaveParams();
    m_block[PID_ROTATE] = block[PID_ROTATE];
    for (int i = 40; i <= 52; ++i)
        m_block[i] = block[i];
    // The size that the block's geometry refers to. A source of exactly one image gives it itself;
    // with several images, say three exposures, or without a source, the merge result does. If
    // neither exists the size is 0 by 0.
    CImageEntity* pSized = pSource && pSource->getImageCount() == 1 ? pSource : pMerge;
    m_iPreviewWidth = pSized ? pSized->getWidth() : 0;
    m_iPreviewHeight = pSized ? pSized->getHeight() : 0;

    if (bReimport) {
        changeNamed<CImageImporter>(kImporter, [&](CImageImporter& o) {
            o.setAdjustTargetSize(true);
            o.setReadPreview(false);
            o.setSourceImagePath(sSrcPath);
            o.setAlignment(bAlignment);
            o.setSkip(1);
            o.setScreenWidth(1024);
            o.setScreenHeight(768);
            o.setLoadFullTag(true);
        });
        changeNamed<CAlgorithmMerge>(kMergeObject, [&](CAlgorithmMerge& o) {
            o.setAlignment(bAlignment);
            o.setAntiGhost(bAntiGhost);
        });
    } else {
        // Without a re-import the run works on the client's own pictures. A merge result is shared
        // only if it holds an image.
        shareRequiredEntity(kSource, pSource);
        if (pMerge && pMerge->getImageCount() > 0)
            shareRequiredEntity(kMerge, pMerge);
    }
    changeNamed<CAlgorithmSave>(QStringLiteral("Algorithm_Save"), [&](CAlgorithmSave& o) {
        o.setSaveImagePath(sSavePath);
        o.setQualityType(iQuality);
        o.setIsTif16(bTif16);
    });
    changeNamed<CImageEntity>(QStringLiteral("OutputImageEntity"), [&](CImageEntity& o) { o.setColorSpace(iColorSpace); });
    // Kept outside the branches above, so that it applies to shared and re-imported pictures
    // alike.
    if (asksForRadiance(sSavePath))
        changeNamed<CAlgorithmMerge>(kMergeObject, [](CAlgorithmMerge& o) { o.setIsSaveHDR(true); });
    applyParams(block, curve, roi, bCropped, sSrcPath);
    return true;
}

// Sets values only; the runs are started in runJob. The geometry goes in as preview pixels here,
// which is final for shared pictures and provisional for a re-import.
void CSaveThread::applyParams(const SSaveParams& b, const QPolygon& curve, const QVector4D& roi, bool bCropped, const QString& sSrcPath)
{
    changeNamed<CAlgorithmToneMapping>(QStringLiteral("AlgorithmToneMapping"), [&](CAlgorithmToneMapping& o) {
        o.setSourceFileName(sSrcPath);
        o.setTMOType(b[PID_TMO_TYPE]);
        o.setLTBStrengthValue(b[PID_LTB_STRENGTH]);
        o.setLTEStrengthValue(b[PID_LTE_STRENGTH]);
        o.setFTCStrengthValue(b[PID_FTC_STRENGTH]);
        o.setLTBLocalLightingValue(b[PID_LTB_LOCAL_LIGHTING]);
        o.setLTEFillLightValue(b[PID_LTE_FILL_LIGHT]);
    });
    changeNamed<CAlgorithmImageEnhance>(QStringLiteral("Algorithm_ImageEnhance"), [&](CAlgorithmImageEnhance& o) { o.setValue(b[PID_IMAGE_ENHANCE]); });
    changeNamed<CAlgorithmImageBlend>(QStringLiteral("AlgorithmImage_Blend"), [&](CAlgorithmImageBlend& o) { o.setValue(b[PID_IMAGE_BLEND]); });
    // These three objects are of one class and differ only in name and slot, so a loop sets them.
    const std::pair<const char*, int> values[] = { { "AlgorithmGlobal_Brightness", PID_BRIGHTNESS },
                                                   { "AlgorithmGlobal_Contrast", PID_CONTRAST },
                                                   { "AlgorithmGlobal_Saturation", PID_SATURATION } };
    for (const auto& v : values)
        changeNamed<CAlgorithmGlobalValue>(QLatin1String(v.first), [&](CAlgorithmGlobalValue& o) { o.setValue(b[v.second]); });
    changeNamed<CAlgorithmExposure>(QStringLiteral("AlgorithmGlobal_Exposure"), [&](CAlgorithmExposure& o) { o.setExposureValue(b[PID_EXPOSURE]); });
    changeNamed<CAlgorithmColor>(QStringLiteral("AlgorithmColor"), [&](CAlgorithmColor& o) {
        o.setTempValue(b[PID_TEMP]);
        o.setTintValue(b[PID_TINT]);
    });
    changeNamed<CAlgorithmLightDark>(QStringLiteral("AlgorithmGlobal_LightDark"), [&](CAlgorithmLightDark& o) {
        o.setDarkValue(b[PID_DARK]);
        o.setLightValue(b[PID_LIGHT]);
    });
    changeNamed<CAlgorithmAberration>(QStringLiteral("Algorithm_Aberration"), [&](CAlgorithmAberration& o) {
        o.setBlueValue(b[PID_ABERRATION_BLUE]);
        o.setRedValue(b[PID_ABERRATION_RED]);
    });
    changeNamed<CAlgorithmLensCorrection>(QStringLiteral("Algorithm_LensCorrection"), [&](CAlgorithmLensCorrection& o) {
        o.setAmountValue(b[PID_LENS_AMOUNT]);
        o.setMidpointValue(b[PID_LENS_MIDPOINT]);
    });
    changeNamed<CAlgorithmWhiteBlackPoint>(QStringLiteral("AlgorithmGlobal_WhiteBlackPoint"), [&](CAlgorithmWhiteBlackPoint& o) {
        o.setBlackValue(b[PID_BLACK]);
        o.setWhiteValue(b[PID_WHITE]);
    });
    changeNamed<CAlgorithmCurve>(QStringLiteral("AlgorithmGlobal_Curve"), [&](CAlgorithmCurve& o) { o.setCurveValue(curve); });
    changeNamed<CAlgorithmSmoothAndSharp>(QStringLiteral("Algorithm_SmoonthSharp"), [&](CAlgorithmSmoothAndSharp& o) {
        o.setAmountValue(b[PID_SHARP_AMOUNT]);
        o.setRadiusValue(double(b[PID_SHARP_RADIUS]));
        o.setThresholdValue(b[PID_SHARP_THRESHOLD]);
    });
    changeNamed<CAlgorithmNoise>(kNoise, [&](CAlgorithmNoise& o) { o.setValue(b[PID_NOISE]); });
    changeNamed<CRotate>(QStringLiteral("Rotate"), [&](CRotate& o) { o.setValue(b[PID_ROTATE]); });
    // Tells the end stage that it belongs to a save. runJob counts on the first run stopping
    // there, so that the geometry can be scaled before the second.
    changeNamed<CAlgorithmGlobalEnd>(QStringLiteral("AlgorithmGlobalEnd"), [](CAlgorithmGlobalEnd& o) { o.setIsSavethread(true); });
    setLayerLook(requireObject<CAlgorithmGlobalEffect>(QStringLiteral("AlgorithmGlobal_Effect")),
                 requireObject<CAlgorithmGlobalFrame>(QStringLiteral("AlgorithmGlobal_Frame")), SLayerSettings::kKeepEffectType,
                 b[PID_EFFECT], b[PID_FRAME]);
    changeNamed<CAlgorithmGlobalVignet>(QStringLiteral("AlgorithmGlobal_Vignet"), [&](CAlgorithmGlobalVignet& o) { o.setIndex(b[PID_VIGNET]); });
    changeNamed<CROIMaker>(kRoiMaker, [&](CROIMaker& o) {
        // Set in both cases, so that the crop is switched off explicitly when there is none.
        o.needSetRoI(bCropped);
        if (bCropped) {
            o.setROI(roi);
            changeNamed<CImageEntity>(kWorking, [&](CImageEntity& working) {
                // The entity takes whole pixels: a crop width of 812.7 becomes 812.
                working.setWidth(int(roi.z()));
                working.setHeight(int(roi.w()));
            });
        }
    });
    changeNamed<CAlgorithmGlobalShift>(kShift, [&](CAlgorithmGlobalShift& o) {
        // Factors of 1 leave the preview geometry as it is. The area given next is the crop, or
        // the whole preview without one.
        setShift(o, b, 1.0f, 1.0f, 1.0f);
        if (bCropped)
            o.doSaveROIScale(int(roi.x()), int(roi.y()), int(roi.z()), int(roi.w()), 1.0, b[PID_ROTATE]);
        else
            o.doSaveROIScale(0, 0, m_iPreviewWidth, m_iPreviewHeight, 1.0, b[PID_ROTATE]);
    });
}

// Needs the importer's run to be over, as it reads the loaded size. It must run once per setParam:
// the crop is read back from the maker and written there scaled, so a second call would scale it
// twice.
void CSaveThread::scaleToFullSize()
{
    auto* pSource = findObject<CImageEntity>(kSource);
    // Several imported images were merged, so the merge result has the final size; a single one is
    // measured itself. If the entity is missing, both sizes and so both factors are 0.
    CImageEntity* pFull = pSource && pSource->getImageCount() > 1 ? findObject<CImageEntity>(kMerge) : pSource;
    const int W = pFull ? pFull->getWidth() : 0, H = pFull ? pFull->getHeight() : 0;
    // Half a pixel added to the preview's size, so the factors of a file of the preview's own
    // size lie just below 1.
    const float sx = float(W) / float(m_iPreviewWidth + 0.5), sy = float(H) / float(m_iPreviewHeight + 0.5);
    // Radii and widths have no direction of their own, so they take the mean of both factors.
    const float s = (sx + sy) / 2.0f;
    changeNamed<CAlgorithmGlobalShift>(kShift, [&](CAlgorithmGlobalShift& o) {
        setShift(o, m_block, sx, sy, s);
        // The whole picture is the area here; for a cropped save it is replaced further down.
        o.doSaveROIScale(0, 0, W, H, 1.0, m_block[PID_ROTATE]);
    });
    if (!m_bCropped)
        return;
    auto* pMaker = requireObject<CROIMaker>(kRoiMaker);
    if (!pMaker)
        return;
    // The maker stays disabled until its rectangle, the working size and the shift area agree
    // again.
    pMaker->setEnabled(false);
    const QVector4D roi = pMaker->getROI();
    // x and width follow sx, y and height sy. With a factor of 3.998 a crop 200 wide becomes
    // 799.6; the maker keeps the fraction, while the working entity and the shift get 799.
    const QVector4D scaled(roi.x() * sx, roi.y() * sy, roi.z() * sx, roi.w() * sy);
    pMaker->setROI(scaled);
    changeNamed<CImageEntity>(kWorking, [&](CImageEntity& working) {
        working.setWidth(int(scaled.z()));
        working.setHeight(int(scaled.w()));
    });
    changeNamed<CAlgorithmGlobalShift>(kShift, [&](CAlgorithmGlobalShift& o) {
        o.doSaveROIScale(int(scaled.x()), int(scaled.y()), int(scaled.z()), int(scaled.w()), 1.0, m_block[PID_ROTATE]);
    });
    pMaker->setEnabled(true);
}

int CSaveThread::runJob(QString& sMsg)
{
    int iCode = 0;
    if (m_bReimport) {
        // Only a negative code is a failure. It ends the job before any geometry is scaled, and
        // with the message the run left in sMsg.
        iCode = executeFrom(requireObject<CImageImporter>(kImporter), kImporter, sMsg);
        if (iCode < 0)
            return iCode;
        scaleToFullSize();
    } else {
        // No scaling on this path: the shared pictures are the ones the geometry was measured on.
        iCode = executeFrom(requireObject<CAlgorithmMerge>(kMergeObject), kMergeObject, sMsg);
    }
    if (iCode >= 0)
        iCode = executeFrom(requireObject<CAlgorithmNoise>(kNoise), kNoise, sMsg);
    return iCode;
}

bool CSaveThread::forwardsLogLine(int channel) const
{
    Q_UNUSED(channel);
    return true;
}

void CSaveThread::releaseObjects()
{
    // Names both entities whatever setParam did: after a re-import neither was shared, and the
    // merge result may have been left out.
    unshareEntities({ kSource, kMerge }, false);
}

} // namespace Kelm
