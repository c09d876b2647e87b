/*
 * Parses the savethread flag, which endsChain() returns to tell whether a chain stops here; other
 * keys, and values that do not parse, go to CBaseObject.
 */
#include "kelm/objects/CAlgorithmGlobalEnd.h"

namespace Kelm {

CAlgorithmGlobalEnd::CAlgorithmGlobalEnd(const QString& sName)
    : CBaseObject(sName)
{
}

bool CAlgorithmGlobalEnd::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    bool bValue = false;
    if (sKey == QLatin1String("savethread") && parseBoolProperty(sValue, bValue)) {
        setIsSavethread(bValue);
        return true;
    }
    return CBaseObject::setProperty(sKey, sValue, sError);
}

} // namespace Kelm
