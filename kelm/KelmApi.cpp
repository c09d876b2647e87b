/*
 * Creates and destroys engine instances for callers; the options argument has no effect.
 */
#include "kelm/KelmApi.h"

Kelm::CBase* Kelm_CreateBase(const QString& sConfigFile, const QMap<QString, QString>& options, const QString& sDumpFile)
{
    Q_UNUSED(options);
    return Kelm::createBase(sConfigFile, sDumpFile);
}

void Kelm_ReleaseBase(Kelm::CBase* pBase)
{
    delete pBase;
}
