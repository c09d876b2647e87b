#pragma once

#include "views/ui_CCompareSrcWidget.h"

#include <QImage>
#include <QRect>
#include <QWidget>

// The before/after view: the unedited picture on the left beside the current result on
// the right, each fitted into its half and drawn against the middle, with the "Before" and
// "After" captions on their bottom edges. It only paints.
class CCompareSrcWidget : public QWidget, public Ui_CompareSrc
{
    Q_OBJECT
public:
    explicit CCompareSrcWidget(QWidget* pParent);

    void setCompareImages(const QImage& before, const QImage& after);
    QImage beforeImage() const { return m_before; }
    QImage afterImage() const { return m_after; }
    QRect leftRect() const { return m_leftRect; }
    QRect rightRect() const { return m_rightRect; }
    // Where the pictures were drawn last (view coordinates).
    QRect beforeTarget() const { return m_beforeTarget; }
    QRect afterTarget() const { return m_afterTarget; }
    int compareMode() const { return m_iMode; }

    // The two touching halves of a view: 21 pixels of margin on the left, about 19 on the
    // right; empty halves for a view narrower than the margins.
    static void halvesOf(const QSize& view, QRect* pLeft, QRect* pRight);
    // A picture of this size fitted into its half (never enlarged), flush against the middle
    // 3 pixels from it and centred vertically.
    static QRect beforeTargetIn(const QRect& left, const QSize& picture);
    static QRect afterTargetIn(const QRect& right, const QSize& picture);

public slots:
    void onUpdateCompareImage();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;

private:
    // The caption of each half follows its picture; a half without a picture shows none.
    void placeCaptions();

    QImage m_before;
    QImage m_after;
    QSize m_viewSize;
    QRect m_leftRect;
    QRect m_rightRect;
    // Only the side-by-side mode is reached.
    int m_iMode = 1;
    QRect m_beforeTarget;
    QRect m_afterTarget;
};
