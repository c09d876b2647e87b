#pragma once

#include "kelm/CShellSystem.h"

namespace Kelm {

// The host adapter of every engine instance of the program: it offers the engine none of
// the host's dialogs or views, and answers that a host is there.
class CDummyShellSystem : public CShellSystem
{
public:
    explicit CDummyShellSystem(CBase* pBase);
    ~CDummyShellSystem() override;

    bool isHostAvailable() override;
};

} // namespace Kelm
