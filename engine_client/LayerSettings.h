#pragma once
// How the program writes a layer's settings into a pipeline's engine objects: the look (FX
// effect and frame), brightness, contrast, saturation and colour balance. The pipeline
// threads, for the one setting a command carries, and the saves, for a whole parameter block,
// both go through here, so a setting reaches the engine the same way whoever sends it.

#include "engine_client/PipelineTypes.h"
#include "kelm/objects/CAlgorithmColor.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"

namespace Kelm {

class CObjectManager;

// Every change to a pipeline's object is made between its setEnabled(false) and
// setEnabled(true): a stage reads its settings only while it is enabled.
template <class T, class Change>
void changeObject(T& object, Change change)
{
    object.setEnabled(false);
    change(object);
    object.setEnabled(true);
}

// The objects of a pipeline that hold a layer's settings, found by their names; null where
// the pipeline lacks one (the fast-adjust pipelines have no adjustments, for one).
struct SLayerObjects
{
    CAlgorithmGlobalEffect* pEffect = nullptr;     // "AlgorithmGlobal_Effect"
    CAlgorithmGlobalFrame* pFrame = nullptr;       // "AlgorithmGlobal_Frame"
    CAlgorithmGlobalValue* pBrightness = nullptr;  // "AlgorithmGlobal_Brightness"
    CAlgorithmGlobalValue* pContrast = nullptr;    // "AlgorithmGlobal_Contrast"
    CAlgorithmGlobalValue* pSaturation = nullptr;  // "AlgorithmGlobal_Saturation"
    CAlgorithmColor* pColor = nullptr;             // "AlgorithmColor"

    static SLayerObjects find(CObjectManager* pManager);
};

// A layer's settings in the units its objects take.
struct SLayerSettings
{
    // The effect type is left as the pipeline file set it.
    static constexpr int kKeepEffectType = -1;

    int iEffectType = kKeepEffectType;
    int iEffect = 0;  // FX look, 0 none
    int iFrame = 0;   // 1 to 23, 0 none
    int iBrightness = 0;
    int iContrast = 0;
    int iSaturation = 0;
    int iTemp = CAlgorithmColor::kNeutralTemp;
    int iTint = CAlgorithmColor::kNeutralTint;

    // True when the settings change no picture: no effect, no frame, brightness, contrast and
    // saturation 0 and the colour balance neutral, the values at which every layer object
    // hands its picture on unchanged.
    bool changesNothing() const;

    // The slots PID_EFFECT (only with bWithEffect; else no effect), PID_FRAME, PID_BRIGHTNESS,
    // PID_CONTRAST and PID_SATURATION of a parameter block; the colour balance stays neutral,
    // since no slot of a block carries it.
    static SLayerSettings fromBlock(const SSaveParams& block, bool bWithEffect);
};

// The look: the effect (its type first, unless kept) and then the frame. A missing object is
// skipped.
void setLayerLook(CAlgorithmGlobalEffect* pEffect, CAlgorithmGlobalFrame* pFrame, int iEffectType, int iEffect, int iFrame);
// Tint, then temperature.
void setLayerColour(CAlgorithmColor& color, int iTemp, int iTint);
// Every setting, in the order look, brightness, contrast, saturation, colour; missing objects
// are skipped.
void applyLayerSettings(const SLayerObjects& objects, const SLayerSettings& settings);

} // namespace Kelm
