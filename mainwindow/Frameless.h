#pragma once

#include <QPoint>
#include <QString>

class QMouseEvent;
class QWidget;

// Helpers of the skinned dialogs: no window frame, the outline of their background
// picture, and a drag with the left button on the background.
namespace Frameless {

// Resizes pWidget to the picture and cuts the window to the picture's opaque pixels.
// A missing picture, or one without transparency, leaves the form's size and a square
// window; false when the picture could not be loaded.
bool shapeToPicture(QWidget* pWidget, const QString& sPicture);

// Tells the window system again where the window is when its idea of the window's place
// differs from the widget's. Some window managers report a frameless window at the screen's
// corner once they have mapped it, which would open its pop-ups (combo lists) there.
void resyncPosition(QWidget* pWindow);

// A window dragged by its background. A left press without keyboard modifiers begins the
// drag; while it lasts the grabbed point stays under the pointer. On Wayland, where the
// compositor ignores a window's own move, the drag is handed to it.
class CDrag
{
public:
    // Begins a drag for a left press without modifiers; false for any other press.
    bool press(QWidget* pWindow, const QMouseEvent* pEvent);
    // Follows the pointer while dragging (mouse moves arrive only while a button is held).
    void move(QWidget* pWindow, const QMouseEvent* pEvent);
    void stop() { m_bDragging = false; }
    bool isDragging() const { return m_bDragging; }
    QPoint origin() const { return m_origin; }

private:
    QPoint m_origin;
    bool m_bDragging = false;
    bool m_bSystemMove = false;
};

} // namespace Frameless
