#include "mainwindow/Frameless.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

namespace Frameless {

bool shapeToPicture(QWidget* pWidget, const QString& sPicture)
{
    const QPixmap picture(sPicture);
    if (picture.isNull())
        return false;
    pWidget->resize(picture.size());
    const QBitmap mask = picture.mask();
    // A picture without an alpha channel has no mask; an empty region would hide the window.
    if (!mask.isNull())
        pWidget->setMask(mask);
    return true;
}

bool CDrag::press(QWidget* pWindow, const QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || pEvent->modifiers() != Qt::NoModifier)
        return false;
    m_origin = pEvent->position().toPoint();
    m_bDragging = true;
    QWindow* pHandle = pWindow->window()->windowHandle();
    m_bSystemMove = pHandle && pHandle->startSystemMove();
    return true;
}

void CDrag::move(QWidget* pWindow, const QMouseEvent* pEvent)
{
    if (m_bDragging && !m_bSystemMove)
        pWindow->move(pEvent->globalPosition().toPoint() - m_origin);
}

} // namespace Frameless
