#pragma once

#include <QObject>
#include <QString>

namespace Kelm {

class CBase;
class CDummyShellSystem;
class CObjectManager;

// The one hub between the user interface and the engine. It owns an engine instance of
// its own whose image entities are the shared store of the pictures being edited.
class CKelmClient : public QObject
{
    Q_OBJECT
public:
    explicit CKelmClient(QObject* pParent = nullptr);
    ~CKelmClient() override;

    // The client's own engine instance.
    CBase* getKelmBase() const { return m_pBase; }

    void reset(int iCmdId, const QString& sMode, int iUnused);

signals:
    void resetOK(int iCmdId);

private:
    CBase* m_pBase = nullptr;
    CDummyShellSystem* m_pShell = nullptr;
    CObjectManager* m_pManager = nullptr;
};

} // namespace Kelm
