#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QVector>
#include <QWidget>

class IMainWindow;
class QTimer;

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
    QSize viewSize() const { return m_viewSize; }
    double scale() const { return m_dScale; }
    int waitMessageCode() const { return m_iWaitCode; }
    // The text under the wait animation for a wait-message code; empty when the code has none.
    static QString waitText(int iCode);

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
    void placeImage();
    void drawWaitScreen(QPainter& painter, const QString& sText, int iPointSize);

    IMainWindow* m_pMainWindow;
    QImage m_image;
    int m_iWaitIndex = 0;
    QVector<QImage> m_waitFrames;
    QImage m_progressBar;
    QTimer* m_pWaitTimer = nullptr;
    QTimer* m_pSaveTimer = nullptr;
    QSize m_viewSize;
    bool m_bRefit = false;
    // No wait screen until the engine names what it is doing.
    int m_iWaitCode = -1;
    double m_dScale = 1.0;
    QPointF m_center;
    int m_iLeft = 0;
    int m_iTop = 0;
    int m_iDragX = 0;
    int m_iDragY = 0;
    QPoint m_pressPos;
    bool m_bPressed = false;
    bool m_bPannable = true;
    int m_iRotation = 0;
};
