#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace Kelm {

class CConsole;
class CLog;
class CObjectManager;
class CShellSystem;

// One engine instance: its configuration (an INI file), its log, the objects of the
// pipeline it loaded and a console. Made by Kelm_CreateBase, destroyed by Kelm_ReleaseBase.
// Its objects are driven by one thread at a time; its log takes lines from any thread.
class CBase
{
public:
    ~CBase();

    CBase(const CBase&) = delete;
    CBase& operator=(const CBase&) = delete;

    // Connects the instance to its host; gives the host's answer whether it is ready.
    bool initialise(CShellSystem* pShell);
    CShellSystem* getShellSystem() const { return m_pShell; }

    // A value of the configuration file ("group"/"key"), or the default.
    QVariant getConfigValue(const QString& sGroup, const QString& sKey, const QVariant& defaultValue = QVariant()) const;
    QString getConfigFile() const { return m_sConfigFile; }
    bool hasConfigFile() const { return m_bConfigRead; }
    QString getDumpFile() const { return m_sDumpFile; }

    CObjectManager* getObjectManager() const { return m_pManager.get(); }
    CLog* getLog() const { return m_pLog.get(); }
    CConsole* getConsole() const { return m_pConsole.get(); }

private:
    friend CBase* createBase(const QString&, const QString&);
    CBase(const QString& sConfigFile, const QString& sDumpFile);

    QString m_sConfigFile;
    QString m_sDumpFile;
    bool m_bConfigRead = false;
    QHash<QString, QVariant> m_config;
    CShellSystem* m_pShell = nullptr;
    std::unique_ptr<CLog> m_pLog;
    std::unique_ptr<CObjectManager> m_pManager;
    std::unique_ptr<CConsole> m_pConsole;
};

CBase* createBase(const QString& sConfigFile, const QString& sDumpFile);

} // namespace Kelm
