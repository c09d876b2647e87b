#include "CObjectFactory.h"

#include "CPassThrough.h"

namespace Kelm {

void registerStandardObjects(CObjectFactory& factory)
{
    factory.registerClass(QStringLiteral("CPassThrough"), [](const QString& sName) { return new CPassThrough(sName); });
}

} // namespace Kelm
