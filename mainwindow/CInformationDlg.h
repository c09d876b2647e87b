#pragma once

#include "mainwindow/Frameless.h"
#include "mainwindow/ui_CInformationDlg.h"

#include <QDialog>
#include <QString>

// The skinned message box: a frameless dialog in the outline of its background picture,
// with an attention sign, one message and up to three picture buttons. Callers make one
// on the stack per message and show it with exec().
class CInformationDlg : public QDialog, public Ui_InfomationDialog
{
    Q_OBJECT
public:
    // The kind of message; the look is the same for every kind.
    enum EDialogType { DialogSuccess = 0, DialogFailure = 1, DialogRefusal = 2, DialogShutdown = 3 };

    CInformationDlg(QWidget* pParent, const QString& sMsg, int iMode);

    // iType: an EDialogType.
    void setDialogType(int iType);

    void hideButton1() { infoDlgButton1->hide(); }
    void showButton1() { infoDlgButton1->show(); }
    void hideButton2() { infoDlgButton2->hide(); }
    void showButton2() { infoDlgButton2->show(); }
    void hideButton3() { infoDlgButton3->hide(); }
    void showButton3() { infoDlgButton3->show(); }
    void setButton1Text(const QString& sText) { infoDlgButton1->setText(sText); }
    void setButton2Text(const QString& sText) { infoDlgButton2->setText(sText); }
    void setButton3Text(const QString& sText) { infoDlgButton3->setText(sText); }
    QString button1Text() const { return infoDlgButton1->text(); }
    QString button2Text() const { return infoDlgButton2->text(); }
    QString button3Text() const { return infoDlgButton3->text(); }
    void resetQssType();
    void setMessage(const QString& sMsg) { informationLabel->setText(sMsg); }
    bool isAccepted() const { return m_bAccepted; }
    void setMode(int iMode) { m_iMode = iMode; }
    int mode() const { return m_iMode; }
    bool isDragging() const { return m_drag.isDragging(); }

signals:
    void continueSelectPhotos_BtnClicked();
    void cancelSelectPhotos_BtnClicked();

public slots:
    void onOkButtonClicked();
    void onNoBtn2Clicked();
    void onInfoDlgBtn3Clicked();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;

private:
    bool m_bAccepted = false;
    int m_iMode = -1;
    Frameless::CDrag m_drag;
};
