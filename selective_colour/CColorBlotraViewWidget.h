#pragma once
// The selective-colour canvas: the working picture as a stack of layers of one size (a grey
// layer whose transparency lets the colour or red-channel layer show through), shown zoomed
// and panned; brushes that paint colour or grey back; the stroke history and automatic
// selection; and the exchange with the colour-layer and grey-layer pipelines.

#include "common/ViewGeometry.h"
#include "common/WaitOverlay.h"
#include "selective_colour/StrokeHistory.h"

#include <memory>

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QVector>
#include <QWidget>

#include <opencv2/core.hpp>

class CLatestImageWriter;
class IMainWindow;
class QAction;
class QMovie;
class QTimer;
class QUndoStack;

namespace Ui {
class ColorBlotraViewWidget;
}

class CColorBlotraViewWidget : public QWidget
{
    Q_OBJECT
public:
    // The tools, in the numbering the panel's brush group uses.
    enum EBrushType { BRUSH_COLOR = 0, BRUSH_GRAY = 1, BRUSH_PAN = 2 };

    CColorBlotraViewWidget(QWidget* parent, IMainWindow* pMainWindow);
    ~CColorBlotraViewWidget() override;

    // Starts the canvas on the engine's current source picture; false when there is none,
    // which leaves the canvas blank until the next good load.
    bool loadImage();
    void applyEffect(int iEffect, int iFrame);
    // 90 turns the picture counter-clockwise on screen, -90 clockwise.
    void rotate(int iAngle);

    double fitScale();
    void setScale(double dScale);
    void zoomFit();
    void centerImage();
    void updateOffset();

    void startSaveWaitIcon();
    void stopSaveWaitIcon();

    // The save mask picture (its alpha is where grey shows) and the colour-on-top copy.
    QImage getGrayLayer() const { return m_grayLayer.copy(); }
    QImage getColorOnTopLayer() const { return m_colorOnTopColor.copy(); }
    // The sum of every rotate() argument since the last load, never wrapped.
    int getRotation() const { return m_iRotation; }
    bool isColorOnTop() const { return m_bColorOnTop; }
    QImage getDisplayImage() const { return m_displayImage; }
    QSize getViewSize() const { return m_view.viewSize(); }
    double getScale() const { return m_view.scale(); }

    void setShowRed(bool b);
    bool isShowRed() const { return m_bShowRed; }
    void setShiftStyle(int iStyle);
    void setApertureStrength(int id);
    void showBottomWidget(bool b);
    void setColorOnTop(bool b);
    void clear();
    void updateGrayLayer();

    // Brush (diameter, softness 0..200, opacity 0..255) and tool.
    void setBrush(int iDiameter, int iSoftness, int iOpacity);
    void setBrushType(int iType);
    void setBrushPreview(bool bShow);
    // Rasterises and stamps one segment in picture coordinates, then recomposes what changed.
    void paintStroke(int iDiameter, const QPoint& from, const QPoint& to);
    QImage grayPatchAt(int x, int y) const;
    // The tool as setBrushType numbers it, -1 for none.
    int brushType() const { return m_bColorBrush ? BRUSH_COLOR : m_bGrayBrush ? BRUSH_GRAY : m_bPan ? BRUSH_PAN : -1; }
    bool isBrushPreview() const { return m_bBrushPreview; }
    QPixmap brushCursor() const { return m_brushCursor; }
    QImage eraseStamp() const { return m_eraseStamp; }
    QImage discStamp() const { return m_discStamp; }

    // History and automatic selection.
    void undo();
    void redo();
    void applyAuto();
    // Runs the graph cut on copies reduced to at most 1024 on the long side and turns its
    // answer into the seed mask and the grey layer's transparency; pMask gets the mapped-back
    // selection values.
    void autoSegment(const cv::Mat& pColor, cv::Mat& pMask);
    // The size the graph cut works on: at most 1024 on the long side, aspect kept (truncating).
    static QSize graphCutSize(const QSize& picture);
    const CStrokeHistory& history() const { return m_history; }
    QAction* createUndoAction(QObject* pParent) const;
    QAction* createRedoAction(QObject* pParent) const;
    void setImageForUndo(const QImage& image);
    void setImageForRedo(const QImage& image);

    // Wait messages of the effect renders.
    void showWaitInfo(int iType);
    void hideWaitInfo();
    void startWaitIcon();
    void stopWaitIcon();
    bool isWaitInfoShown() const;

    // The layers, for the save flow and for tests.
    QImage colorLayer() const { return m_colorLayer; }
    QImage redLayer() const { return m_redLayer; }
    QImage colorBase() const { return m_colorBase; }
    QImage grayBase() const { return m_grayBase; }
    QImage redBase() const { return m_redBase; }
    QImage graySource() const { return m_graySource; }
    QImage seedMask() const { return m_seedMask; }
    QPoint imageTopLeft() const { return m_view.origin(); }
    QPointF imageCenter() const { return m_view.centre(); }
    int waitIconIndex() const { return m_wait.frameIndex(); }
    bool isSaveAnimationRunning() const;
    // Widget position -> picture point.
    QPoint mapToImage(const QPoint& widgetPos) const;
    // Waits until the latest colour render is on disk as "img.png" in the writable folder.
    void waitForRenderFile();

signals:
    void resetForClear();

public slots:
    void onUpdateApetureOrgImg(int iCmdId, QImage& img);
    void onUpdateApetureBlurImg(int iCmdId, QImage& img);
    void onChangeWaitIcon();
    void onSaveWaitIcon();
    void onWaitInfo(int iCmdId, int icode, QString sMsg);
    void onSetBlotraImage();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void initLayers();
    void blankCanvas();
    // Composites the display picture inside rect (picture coordinates; null = all of it)
    // and schedules a repaint of just that part of the view.
    void composeDisplay(const QRect& rect = QRect());
    void commitHistory();
    void restoreEntry(int i);
    void sendOrgImage(const QImage& image);
    void sendBlurImage(const QImage& image);
    // The view rectangle the given picture rectangle lands on, with a margin for smoothing.
    QRect viewRectOf(const QRect& imageRect) const;
    // Rebuilds the zoomed brush cursor when diameter or zoom changed; true when it did.
    bool updateBrushCursor();
    bool acceptRender(const QImage& img, const char* sWhich) const;

    std::unique_ptr<Ui::ColorBlotraViewWidget> m_pUi;
    IMainWindow* m_pMainWindow;

    // Size, zoom, centre point, origin and pan of the display picture in the view.
    ViewGeometry m_view;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    bool m_bPressed = false;

    bool m_bColorBrush = false;
    bool m_bGrayBrush = false;
    bool m_bPan = false;
    bool m_bShowRed = false;
    bool m_bColorOnTop = false;
    bool m_bBrushPreview = false;
    int m_iDiameter = 70;
    int m_iSoftness = 200;
    int m_iOpacity = 255;
    bool m_bRecompose = true;
    int m_iEffectId = 0;
    int m_iFrameId = 0;
    bool m_bSecondPassPending = false;
    int m_iRotation = 0;

    // The save animation and the wait-icon animation (frames, bar, their two timers).
    WaitOverlay m_wait;
    QPixmap m_brushBackground;
    QTimer* m_pSetImageTimer;
    QMovie* m_pWaitMovie;

    // Every colour render goes to "img.png" in the user's writable data folder.
    std::unique_ptr<CLatestImageWriter> m_pRenderFile;
    CStrokeHistory m_history;
    QUndoStack* m_pUndoStack;
    int m_iLastProgressCode = 0;
    QString m_sLastProgress;

    QImage m_colorLayer;
    QImage m_grayLayer;
    QImage m_redLayer;
    QImage m_colorBase;
    QImage m_grayBase;
    QImage m_redBase;
    QImage m_graySource;
    QImage m_seedMask;
    QImage m_displayImage;
    QImage m_colorOnTopRed;
    QImage m_colorOnTopColor;
    QImage m_colorOnTopGray;
    QImage m_colorOnTopColorSource;
    QImage m_colorOnTopRedSource;

    QPixmap m_brushCursor;
    QImage m_eraseStamp;
    QImage m_discStamp;
    // The brush cursor at the current zoom, rebuilt only when the diameter or zoom changes.
    QCursor m_scaledCursor;
    int m_iScaledCursorSide = -1;
};
