/*
 * Shapes the save question and lets it be dragged; closeDlg() rejects it, so exec() returns 0,
 * which CMainWindow::askToSave takes as cancelled.
 */
#include "mainwindow/CIsSave.h"

#include <QMouseEvent>

CIsSave::CIsSave(QWidget* pParent)
    : QDialog(pParent, Qt::FramelessWindowHint)
{
    setupUi(this);
    Frameless::shapeToPicture(this, QStringLiteral(":/res/umbrix/Images/SaveTip/saveWindowBg.png"));
}

void CIsSave::closeDlg()
{
    reject();
}

void CIsSave::mousePressEvent(QMouseEvent* pEvent)
{
    m_drag.press(this, pEvent);
}

void CIsSave::mouseMoveEvent(QMouseEvent* pEvent)
{
    m_drag.move(this, pEvent);
}
