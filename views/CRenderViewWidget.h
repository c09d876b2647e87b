#pragma once

#include <QImage>
#include <QStringList>
#include <QVector4D>
#include <QVector>
#include <QWidget>

class IMainWindow;

// A second picture view for engine-rendered viewports of the working picture. Nothing in
// the window shows it: it stays hidden at 1 x 1 pixels, and the main window's calls only
// change its stored state. Picture files dropped on it are handed to the main window.
class CRenderViewWidget : public QWidget
{
    Q_OBJECT
public:
    CRenderViewWidget(QWidget* pParent, IMainWindow* pMainWindow);

    void setImage(const QImage& img, bool bCompose);
    void centerImage();
    void setSourceImage(QObject* pSource, const QImage& thumb);
    void clearSourceObject() { m_pSourceObject = nullptr; }
    void clearImage(bool bBlank);
    void setHasFiles(bool bHasFiles) { Q_UNUSED(bHasFiles); }
    void stopColorPicker();
    void resetEffects() {}
    void setRotationAngle(int iAngle) { m_iRotation = iAngle; }
    int rotation() const { return m_iRotation; }
    // The view's tilt-shift vector (elements 0 to 11) and crop rectangle for the full-parameter
    // save. The view has no overlays or crop frame of its own yet: zeros and no crop.
    QVector<int> getEffectParams() const { return m_effectParams; }
    void cropRect(QVector4D* pRoi, bool* pCropped) const
    {
        *pRoi = QVector4D();
        *pCropped = false;
    }

    QImage image() const { return m_image; }
    QImage sourceThumbnail() const { return m_sourceThumbnail; }
    QObject* sourceObject() const { return m_pSourceObject; }
    bool isBlank() const { return m_bBlank; }
    QPoint imageTopLeft() const { return m_imageTopLeft; }

signals:
    void dropData(QStringList urlList);

protected:
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    IMainWindow* m_pMainWindow;
    QImage m_image;
    QImage m_sourceThumbnail;
    QObject* m_pSourceObject = nullptr;
    bool m_bBlank = true;
    int m_iRotation = 0;
    QPoint m_imageTopLeft;
    QPoint m_viewCenter;
    QVector<int> m_effectParams = QVector<int>(13, 0);
};
