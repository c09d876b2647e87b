#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Kelm {

class CBase;
class CBaseObject;

// Holds the objects of one loaded pipeline file, in file order, and runs chains of them.
class CObjectManager
{
public:
    explicit CObjectManager(CBase* pBase);
    ~CObjectManager();

    // Loads a pipeline file (a relative path resolves against the folder of the instance's
    // configuration file). Gives 1 when it loaded; otherwise 0, the reason is logged at
    // level 3 and the manager holds no objects.
    int loadProject(const QString& sPath, int iFlags = 0);
    // The named object of the loaded pipeline, or null.
    CBaseObject* findObject(const QString& sName, int iFlags = 0) const;
    void closeProject();
    void setSceneModified(bool bModified) { m_bSceneModified = bModified; }
    bool isSceneModified() const { return m_bSceneModified; }

    QString getProjectPath() const { return m_sProjectPath; }
    // Object names in file order.
    QStringList getObjectNames() const;
    CBase* getBase() const { return m_pBase; }

    // Runs pObject, and with bChain every stage after it up to the first one that ends a
    // chain (CBaseObject::endsChain); the first failure stops the chain and becomes
    // pObject's last error.
    int run(CBaseObject* pObject, bool bChain);

private:
    bool parse(const QString& sText, QString& sError);

    CBase* m_pBase;
    QString m_sProjectPath;
    bool m_bSceneModified = false;
    std::vector<std::unique_ptr<CBaseObject>> m_objects;
    QHash<QString, CBaseObject*> m_byName;
};

} // namespace Kelm
