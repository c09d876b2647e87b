#pragma once

#include "mainwindow/ui_CAboutApplicationDlg.h"

#include <QDialog>

// The about box: the logo, the product name and the version.
class CAboutApplicationDlg : public QDialog, public Ui::AboutApplication
{
    Q_OBJECT
public:
    explicit CAboutApplicationDlg(QWidget* pParent = nullptr);
};
