#pragma once
// Stand-ins for the fast-adjust mode: a recorder in place of the engine's shift pipeline, and
// a main window whose tilt-shift forwarders reach a real view and read a real panel, as the
// program's main window does, while every call is logged in order.

#include "tests/common/DropEvents.h"
#include "tests/selective_colour/ScFakes.h"
#include "views/CBasicWidget.h"
#include "views/CFastAdjustWidget.h"
#include "views/ShiftPipeline.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

class FakeShiftPipeline : public IShiftPipeline
{
public:
    struct SCommand
    {
        int pid;
        int iValue;
        QVector<int> values;
        int iCmdId;
        bool bSkipIfBusy;
    };

    FakeShiftPipeline() { useShiftPipeline(this); }
    ~FakeShiftPipeline() override { useShiftPipeline(nullptr); }

    bool setShiftPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy) override
    {
        commands.append({pid, iValue, {}, iCmdId, bSkipIfBusy});
        return true;
    }
    bool setShiftPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy) override
    {
        commands.append({pid, -1, values, iCmdId, bSkipIfBusy});
        return true;
    }

    // The tilt-shift commands only, in order.
    QVector<SCommand> shifts() const
    {
        QVector<SCommand> out;
        for (const SCommand& c : commands)
            if (c.pid == PID_SHIFT)
                out.append(c);
        return out;
    }
    QVector<int> lastShift() const
    {
        const QVector<SCommand> s = shifts();
        return s.isEmpty() ? QVector<int>() : s.last().values;
    }
    SCommand last() const { return commands.last(); }

    QVector<SCommand> commands;
};

class FastAdjustMainWindow : public FakeMainWindow
{
public:
    void showCircleTiltShift(bool bOn) override
    {
        log << QStringLiteral("showCircleTiltShift(%1) at strength %2").arg(bOn).arg(tiltShiftStrength());
        if (pView)
            pView->showCircleTiltShift(bOn);
    }
    void showLineTiltShift(bool bOn) override
    {
        log << QStringLiteral("showLineTiltShift(%1)").arg(bOn);
        if (pView)
            pView->showLineTiltShift(bOn);
    }
    void setTiltShiftStrength(int iStrength) override
    {
        log << QStringLiteral("setTiltShiftStrength(%1)").arg(iStrength);
        if (pView)
            pView->setTiltShiftStrength(iStrength);
    }
    void setTiltShiftAngle(int iAngle) override
    {
        log << QStringLiteral("setTiltShiftAngle(%1)").arg(iAngle);
        if (pView)
            pView->setTiltShiftAngle(iAngle);
    }
    void setShiftStyle(int iStyle) override
    {
        log << QStringLiteral("setShiftStyle(%1)").arg(iStyle);
        if (pView)
            pView->setShiftStyle(iStyle);
    }
    void hideTiltShift() override
    {
        log << QStringLiteral("hideTiltShift");
        if (pView)
            pView->resetEffects();
    }
    int tiltShiftStrength() const override { return pPanel ? pPanel->tiltShiftStrength() : strength; }
    void resetTiltShiftButtons() override
    {
        log << QStringLiteral("resetTiltShiftButtons");
        if (pPanel)
            pPanel->uncheckTiltShiftButtons();
    }
    void showBasicView(bool bShow) override { log << QStringLiteral("showBasicView(%1)").arg(bShow); }
    ECanvasReload confirmCanvasReload() override
    {
        log << QStringLiteral("confirmCanvasReload");
        return reloadAnswer;
    }

    CBasicWidget* pView = nullptr;
    CFastAdjustWidget* pPanel = nullptr;
    int strength = 50;
    ECanvasReload reloadAnswer = ECanvasReload::Now;
    QStringList log;
};

// Sends a mouse event the way the window system does, buttons held included.
inline void sendMouse(QWidget* pWidget, QEvent::Type type, const QPointF& pos,
                      Qt::MouseButtons buttons = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, pWidget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

// A press, moves to each point with the button held, and a release at the last one.
inline void drag(QWidget* pWidget, const QPointF& from, const QList<QPointF>& to)
{
    sendMouse(pWidget, QEvent::MouseButtonPress, from);
    for (const QPointF& p : to)
        sendMouse(pWidget, QEvent::MouseMove, p);
    sendMouse(pWidget, QEvent::MouseButtonRelease, to.isEmpty() ? from : to.last(), Qt::NoButton);
}

// A plain picture of the given size.
inline QImage previewOf(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(90, 120, 150));
    return image;
}

