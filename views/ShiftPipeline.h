#pragma once
// What the fast-adjust view sends to the engine: commands for the shift pipeline (rotation
// and tilt-shift). By default this is the engine client; tests put a recorder in its place
// to see exactly what is sent.

#include <QVector>

class IShiftPipeline
{
public:
    virtual ~IShiftPipeline() = default;
    // True when the command was queued; false when it became the pipeline's single pending
    // command (only with bSkipIfBusy) or there is no pipeline.
    virtual bool setShiftPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy) = 0;
    virtual bool setShiftPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy) = 0;
};

// The engine client's shift pipeline, or the one given to useShiftPipeline.
IShiftPipeline* shiftPipeline();
// Puts another implementation in place (nullptr returns to the engine client). The caller
// keeps ownership and must outlive every use.
void useShiftPipeline(IShiftPipeline* pPipeline);
