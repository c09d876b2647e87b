#include "mainwindow/CAboutApplicationDlg.h"

CAboutApplicationDlg::CAboutApplicationDlg(QWidget* pParent)
    : QDialog(pParent)
{
    setupUi(this);
    // The product name is not translated; the version is the one in the main window's title.
    appNam->setText(QStringLiteral("Tessaly"));
    version->setText(tr("v%1.%2.%3").arg(1).arg(0).arg(0));
}
