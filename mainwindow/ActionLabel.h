#pragma once

#include <QImage>
#include <QLabel>
#include <QSet>
#include <QSize>
#include <QString>

class QDrag;

// A picture tile of the bottom strip: its thumbnail on a tile background that follows the
// pointer and the pressed state. The window keeps the picture's path in the property
// "src_path" and the tile's strip position in "src_positionNumbers".
class ActionLabel : public QLabel
{
    Q_OBJECT
public:
    ActionLabel(QWidget* pParent, QObject* pOwner, const QString& sToolTip, const QString& sText);

    // Keeps the picture and a copy of at most 50 x 50 to draw; repaints.
    void setImage(const QImage& img, bool bLoaded);
    QImage image() const { return m_image; }
    QImage thumbnail() const { return m_thumbnail; }
    bool isLoaded() const { return m_bLoaded; }
    // false draws the tile pressed.
    void setNormalState(bool bNormal);
    bool isNormalState() const { return m_bNormal; }
    bool isHover() const { return m_bHover; }
    void setChecked(bool bChecked) { m_bChecked = bChecked; }
    bool isChecked() const { return m_bChecked; }
    void setExtraText(const QString& sText) { m_sExtraText = sText; }
    QString text() const { return m_sText; }
    QObject* owner() const { return m_pOwner; }
    void setScrollOffset(int iOffset) { m_iScrollOffset = iOffset; }
    int scrollOffset() const { return m_iScrollOffset; }
    // What a drag of selected tiles would carry: the selection and its size in the tile, the
    // render view's size for the whole process. Nothing starts such a drag yet.
    void setDragInfo(const QSet<ActionLabel*>& selection, int iCount, int iViewWidth, int iViewHeight);
    QSet<ActionLabel*> dragSelection() const { return m_dragSelection; }
    int dragCount() const { return m_iDragCount; }
    static QSize dragViewSize();

signals:
    void doubleClicked();
    void pressClicked();
    void controlClicked();
    void shiftClicked();
    void rightClicked();
    void allPress();
    void triggeredAlignment();
    void dragImage(QDrag* pDrag);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QImage m_thumbnail;
    QImage m_image;
    QImage m_normalBack;
    QImage m_hoverBack;
    QImage m_pressBack;
    QImage m_checkMark;
    QString m_sToolTip;
    QString m_sText;
    QString m_sExtraText;
    bool m_bNormal = true;
    bool m_bHover = false;
    bool m_bChecked = false;
    bool m_bLoaded = false;
    QObject* m_pOwner;
    int m_iScrollOffset = 0;
    int m_iDragCount = 0;
    QSet<ActionLabel*> m_dragSelection;
};
