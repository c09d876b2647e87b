#pragma once

#include <QScrollArea>

class QPushButton;
class QTimer;

// The bottom strip's scroller: a horizontal row with two arrow buttons laid over it. Holding
// an arrow asks the window to scroll every 100 ms; the wheel scrolls the row sideways.
class CScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit CScrollArea(QWidget* pParent);

    void setWheelFlag(bool bFlag) { m_bWheel = bFlag; }
    bool wheelFlag() const { return m_bWheel; }
    // Keeps the right arrow at the right end after a resize.
    void updateButtonPos();
    void setButtonsVisible(bool bVisible);
    void setLeftEnabled(bool bEnabled);
    void setRightEnabled(bool bEnabled);
    QPushButton* leftButton() const { return m_pLeftBtn; }
    QPushButton* rightButton() const { return m_pRightBtn; }

signals:
    void mouseWheel();
    void moveLeft();
    void moveRight();

public slots:
    void onLeftBtnClicked();
    void onRightBtnClicked();
    void moveLeftTimerLoop();
    void moveRightTimerLoop();
    void onCloseMove();

protected:
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    QPushButton* m_pLeftBtn;
    QPushButton* m_pRightBtn;
    QTimer* m_pLeftTimer;
    QTimer* m_pRightTimer;
    bool m_bWheel = false;
};
