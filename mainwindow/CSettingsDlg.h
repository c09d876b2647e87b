#pragma once

#include "mainwindow/Frameless.h"
#include "mainwindow/ui_CSettingsDlg.h"

#include <QDialog>

// The frameless "Preferences" dialog: save quality, precision, colour space and rendering
// intent. It shows the stored choices; the main window stores them when it is accepted.
// Dragged by its top 30 pixels.
class CSettingsDlg : public QDialog, public Ui::SettingsDialog
{
    Q_OBJECT
public:
    explicit CSettingsDlg(QWidget* pParent = nullptr);

    // Sets the four choices from the settings; a missing or unusable value shows the
    // default (index 0, for the quality "high").
    void loadSettings();
    // The full picture, rather than the preview, is chosen.
    bool isFullPrecision() const { return precisionComboBox->currentIndex() == 1; }
    bool isDragging() const { return m_drag.isDragging(); }

    // Height of the strip along the top by which the dialog is dragged.
    static constexpr int kDragStripHeight = 30;

public slots:
    void closeDlg();

protected:
    bool event(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;

private:
    Frameless::CDrag m_drag;
};
