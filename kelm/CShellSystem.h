#pragma once

#include "kelm/CKelmElement.h"
#include "kelm/ICmdTarget.h"

#include <QString>

namespace Kelm {

// The host side of an engine instance: what the engine may ask of the program it runs in.
// Each request has the engine's own default here; a host overrides what it offers.
class CShellSystem : public ICmdTarget, public CKelmElement
{
public:
    explicit CShellSystem(CBase* pBase);
    ~CShellSystem() override;

    bool onCommand(const QString& sCommand, const QVariant& arg) override;
    // Whether a host is attached and answering; the engine's default says no.
    virtual bool isHostAvailable();
    virtual bool fileExists(const QString& sPath);
    // Progress of a long load, 0 to 100; the default shows nothing.
    virtual void updateLoadProgress(int iPercent);
    // A message the engine wants shown; the default logs it and reports it unshown.
    virtual bool displayMessageDialog(const QString& sTitle, const QString& sText);
};

} // namespace Kelm
