#include "mainwindow/Frameless.h"

#include <QBitmap>
#include <QGuiApplication>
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

void resyncPosition(QWidget* pWindow)
{
    QWindow* pHandle = pWindow->windowHandle();
    if (pHandle && pHandle->position() != pWindow->geometry().topLeft())
        pHandle->setPosition(pWindow->geometry().topLeft());
}

bool CDrag::press(QWidget* pWindow, const QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || pEvent->modifiers() != Qt::NoModifier)
        return false;
    m_origin = pEvent->position().toPoint();
    m_bDragging = true;
    // Only Wayland compositors ignore a window's own move; there the drag is handed to them.
    // Elsewhere the window follows the pointer itself: an X11 window manager starts its move
    // from where Qt believes a frameless window is, which is not always where it is.
    QWindow* pHandle = pWindow->window()->windowHandle();
    const bool bCompositorMoves = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    m_bSystemMove = bCompositorMoves && pHandle && pHandle->startSystemMove();
    return true;
}

void CDrag::move(QWidget* pWindow, const QMouseEvent* pEvent)
{
    if (m_bDragging && !m_bSystemMove)
        pWindow->move(pEvent->globalPosition().toPoint() - m_origin);
}

} // namespace Frameless
