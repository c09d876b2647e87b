#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>

class QAction;
class QWidget;

// The window's before/after comparison: the pictures it hands the before/after view, and
// the controls it switches off while it is on. Switching off gives back exactly the
// controls it switched off itself; one that was off already stays off.
class CompareMode
{
public:
    // The picture turned counter-clockwise by iDegrees (a multiple of 90) and fitted, aspect
    // kept, into half the view's width and its full height. A null picture stays null.
    static QImage fitIntoHalf(const QImage& picture, int iDegrees, const QSize& view);

    bool isOn() const { return m_bOn; }
    // Switches off the given controls that are on and remembers them.
    void begin(const QList<QWidget*>& widgets, const QList<QAction*>& actions);
    // Switches the remembered controls on again (those still there).
    void end();

private:
    bool m_bOn = false;
    QList<QPointer<QWidget>> m_widgets;
    QList<QPointer<QAction>> m_actions;
};
