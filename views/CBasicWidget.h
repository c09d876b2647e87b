#pragma once

#include "common/ViewGeometry.h"
#include "common/WaitOverlay.h"

#include <QImage>
#include <QSize>
#include <QStringList>
#include <QWidget>

class IMainWindow;

// The picture view of the fast-adjust mode: the latest render of the shift pipeline,
// fitted, zoomed and panned, with the wait animation while engine work is pending and the
// save animation while a save runs. Picture files dropped on it are handed to the main
// window. (The tilt-shift overlays are not part of this view yet.)
class CBasicWidget : public QWidget
{
    Q_OBJECT
public:
    CBasicWidget(QWidget* pParent, IMainWindow* pMainWindow);
    ~CBasicWidget() override;

    // Zoom that fits the picture into the view (1.0 when it fits already); also shown on
    // the main window's zoom slider.
    double fitScale();
    void setScale(double dScale);
    void zoomToFit();
    void setImage(const QImage& img);
    void updatePannable();
    void updateOffsetFromCenter();

    void startWaiting();
    void stopWaiting();
    void startSaveWaiting();
    void stopSaveWaiting();
    bool isWaiting() const;
    bool isSaveWaiting() const;

    // Takes the overlays off; nothing is sent to the engine.
    void resetEffects();
    // The angle last sent to the shift pipeline; the open flows set it back without a repaint.
    int rotation() const { return m_iRotation; }
    void setRotationAngle(int iAngle) { m_iRotation = iAngle; }

    QImage image() const { return m_image; }
    QSize viewSize() const { return m_view.viewSize(); }
    double scale() const { return m_view.scale(); }
    int waitMessageCode() const { return m_iWaitCode; }

signals:
    // The paths of the accepted picture files of a drop.
    void dropData(QStringList urlList);

public slots:
    void onWaitInfo(int iCmdId, int icode, QString sMsg);
    void onUpdateImage(int iCmdId, const QImage& img);
    void onChangeWaitIcon();
    void onSaveWaitIcon();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void drawWaitScreen(QPainter& painter, const QString& sText, int iPointSize);

    IMainWindow* m_pMainWindow;
    QImage m_image;
    // The wait and save animations (frames, bar, timers).
    WaitOverlay m_wait;
    // Size, zoom, centre point and origin of the shown picture.
    ViewGeometry m_view;
    bool m_bRefit = false;
    // No wait screen until the engine names what it is doing.
    int m_iWaitCode = -1;
    int m_iDragX = 0;
    int m_iDragY = 0;
    QPoint m_pressPos;
    bool m_bPressed = false;
    bool m_bPannable = true;
    int m_iRotation = 0;
};
