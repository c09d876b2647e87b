#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>

// A push button that changes its style sheet, and that of a companion ("buddy") widget,
// while the mouse is over it: the hover styles on entering, the normal styles on leaving
// unless restoring on leave is switched off. A disabled button keeps its look.
class CCustomButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CCustomButton(QWidget* pParent = nullptr);

    // The buddy is not owned; it may be deleted before the button.
    void setBuddyWidget(QWidget* pBuddy) { m_pBuddy = pBuddy; }
    QWidget* buddyWidget() const { return m_pBuddy; }
    void setBuddyHoverStyle(const QString& sStyle) { m_sBuddyHoverStyle = sStyle; }
    void setBuddyNormalStyle(const QString& sStyle) { m_sBuddyNormalStyle = sStyle; }
    void setHoverStyle(const QString& sStyle) { m_sHoverStyle = sStyle; }
    void setNormalStyle(const QString& sStyle) { m_sNormalStyle = sStyle; }
    void setRestoreOnLeave(bool bRestore) { m_bRestoreOnLeave = bRestore; }
    bool restoreOnLeave() const { return m_bRestoreOnLeave; }

    // Gives pWidget (when there is one) widgetStyle and the button buttonStyle.
    void applyStyles(QWidget* pWidget, const QString& widgetStyle, const QString& buttonStyle);

protected:
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    QPointer<QWidget> m_pBuddy;
    QString m_sBuddyHoverStyle;
    QString m_sBuddyNormalStyle;
    QString m_sHoverStyle;
    QString m_sNormalStyle;
    bool m_bRestoreOnLeave = true;
};
