#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// The before/after view: the unedited picture on the left beside the current result on
// the right, each fitted into its half. It only paints.
class CCompareSrcWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCompareSrcWidget(QWidget* pParent);

    void setCompareImages(const QImage& before, const QImage& after);
    QImage beforeImage() const { return m_before; }
    QImage afterImage() const { return m_after; }
    QRect leftRect() const { return m_leftRect; }
    QRect rightRect() const { return m_rightRect; }

public slots:
    void onUpdateCompareImage();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;

private:
    QImage m_before;
    QImage m_after;
    QSize m_viewSize;
    QRect m_leftRect;
    QRect m_rightRect;
};
