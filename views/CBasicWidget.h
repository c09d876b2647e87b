#pragma once

#include "common/ViewGeometry.h"
#include "common/WaitOverlay.h"
#include "views/CTiltShiftOverlays.h"

#include <QCursor>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QVector>
#include <QWidget>

class IMainWindow;

// The picture view of the fast-adjust mode: the latest render of the shift pipeline,
// fitted, zoomed and panned, with the wait animation while engine work is pending and the
// save animation while a save runs, and the circle and line tilt-shift overlays whose
// geometry becomes the shift pipeline's parameters. Picture files dropped on it are handed
// to the main window.
class CBasicWidget : public QWidget, private ITiltShiftView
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

    // Turns the preview: the overlays come off (their blur with them) and the next preview,
    // rendered at the new angle, is fitted.
    void setRotation(int iAngle);
    // Takes the overlays off and their blur out of the preview.
    void resetEffects();
    // A new picture is being imported: it comes unturned and without tilt-shift, so the view's
    // angle goes back to 0 and its overlays come off (nothing is sent: the new pipeline starts
    // so), and its first preview is fitted.
    void newPicture();
    // The angle last sent to the shift pipeline.
    int rotation() const override { return m_iRotation; }
    void setRotationAngle(int iAngle) { m_iRotation = iAngle; }

    // Slots 40 to 51 of a parameter block from the kept shift vector, 52 the blur style.
    void getSaveParams(int* pBlock) const;

    // The overlays (forwarded by the main window from the fast-adjust panel).
    void showCircleTiltShift(bool bOn);
    void showLineTiltShift(bool bOn);
    void setTiltShiftStrength(int iStrength);
    void setShiftStyle(int iStyle);
    void setTiltShiftAngle(int iAngle);
    void clearEffectParams();
    const CTiltShiftOverlays& overlays() const { return m_overlays; }

    QImage image() const { return m_image; }
    QSize viewSize() const { return m_view.viewSize(); }
    double scale() const { return m_view.scale(); }
    QPoint imageOrigin() const { return m_view.origin(); }
    QPointF imageCenter() const { return m_view.centre(); }
    QSize overlayFrame() const override { return m_frame; }
    int waitMessageCode() const { return m_iWaitCode; }

signals:
    // The paths of the accepted picture files of a drop.
    void dropData(QStringList urlList);
    // Declared for the colour picker of a later view; never emitted here.
    void colorOfPoint(QRgb rgb);
    void transMsg(int temp, int tint);

public slots:
    void onWaitInfo(int iCmdId, int icode, QString sMsg);
    void onUpdateImage(int iCmdId, const QImage& img);
    void onChangeWaitIcon();
    void onSaveWaitIcon();
    void timerLoop();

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
    // ITiltShiftView
    QPointF pictureOrigin() const override { return QPointF(m_view.origin()); }
    double zoom() const override { return m_view.scale(); }
    void startOverlayWait() override;
    void repaintView() override { update(); }

    void drawWaitScreen(QPainter& painter, const QString& sText, int iPointSize);
    // The scaled picture's rectangle in the view; bStrict leaves its edges out.
    bool onPicture(const QPointF& viewPos, bool bStrict) const;
    void applyCursor(const TiltShift::SCursor& cursor);

    IMainWindow* m_pMainWindow;
    QImage m_image;
    // The wait and save animations (frames, bar, timers).
    WaitOverlay m_wait;
    // Size, zoom, centre point and origin of the shown picture.
    ViewGeometry m_view;
    bool m_bRefit = false;
    // No wait screen until the engine names what it is doing.
    int m_iWaitCode = -1;
    // The overlays' frame: the shown preview's size.
    QSize m_frame;
    int m_iDragX = 0;
    int m_iDragY = 0;
    QPoint m_pressPos;
    bool m_bPressed = false;
    bool m_bPannable = true;
    int m_iRotation = 0;
    CTiltShiftOverlays m_overlays;
    QVector<QCursor> m_turningCursors;
};
