/*
 * Stores copies of a picture and a source thumbnail with their placement and rotation, and turns
 * dropped files into the dropData signal. The setters replace the stored state, and centerImage
 * works from the picture stored last, so it has to follow setImage.
 */
#include "views/CRenderViewWidget.h"

#include "common/FileFormats.h"

#include <QDropEvent>

CRenderViewWidget::CRenderViewWidget(QWidget* pParent, IMainWindow* pMainWindow)
    : QWidget(pParent)
    , m_pMainWindow(pMainWindow)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RenderViewWidget"));
    setFixedSize(1, 1);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void CRenderViewWidget::setImage(const QImage& img, bool bCompose)
{
    Q_UNUSED(bCompose);
    // A deep copy, so the view does not depend on a buffer the caller's image may wrap.
    m_image = img.copy();
    update();
}

void CRenderViewWidget::centerImage()
{
    if (m_image.isNull())
        return;
    // A picture larger than the view gets a negative corner: 101 pixels in a width of 1 start at
    // -50.
    m_imageTopLeft = QPoint(int((width() - m_image.width()) * 0.5), int((height() - m_image.height()) * 0.5));
    m_viewCenter = QPoint(width() / 2, height() / 2);
    update();
}

void CRenderViewWidget::setSourceImage(QObject* pSource, const QImage& thumb)
{
    m_pSourceObject = pSource;
    m_sourceThumbnail = thumb.copy();
    m_iRotation = 0;
    update();
}

void CRenderViewWidget::clearImage(bool bBlank)
{
    m_image = QImage();
    m_sourceThumbnail = QImage();
    m_bBlank = bBlank;
}

void CRenderViewWidget::stopColorPicker()
{
    setCursor(Qt::OpenHandCursor);
}

void CRenderViewWidget::dragEnterEvent(QDragEnterEvent* pEvent)
{
    // Anything dragged in is accepted here; dropEvent stays silent if takeDrop yields no paths.
    pEvent->acceptProposedAction();
}

void CRenderViewWidget::dragMoveEvent(QDragMoveEvent* pEvent)
{
    pEvent->acceptProposedAction();
}

void CRenderViewWidget::dragLeaveEvent(QDragLeaveEvent* pEvent)
{
    pEvent->accept();
}

void CRenderViewWidget::dropEvent(QDropEvent* pEvent)
{
    const QStringList paths = FileFormats::takeDrop(pEvent);
    if (!paths.isEmpty())
        emit dropData(paths);
}
