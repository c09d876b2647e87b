#include "kelm/CObjectFactory.h"

#include "kelm/CPassThrough.h"
#include "kelm/objects/CAlgorithmColor.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"
#include "kelm/objects/CAlgorithmSave.h"
#include "kelm/objects/CImageImporter.h"
#include "kelm/objects/CRotate.h"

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
    add<CAlgorithmSave>(factory, "CAlgorithmSave");
}

} // namespace Kelm
