#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

// An effect or frame tile of the bottom strip: the look's picture under a frame that shows
// whether it is the chosen one. The window keeps the effect's (or frame's) id in the
// property "src_positionNumbers".
class CEffectThumnail : public QLabel
{
    Q_OBJECT
public:
    CEffectThumnail(QWidget* pParent, const QString& sSuffix, const QString& sClass, bool bFlag, int iTagType);

    // Keeps the picture and a copy fitted into 66 x 66 to draw; repaints.
    void setImage(const QImage& img);
    QImage image() const { return m_image; }
    void setSelected(bool bSelected);
    bool isSelected() const { return m_bSelected; }
    // Becomes the tile's tool tip once the pointer has entered it.
    void setToolTipText(const QString& sText) { m_sToolTip = sText; }
    QString toolTipText() const { return m_sToolTip; }

signals:
    void doubleClicked();
    void pressClicked();
    void controlClicked();
    void shiftClicked();
    void rightClicked();
    void allPress();
    void triggeredAlignment();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QImage m_image;
    QImage m_shown;
    QImage m_normalOverlay;
    QImage m_pressOverlay;
    QImage m_tag;
    QString m_sSuffix;
    QString m_sClass;
    bool m_bFlag;
    QString m_sToolTip;
    bool m_bSelected = false;
};
