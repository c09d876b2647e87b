/*
 * Adds only a constructor to CBaseObject, whose processing it inherits.
 */
#include "kelm/CPassThrough.h"

namespace Kelm {

CPassThrough::CPassThrough(const QString& sName)
    : CBaseObject(sName)
{
}

} // namespace Kelm
