#pragma once

#include "CKelmElement.h"

#include <QMainWindow>
#include <QString>

class QApplication;
class QLabel;

// The application's single top-level window.
class CMainWindow : public QMainWindow, public Kelm::CKelmElement
{
    Q_OBJECT
public:
    CMainWindow(Kelm::CBase* pBase, const QString& sUnused, QWidget* pParent = nullptr);
    ~CMainWindow() override;

    void installAppEventFilter(QApplication* pApp);
    void openImagePath(const QString& sPath);

private:
    QLabel* m_pLabel = nullptr;
};
