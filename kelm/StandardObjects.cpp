#include "CObjectFactory.h"

#include "CAlgorithmColor.h"
#include "CAlgorithmGlobalAdjust.h"
#include "CAlgorithmGlobalEffect.h"
#include "CAlgorithmGlobalFrame.h"
#include "CAlgorithmGlobalShift.h"
#include "CImageImporter.h"
#include "CPassThrough.h"
#include "CRotate.h"

namespace Kelm {

namespace {
template <typename T>
void add(CObjectFactory& factory, const char* pClass)
{
    factory.registerClass(QLatin1String(pClass), [](const QString& sName) { return new T(sName); });
}
} // namespace

void registerStandardObjects(CObjectFactory& factory)
{
    add<CPassThrough>(factory, "CPassThrough");
    add<CImageImporter>(factory, "CImageImporter");
    add<CAlgorithmGlobalBrightness>(factory, "CAlgorithmGlobalBrightness");
    add<CAlgorithmGlobalContrast>(factory, "CAlgorithmGlobalContrast");
    add<CAlgorithmGlobalSaturation>(factory, "CAlgorithmGlobalSaturation");
    add<CAlgorithmColor>(factory, "CAlgorithmColor");
    add<CAlgorithmGlobalEffect>(factory, "CAlgorithmGlobalEffect");
    add<CAlgorithmGlobalFrame>(factory, "CAlgorithmGlobalFrame");
    add<CRotate>(factory, "CRotate");
    add<CAlgorithmGlobalShift>(factory, "CAlgorithmGlobalShift");
}

} // namespace Kelm
