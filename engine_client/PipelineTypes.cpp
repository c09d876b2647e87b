/*
 * Compares, clears, copies and decodes the plain values that pipeline commands and saves carry.
 * Command equality includes the whole payload. A shift vector's first element decides its layout,
 * which the decoder and the two off vectors follow.
 */
#include "engine_client/PipelineTypes.h"

#include <algorithm>

bool SPipelineParam::operator==(const SPipelineParam& other) const
{
    return value == other.value && values == other.values && dvalues == other.dvalues
        && points == other.points && text == other.text && bEnable == other.bEnable;
}

bool SPipelineCommand::operator==(const SPipelineCommand& other) const
{
    return pid == other.pid && param == other.param && iCmdId == other.iCmdId && bSkipIfBusy == other.bSkipIfBusy;
}

void SSaveParams::clear()
{
    std::fill(std::begin(params), std::end(params), 0);
}

SSaveParams SSaveParams::fromBlock(const int* pBlock)
{
    SSaveParams block;
    if (pBlock)
        std::copy(pBlock, pBlock + SAVE_PARAM_COUNT, block.params);
    return block;
}

bool decodeShiftVector(const QVector<int>& values, SShiftParams& params)
{
    if (values.size() < 2)
        return false;
    // From here a failure leaves params reset with only bLine set; a vector under 2 elements
    // leaves it untouched. Eight elements starting with 1 fail, since a line needs 10.
    params = SShiftParams();
    params.bLine = values[ShiftParam::Kind] != 0;
    const int iNeeded = params.bLine ? ShiftParam::LineSize : ShiftParam::CircleSize;
    if (values.size() < iNeeded)
        return false;
    params.fStrength = float(values[ShiftParam::Strength] / ShiftParam::StrengthScale);
    const int iGeometry = params.bLine ? 6 : 4;
    for (int i = 0; i < iGeometry; ++i)
        params.geometry[i] = values[2 + i];
    params.iStyle = values[params.bLine ? ShiftParam::LineStyle : ShiftParam::CircleStyle];
    params.bFinal = values[params.bLine ? ShiftParam::LineFinal : ShiftParam::CircleFinal] != 0;
    return true;
}

ShiftParamVector circleOffShiftVector()
{
    return ShiftParamVector(ShiftParam::CircleSize, 0);
}

ShiftParamVector lineOffShiftVector()
{
    ShiftParamVector values(ShiftParam::LineSize, 0);
    values[ShiftParam::Kind] = 1;
    return values;
}
