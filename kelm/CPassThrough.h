#pragma once

#include "kelm/CBaseObject.h"

namespace Kelm {

// A stage that hands its input picture on unchanged: a marker in a pipeline, or the
// place of an algorithm that a pipeline does not apply.
class CPassThrough : public CBaseObject
{
public:
    explicit CPassThrough(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CPassThrough"); }
};

} // namespace Kelm
