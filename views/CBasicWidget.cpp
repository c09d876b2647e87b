#include "views/CBasicWidget.h"

#include "common/AppGlobals.h"
#include "common/FileFormats.h"
#include "common/IMainWindow.h"
#include "engine_client/CKelmClient.h"

#include <QDropEvent>
#include <QPainter>
#include <QTimer>

CBasicWidget::CBasicWidget(QWidget* pParent, IMainWindow* pMainWindow)
    : QWidget(pParent)
    , m_pMainWindow(pMainWindow)
    , m_wait(this, QStringLiteral(":/res/umbrix/Images/WaitInfo/"))
{
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    connect(m_wait.waitTimer(), &QTimer::timeout, this, &CBasicWidget::onChangeWaitIcon);
    connect(m_wait.saveTimer(), &QTimer::timeout, this, &CBasicWidget::onSaveWaitIcon);
    if (g_kelmClient) {
        connect(g_kelmClient, &Kelm::CKelmClient::pipelineInfo, this, &CBasicWidget::onWaitInfo);
        connect(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview, this, &CBasicWidget::onUpdateImage);
    }
}

CBasicWidget::~CBasicWidget() = default;

double CBasicWidget::fitScale()
{
    const double dScale = m_view.fitScale();
    if (m_pMainWindow)
        m_pMainWindow->setZoomSliderValue(dScale);
    return dScale;
}

void CBasicWidget::setScale(double dScale)
{
    m_view.setScaleCentred(dScale);
    update();
}

void CBasicWidget::zoomToFit()
{
    setScale(fitScale());
}

void CBasicWidget::setImage(const QImage& img)
{
    m_image = img.copy();
    m_view.setPictureSize(m_image.size());
    setScale(fitScale());
}

void CBasicWidget::updatePannable()
{
    m_bPannable = m_view.isPannable();
}

void CBasicWidget::updateOffsetFromCenter()
{
    m_view.updateOriginFromCentre();
}

void CBasicWidget::startWaiting()
{
    m_wait.startWaiting();
}

void CBasicWidget::stopWaiting()
{
    m_wait.stopWaiting();
    update();
}

void CBasicWidget::startSaveWaiting()
{
    m_wait.startSaving();
}

void CBasicWidget::stopSaveWaiting()
{
    m_wait.stopSaving();
    update();
}

bool CBasicWidget::isWaiting() const
{
    return m_wait.isWaiting();
}

bool CBasicWidget::isSaveWaiting() const
{
    return m_wait.isSaving();
}

void CBasicWidget::resetEffects()
{
    update();
}

void CBasicWidget::onWaitInfo(int iCmdId, int icode, QString sMsg)
{
    Q_UNUSED(iCmdId);
    Q_UNUSED(sMsg);
    m_iWaitCode = icode;
}

void CBasicWidget::onUpdateImage(int iCmdId, const QImage& img)
{
    Q_UNUSED(iCmdId);
    // A preview of another size is a new picture: fit it rather than show a corner of it.
    if (m_bRefit || img.size() != m_image.size()) {
        setImage(img);
        m_bRefit = false;
    } else {
        m_image = img.copy();
    }
    m_wait.stopWaiting();
    update();
}

void CBasicWidget::onChangeWaitIcon()
{
    m_wait.advance();
    update();
}

void CBasicWidget::onSaveWaitIcon()
{
    onChangeWaitIcon();
}

void CBasicWidget::drawWaitScreen(QPainter& painter, const QString& sText, int iPointSize)
{
    QFont font(QStringLiteral("Arial"), iPointSize, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    m_wait.draw(painter, m_view.viewSize(), sText, font);
}

void CBasicWidget::paintEvent(QPaintEvent* pEvent)
{
    if (!isVisible()) {
        QWidget::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect view(QPoint(0, 0), m_view.viewSize());
    painter.setClipRect(view);
    painter.fillRect(view, QColor(52, 52, 52));
    if (!m_image.isNull()) {
        painter.save();
        painter.setTransform(m_view.pictureToView(), true);
        painter.drawImage(0, 0, m_image);
        painter.restore();
    }
    if (m_wait.isWaiting()) {
        const QString sText = WaitOverlay::text(m_iWaitCode);
        if (!sText.isEmpty())
            drawWaitScreen(painter, sText, 13);
    } else if (m_wait.isSaving()) {
        drawWaitScreen(painter, WaitOverlay::text(WaitOverlay::WaitSaveAndRendering), 15);
    }
}

void CBasicWidget::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    m_view.setViewSize(size());
    setScale(fitScale());
}

void CBasicWidget::mousePressEvent(QMouseEvent* pEvent)
{
    m_iDragX = m_iDragY = 0;
    m_pressPos = pEvent->position().toPoint();
    m_bPressed = true;
}

void CBasicWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bPressed)
        return;
    const QPoint delta = pEvent->position().toPoint() - m_pressPos;
    m_iDragX = delta.x();
    m_iDragY = delta.y();
    updatePannable();
    update();
}

void CBasicWidget::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (m_bPannable && m_bPressed)
        m_view.moveBy(QPoint(m_iDragX, m_iDragY));
    m_iDragX = m_iDragY = 0;
    m_bPressed = false;
    m_pressPos = pEvent->position().toPoint();
    if (isEnabled())
        setCursor(Qt::OpenHandCursor);
    update();
}

void CBasicWidget::enterEvent(QEnterEvent* pEvent)
{
    QWidget::enterEvent(pEvent);
    if (isEnabled())
        setCursor(Qt::OpenHandCursor);
}

void CBasicWidget::leaveEvent(QEvent* pEvent)
{
    QWidget::leaveEvent(pEvent);
    if (isEnabled())
        setCursor(Qt::ArrowCursor);
    update();
}

void CBasicWidget::dragEnterEvent(QDragEnterEvent* pEvent)
{
    pEvent->acceptProposedAction();
}

void CBasicWidget::dragMoveEvent(QDragMoveEvent* pEvent)
{
    pEvent->acceptProposedAction();
}

void CBasicWidget::dragLeaveEvent(QDragLeaveEvent* pEvent)
{
    pEvent->accept();
}

void CBasicWidget::dropEvent(QDropEvent* pEvent)
{
    const QStringList paths = FileFormats::takeDrop(pEvent);
    if (!paths.isEmpty())
        emit dropData(paths);
}
