/*
 * Supplies a shell adapter whose host check answers true without consulting anything.
 */
#include "engine_client/CDummyShellSystem.h"

namespace Kelm {

CDummyShellSystem::CDummyShellSystem(CBase* pBase)
    : CShellSystem(pBase)
{
}

CDummyShellSystem::~CDummyShellSystem() = default;

bool CDummyShellSystem::isHostAvailable()
{
    return true;
}

} // namespace Kelm
