/*
 * Supplies the answers of an engine that runs without a host: commands are declined, progress is
 * ignored and dialogs become log lines, while file checks go to the real file system.
 */
#include "kelm/CShellSystem.h"

#include "kelm/CBase.h"
#include "kelm/CLog.h"

#include <QFileInfo>

namespace Kelm {

CShellSystem::CShellSystem(CBase* pBase)
    : CKelmElement(pBase)
{
}

CShellSystem::~CShellSystem() = default;

bool CShellSystem::onCommand(const QString& sCommand, const QVariant& arg)
{
    Q_UNUSED(sCommand);
    Q_UNUSED(arg);
    return false;
}

bool CShellSystem::isHostAvailable()
{
    return false;
}

bool CShellSystem::fileExists(const QString& sPath)
{
    // True for a folder as well as for a file.
    return QFileInfo(sPath).exists();
}

void CShellSystem::updateLoadProgress(int iPercent)
{
    Q_UNUSED(iPercent);
}

bool CShellSystem::displayMessageDialog(const QString& sTitle, const QString& sText)
{
    if (getKelmBase())
        getKelmBase()->getLog()->logMessage(sTitle + QStringLiteral(": ") + sText, LML_NOTE, 0);
    return false;
}

} // namespace Kelm
