#pragma once

#include "mainwindow/Frameless.h"
#include "mainwindow/ui_CStartupLayout.h"

#include <QDialog>
#include <QString>

// The first window the user sees, before the main window exists: a frameless window in
// the outline of its background picture with one large button that opens a picture and
// one small button that goes on without one. Rejecting it ends the program.
class CStartupLayout : public QDialog, public Ui::StartupLayout
{
    Q_OBJECT
public:
    explicit CStartupLayout(QWidget* pParent = nullptr);
    ~CStartupLayout() override;

    // The picture (or folder) chosen to open; empty when the user went on without one.
    QString imagePath() const { return m_sImagePath; }
    bool isDragging() const { return m_drag.isDragging(); }

public slots:
    void onNewImage();
    void onOpenImages();
    void onCheckBox();
    void mouseMoveFilter();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;

private:
    Frameless::CDrag m_drag;
    QString m_sImagePath;
    bool m_bPathIsFile = false;
};
