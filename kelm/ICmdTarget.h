#pragma once

#include <QString>
#include <QVariant>

namespace Kelm {

// Something the engine can send a named command to.
class ICmdTarget
{
public:
    virtual ~ICmdTarget() = default;
    // True when the command was handled.
    virtual bool onCommand(const QString& sCommand, const QVariant& arg) = 0;
};

} // namespace Kelm
