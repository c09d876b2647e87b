/*
 * Builds one engine instance: the log comes first, then the object manager and console, and last
 * the INI file is copied into a hash that getConfigValue reads. When the file is missing or
 * unreadable the hash stays empty, an error is logged and lookups give their defaults. The shell
 * is attached later by initialise and is not owned.
 */
#include "kelm/CBase.h"

#include "kelm/CConsole.h"
#include "kelm/CLog.h"
#include "kelm/CObjectManager.h"
#include "kelm/CShellSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Kelm {

namespace {
// QSettings lists keys as "group/key", so group "log" with key "level" must be looked up as
// "log/level".
QString configKey(const QString& sGroup, const QString& sKey)
{
    return sGroup + QLatin1Char('/') + sKey;
}
} // namespace

CBase::CBase(const QString& sConfigFile, const QString& sDumpFile)
    : m_sConfigFile(QDir::current().absoluteFilePath(sConfigFile))
    , m_sDumpFile(sDumpFile)
    , m_pLog(std::make_unique<CLog>(QFileInfo(sConfigFile).completeBaseName()))
{
    m_pManager = std::make_unique<CObjectManager>(this);
    m_pConsole = std::make_unique<CConsole>(this);
    // The whole file is read once, so that later reads from any thread need no lock.
    if (QFileInfo(m_sConfigFile).isFile()) {
        QSettings settings(m_sConfigFile, QSettings::IniFormat);
        if (settings.status() == QSettings::NoError) {
            m_bConfigRead = true;
            for (const QString& sKey : settings.allKeys())
                m_config.insert(sKey, settings.value(sKey));
        }
    }
    if (!m_bConfigRead)
        m_pLog->logMessage(QStringLiteral("cannot read configuration file %1").arg(m_sConfigFile), LML_ERROR, 0);
}

CBase::~CBase()
{
    // The project is closed while the log and console members still exist.
    m_pManager->closeProject();
}

bool CBase::initialise(CShellSystem* pShell)
{
    m_pShell = pShell;
    return pShell && pShell->isHostAvailable();
}

QVariant CBase::getConfigValue(const QString& sGroup, const QString& sKey, const QVariant& defaultValue) const
{
    return m_config.value(configKey(sGroup, sKey), defaultValue);
}

CBase* createBase(const QString& sConfigFile, const QString& sDumpFile)
{
    return new CBase(sConfigFile, sDumpFile);
}

} // namespace Kelm
