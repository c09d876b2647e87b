#include "CMainWindow.h"

#include <QApplication>
#include <QLabel>

CMainWindow::CMainWindow(Kelm::CBase* pBase, const QString& sUnused, QWidget* pParent)
    : QMainWindow(pParent)
    , Kelm::CKelmElement(pBase)
{
    Q_UNUSED(sUnused);
    setWindowTitle(tr("fennic"));
    setMinimumSize(1024, 700);
    m_pLabel = new QLabel(tr("No picture is open."), this);
    m_pLabel->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_pLabel);
}

CMainWindow::~CMainWindow() = default;

void CMainWindow::installAppEventFilter(QApplication* pApp)
{
    pApp->installEventFilter(this);
}

void CMainWindow::openImagePath(const QString& sPath)
{
    m_pLabel->setText(sPath);
}
