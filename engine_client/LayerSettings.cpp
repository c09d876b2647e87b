/*
 * Finds a pipeline's layer objects by name and writes settings into them. SLayerObjects::find
 * collects the pointers, fromBlock turns a parameter block into settings, and applyLayerSettings
 * carries the settings to the objects. Each write goes through changeObject, so an object is
 * disabled while its values change.
 */
#include "engine_client/LayerSettings.h"

#include "kelm/CObjectManager.h"

namespace Kelm {

namespace {

// Null for a null manager, an unknown name or an object of another class than T, so one null test
// covers all three.
template <class T>
T* found(CObjectManager* pManager, const char* pName)
{
    return pManager ? dynamic_cast<T*>(pManager->findObject(QLatin1String(pName), 0)) : nullptr;
}

void setValue(CAlgorithmGlobalValue* pValue, int iValue)
{
    if (pValue)
        changeObject(*pValue, [iValue](CAlgorithmGlobalValue& value) { value.setValue(iValue); });
}

} // namespace

SLayerObjects SLayerObjects::find(CObjectManager* pManager)
{
    SLayerObjects objects;
    objects.pEffect = found<CAlgorithmGlobalEffect>(pManager, "AlgorithmGlobal_Effect");
    objects.pFrame = found<CAlgorithmGlobalFrame>(pManager, "AlgorithmGlobal_Frame");
    objects.pBrightness = found<CAlgorithmGlobalValue>(pManager, "AlgorithmGlobal_Brightness");
    objects.pContrast = found<CAlgorithmGlobalValue>(pManager, "AlgorithmGlobal_Contrast");
    objects.pSaturation = found<CAlgorithmGlobalValue>(pManager, "AlgorithmGlobal_Saturation");
    objects.pColor = found<CAlgorithmColor>(pManager, "AlgorithmColor");
    return objects;
}

bool SLayerSettings::changesNothing() const
{
    // The effect type is not compared: settings with a type but effect 0 still count as changing
    // nothing.
    return iEffect == 0 && iFrame == 0 && iBrightness == 0 && iContrast == 0 && iSaturation == 0
        && iTemp == CAlgorithmColor::kNeutralTemp && iTint == CAlgorithmColor::kNeutralTint;
}

SLayerSettings SLayerSettings::fromBlock(const SSaveParams& block, bool bWithEffect)
{
    SLayerSettings settings;
    // The effect type is not taken from the block either; it stays at kKeepEffectType.
    settings.iEffect = bWithEffect ? block[PID_EFFECT] : 0;
    settings.iFrame = block[PID_FRAME];
    settings.iBrightness = block[PID_BRIGHTNESS];
    settings.iContrast = block[PID_CONTRAST];
    settings.iSaturation = block[PID_SATURATION];
    return settings;
}

void setLayerLook(CAlgorithmGlobalEffect* pEffect, CAlgorithmGlobalFrame* pFrame, int iEffectType, int iEffect, int iFrame)
{
    if (pEffect) {
        // Type and index change within one disabled span, so the stage never runs with the new
        // type and the old index.
        changeObject(*pEffect, [&](CAlgorithmGlobalEffect& effect) {
            if (iEffectType != SLayerSettings::kKeepEffectType)
                effect.setEffecttype(iEffectType);
            // Written even when 0, which switches off an earlier look.
            effect.setIndex(iEffect);
        });
    }
    if (pFrame)
        changeObject(*pFrame, [iFrame](CAlgorithmGlobalFrame& frame) { frame.setIndex(iFrame); });
}

void setLayerColour(CAlgorithmColor& color, int iTemp, int iTint)
{
    changeObject(color, [&](CAlgorithmColor& c) {
        c.setTintValue(iTint);
        c.setTempValue(iTemp);
    });
}

void applyLayerSettings(const SLayerObjects& objects, const SLayerSettings& settings)
{
    setLayerLook(objects.pEffect, objects.pFrame, settings.iEffectType, settings.iEffect, settings.iFrame);
    setValue(objects.pBrightness, settings.iBrightness);
    setValue(objects.pContrast, settings.iContrast);
    setValue(objects.pSaturation, settings.iSaturation);
    if (objects.pColor)
        setLayerColour(*objects.pColor, settings.iTemp, settings.iTint);
}

} // namespace Kelm
