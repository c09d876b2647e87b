/*
 * Fills a factory with the engine's own classes, each under its class name as text.
 * registerStandardObjects() calls add() once per class, and add() stores a creator that makes an
 * object of that type with new. No object is made during registration; CObjectFactory::create()
 * runs the creator later and takes ownership of the result. CObjectFactory::instance() triggers
 * this on first use.
 */
#include "kelm/CObjectFactory.h"

#include "kelm/CPassThrough.h"
#include "kelm/objects/CAlgorithmColor.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"
#include "kelm/objects/CAlgorithmSave.h"
#include "kelm/objects/CImageImporter.h"
#include "kelm/objects/CRotate.h"
// The adjustments, merging, tone mapping, regions and splicing of the saves and jobs.
#include "kelm/objects/CAlgorithmToneMapping.h"
#include "kelm/objects/CAlgorithmMerge.h"
#include "kelm/objects/CAlgorithmImageEnhance.h"
#include "kelm/objects/CAlgorithmImageBlend.h"
#include "kelm/objects/CAlgorithmExposure.h"
#include "kelm/objects/CAlgorithmLightDark.h"
#include "kelm/objects/CAlgorithmWhiteBlackPoint.h"
#include "kelm/objects/CAlgorithmCurve.h"
#include "kelm/objects/CAlgorithmSmoothAndSharp.h"
#include "kelm/objects/CAlgorithmNoise.h"
#include "kelm/objects/CAlgorithmAberration.h"
#include "kelm/objects/CAlgorithmLensCorrection.h"
#include "kelm/objects/CAlgorithmGlobalVignet.h"
#include "kelm/objects/CROIMaker.h"
#include "kelm/objects/CAlgorithmGlobalSplice.h"
#include "kelm/objects/CAlgorithmGlobalEnd.h"

namespace Kelm {

namespace {
// T must derive from CBaseObject, because the creator returns its pointer as one, and must be
// constructible from the object's name.
template <typename T>
void add(CObjectFactory& factory, const char* pClass)
{
    // The name is copied into a QString and the lambda captures nothing, so pClass need not
    // outlive this call.
    factory.registerClass(QLatin1String(pClass), [](const QString& sName) { return new T(sName); });
}
} // namespace

// The texts are what a pipeline file writes as the class: "object A CRotate" reaches the creator
// stored under "CRotate". Changing a text makes files that use the old one fail with an unknown
// class. The order of the calls has no effect, since the table is a hash, but a text used twice
// would keep only the later creator. A new class needs its header above and a line here.
void registerStandardObjects(CObjectFactory& factory)
{
    add<CPassThrough>(factory, "CPassThrough");
    add<CImageImporter>(factory, "CImageImporter");
    add<CAlgorithmGlobalBrightness>(factory, "CAlgorithmGlobalBrightness");
    add<CAlgorithmGlobalContrast>(factory, "CAlgorithmGlobalContrast");
    add<CAlgorithmGlobalSaturation>(factory, "CAlgorithmGlobalSaturation");
    add<CAlgorithmColor>(factory, "CAlgorithmColor");
    add<CAlgorithmGlobalEffect>(factory, "CAlgorithmGlobalEffect");
    add<CAlgorithmGlobalFrame>(factory, "CAlgorithmGlobalFrame");
    add<CRotate>(factory, "CRotate");
    add<CAlgorithmGlobalShift>(factory, "CAlgorithmGlobalShift");
    add<CAlgorithmSave>(factory, "CAlgorithmSave");
    add<CAlgorithmToneMapping>(factory, "CAlgorithmToneMapping");
    add<CAlgorithmMerge>(factory, "CAlgorithmMerge");
    add<CAlgorithmImageEnhance>(factory, "CAlgorithmImageEnhance");
    add<CAlgorithmImageBlend>(factory, "CAlgorithmImageBlend");
    add<CAlgorithmExposure>(factory, "CAlgorithmExposure");
    add<CAlgorithmLightDark>(factory, "CAlgorithmLightDark");
    add<CAlgorithmWhiteBlackPoint>(factory, "CAlgorithmWhiteBlackPoint");
    add<CAlgorithmCurve>(factory, "CAlgorithmCurve");
    add<CAlgorithmSmoothAndSharp>(factory, "CAlgorithmSmoothAndSharp");
    add<CAlgorithmNoise>(factory, "CAlgorithmNoise");
    add<CAlgorithmAberration>(factory, "CAlgorithmAberration");
    add<CAlgorithmLensCorrection>(factory, "CAlgorithmLensCorrection");
    add<CAlgorithmGlobalVignet>(factory, "CAlgorithmGlobalVignet");
    add<CROIMaker>(factory, "CROIMaker");
    add<CAlgorithmGlobalSplice>(factory, "CAlgorithmGlobalSplice");
    add<CAlgorithmGlobalEnd>(factory, "CAlgorithmGlobalEnd");
}

} // namespace Kelm
