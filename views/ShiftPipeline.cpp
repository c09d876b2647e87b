/*
 * Routes shift commands to one replaceable target: calls are forwarded unchanged to the engine
 * client until useShiftPipeline sets another.
 */
#include "views/ShiftPipeline.h"

#include "engine_client/CKelmClient.h"

namespace {

class CClientShiftPipeline : public IShiftPipeline
{
public:
    bool setShiftPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy) override
    {
        return Kelm::CKelmClient::setShiftPipeline(pid, iValue, iCmdId, bSkipIfBusy);
    }
    bool setShiftPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy) override
    {
        return Kelm::CKelmClient::setShiftPipeline(pid, values, iCmdId, bSkipIfBusy);
    }
};

CClientShiftPipeline s_clientPipeline;
// Borrowed, not owned; null selects the client.
IShiftPipeline* s_pOverride = nullptr;

} // namespace

IShiftPipeline* shiftPipeline()
{
    // Chosen at each call, so a pointer fetched earlier does not follow a later switch.
    return s_pOverride ? s_pOverride : &s_clientPipeline;
}

void useShiftPipeline(IShiftPipeline* pPipeline)
{
    s_pOverride = pPipeline;
}
