#pragma once

#include "kelm/CBase.h"

#include <QMap>
#include <QString>

#include <memory>

// A new engine instance configured from sConfigFile (relative to the current directory).
// Never null: an unreadable configuration is logged and gives an instance without settings.
Kelm::CBase* Kelm_CreateBase(const QString& sConfigFile, const QMap<QString, QString>& options, const QString& sDumpFile);
// Destroys an instance made by Kelm_CreateBase; null is ignored.
void Kelm_ReleaseBase(Kelm::CBase* pBase);

namespace Kelm {

// The one owner of an engine instance: releases it with Kelm_ReleaseBase.
struct SReleaseBase
{
    void operator()(CBase* pBase) const { Kelm_ReleaseBase(pBase); }
};
using BasePtr = std::unique_ptr<CBase, SReleaseBase>;

} // namespace Kelm
