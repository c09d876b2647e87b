#pragma once

#include "mainwindow/Frameless.h"
#include "mainwindow/ui_CIsSave.h"

#include <QDialog>

// The save question asked before an action that would lose unsaved changes: a frameless
// dialog in the outline of its background picture with Yes, No and Cancel picture buttons.
// The main window keeps one, connects Yes and No to its own slots (which accept it) and
// sets the question's text before every showing; Cancel and Escape reject it.
class CIsSave : public QDialog, public Ui_IsSave
{
    Q_OBJECT
public:
    explicit CIsSave(QWidget* pParent);

    bool isDragging() const { return m_drag.isDragging(); }

public slots:
    void closeDlg();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;

private:
    Frameless::CDrag m_drag;
};
