#pragma once

#include "kelm/KelmTypes.h"

#include <QString>

namespace Kelm {

// Receives every line logged into an engine instance, on the thread that logged it.
class ILogListener
{
public:
    virtual ~ILogListener() = default;
    virtual void onLogMessage(const QString& sMsg, ELogMessageLevel lml, int channel, const QString& sExtra) = 0;
};

} // namespace Kelm
