/*
 * Builds the message box with one visible button and closes it according to the button pressed:
 * the first accepts, the other two close it without accepting. The result stays in m_bAccepted,
 * and the mouse events go to the drag helper because the frameless window has no title bar to move
 * it by.
 */
#include "mainwindow/CInformationDlg.h"

#include <QMouseEvent>

CInformationDlg::CInformationDlg(QWidget* pParent, const QString& sMsg, int iMode)
    : QDialog(pParent, Qt::FramelessWindowHint)
    , m_iMode(iMode)
{
    setupUi(this);
    Frameless::shapeToPicture(this, QStringLiteral(":/res/umbrix/Images/SaveTip/saveSuccessBack.png"));
    // Callers that need a second or third button show it themselves.
    infoDlgButton3->hide();
    infoDlgButton2->hide();
    informationLabel->setText(sMsg);
    connect(infoDlgButton1, &QPushButton::clicked, this, &CInformationDlg::onOkButtonClicked);
    connect(infoDlgButton2, &QPushButton::clicked, this, &CInformationDlg::onNoBtn2Clicked);
    connect(infoDlgButton3, &QPushButton::clicked, this, &CInformationDlg::onInfoDlgBtn3Clicked);
}

void CInformationDlg::setDialogType(int iType)
{
    Q_UNUSED(iType);
}

void CInformationDlg::resetQssType()
{
    infoDlgButton1->setProperty("qsstype", QStringLiteral("0"));
    infoDlgButton3->setProperty("qsstype", QStringLiteral("0"));
}

void CInformationDlg::onOkButtonClicked()
{
    m_bAccepted = true;
    accept();
    // Mode 0 alone sends the signal, after accept(); the main window passes -1 and gets none.
    if (m_iMode == 0)
        emit continueSelectPhotos_BtnClicked();
}

void CInformationDlg::onNoBtn2Clicked()
{
    m_bAccepted = false;
    close();
}

void CInformationDlg::onInfoDlgBtn3Clicked()
{
    close();
}

void CInformationDlg::mousePressEvent(QMouseEvent* pEvent)
{
    m_drag.press(this, pEvent);
}

void CInformationDlg::mouseMoveEvent(QMouseEvent* pEvent)
{
    m_drag.move(this, pEvent);
}
