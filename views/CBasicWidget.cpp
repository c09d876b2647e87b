#include "views/CBasicWidget.h"

#include "common/AppGlobals.h"
#include "common/IMainWindow.h"
#include "engine_client/CKelmClient.h"
#include "views/ImageFormats.h"
#include "views/ShiftPipeline.h"

#include <QDropEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

CBasicWidget::CBasicWidget(QWidget* pParent, IMainWindow* pMainWindow)
    : QWidget(pParent)
    , m_pMainWindow(pMainWindow)
    , m_overlays(*this, pMainWindow)
{
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);
    // Qt::WA_PaintOnScreen is left out: under Qt 6 it stops all painting on xcb and offscreen.
    setAttribute(Qt::WA_OpaquePaintEvent);

    for (int i = 1; i <= 12; ++i)
        m_waitFrames.append(QImage(QStringLiteral(":/res/umbrix/Images/WaitInfo/%1.png").arg(i)));
    for (int i = 1; i <= 8; ++i)
        m_turningCursors.append(QCursor(QPixmap(QStringLiteral(":/res/umbrix/Images/TiltShift/%1.png").arg(i)), 3, 3));
    m_progressBar = QImage(QStringLiteral(":/res/umbrix/Images/WaitInfo/progressBackground.png"));
    if (!m_progressBar.isNull())
        m_progressBar = m_progressBar.scaledToWidth(m_progressBar.width() + 10, Qt::FastTransformation);

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setInterval(80);
    m_pSaveTimer = new QTimer(this);
    m_pSaveTimer->setInterval(80);
    connect(m_pWaitTimer, &QTimer::timeout, this, &CBasicWidget::onChangeWaitIcon);
    connect(m_pSaveTimer, &QTimer::timeout, this, &CBasicWidget::onSaveWaitIcon);
    if (g_kelmClient) {
        connect(g_kelmClient, &Kelm::CKelmClient::pipelineInfo, this, &CBasicWidget::onWaitInfo);
        connect(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview, this, &CBasicWidget::onUpdateImage);
    }
}

CBasicWidget::~CBasicWidget()
{
    disconnect(m_pWaitTimer, nullptr, this, nullptr);
    delete m_pWaitTimer;
    m_pWaitTimer = nullptr;
}

QString CBasicWidget::waitText(int iCode)
{
    switch (iCode) {
    case 0: return tr("Save and Rendering ...");
    case 1: return tr("Loading image ...");
    case 2:
    case 3:
    case 8: return tr("Tone Mapping ...");
    case 4: return tr("Noise reducing ...");
    case 5: return tr("Enhancing image ...");
    case 6: return tr("Saving image ...");
    case 7: return tr("Please wait ...");
    case 9: return tr("Align image ...");
    case 10: return tr("Processing ...");
    default: return QString();
    }
}

double CBasicWidget::fitScale()
{
    double dScale = 1.0;
    if (!m_image.isNull() && m_viewSize.width() > 0 && m_viewSize.height() > 0
        && (m_image.width() > m_viewSize.width() || m_image.height() > m_viewSize.height())) {
        dScale = std::min(double(m_viewSize.width()) / m_image.width(), double(m_viewSize.height()) / m_image.height());
    }
    if (m_pMainWindow)
        m_pMainWindow->setZoomSliderValue(dScale);
    return dScale;
}

void CBasicWidget::placeImage()
{
    const int iW = m_image.width();
    const int iH = m_image.height();
    m_center = QPointF((m_viewSize.width() - iW) / 2 + iW / 2, (m_viewSize.height() - iH) / 2 + iH / 2);
    m_iLeft = int((m_viewSize.width() - iW * m_dScale) * 0.5);
    m_iTop = int((m_viewSize.height() - iH * m_dScale) * 0.5);
}

void CBasicWidget::setScale(double dScale)
{
    m_dScale = dScale;
    placeImage();
    update();
}

void CBasicWidget::zoomToFit()
{
    setScale(fitScale());
}

void CBasicWidget::setImage(const QImage& img)
{
    m_image = img;
    m_dScale = fitScale();
    m_frame = m_image.size();
    placeImage();
    update();
}

void CBasicWidget::updatePannable()
{
    m_bPannable = m_image.width() * m_dScale > m_viewSize.width() || m_image.height() * m_dScale > m_viewSize.height();
}

void CBasicWidget::updateOffsetFromCenter()
{
    m_iLeft = int(m_center.x() - m_image.width() * m_dScale * 0.5);
    m_iTop = int(m_center.y() - m_image.height() * m_dScale * 0.5);
}

void CBasicWidget::startWaiting()
{
    m_iWaitIndex = 0;
    m_pWaitTimer->start(80);
}

void CBasicWidget::stopWaiting()
{
    m_pWaitTimer->stop();
    update();
}

void CBasicWidget::startSaveWaiting()
{
    m_iWaitIndex = 0;
    m_pSaveTimer->start(80);
}

void CBasicWidget::stopSaveWaiting()
{
    m_pSaveTimer->stop();
    update();
}

bool CBasicWidget::isWaiting() const
{
    return m_pWaitTimer->isActive();
}

bool CBasicWidget::isSaveWaiting() const
{
    return m_pSaveTimer->isActive();
}

void CBasicWidget::startOverlayWait()
{
    m_iWaitIndex = 0;
    m_pWaitTimer->start(80);
    m_iWaitCode = 10;
}

void CBasicWidget::setRotation(int iAngle)
{
    m_bRefit = true;
    m_overlays.switchOff();
    update();
    if (m_pMainWindow)
        m_pMainWindow->resetTiltShiftButtons();
    m_iRotation = iAngle;
    shiftPipeline()->setShiftPipeline(PID_ROTATE, iAngle, -1, false);
    update();
}

void CBasicWidget::resetEffects()
{
    m_overlays.switchOff();
    update();
}

void CBasicWidget::newPicture()
{
    m_iRotation = 0;
    m_bRefit = true;
}

void CBasicWidget::getSaveParams(int* pBlock) const
{
    const QVector<int>& stored = m_overlays.storedVector();
    for (int i = 0; i <= 11; ++i)
        pBlock[SAVE_SHIFT_KIND + i] = stored.at(i);
    pBlock[SAVE_SHIFT_STYLE] = m_overlays.shiftStyle();
}

void CBasicWidget::showCircleTiltShift(bool bOn)
{
    m_overlays.showCircleTiltShift(bOn);
}

void CBasicWidget::showLineTiltShift(bool bOn)
{
    m_overlays.showLineTiltShift(bOn);
}

void CBasicWidget::setTiltShiftStrength(int iStrength)
{
    m_overlays.setTiltShiftStrength(iStrength);
}

void CBasicWidget::setShiftStyle(int iStyle)
{
    m_overlays.setShiftStyle(iStyle);
}

void CBasicWidget::setTiltShiftAngle(int iAngle)
{
    m_overlays.setTiltShiftAngle(iAngle);
}

void CBasicWidget::clearEffectParams()
{
    m_overlays.clearEffectParams();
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
    if (m_bRefit) {
        setImage(img);
        m_bRefit = false;
    } else {
        const bool bResized = img.size() != m_image.size();
        m_image = img;
        // Painting centres the picture on the centre point, so the origin that maps the
        // overlays must follow a new size too.
        if (bResized)
            updateOffsetFromCenter();
    }
    m_frame = img.size();
    m_pWaitTimer->stop();
    update();
}

void CBasicWidget::onChangeWaitIcon()
{
    m_iWaitIndex = (m_iWaitIndex + 1) % 12;
    update();
}

void CBasicWidget::onSaveWaitIcon()
{
    onChangeWaitIcon();
}

void CBasicWidget::timerLoop()
{
    if (!window()->isMinimized())
        update();
}

void CBasicWidget::drawWaitScreen(QPainter& painter, const QString& sText, int iPointSize)
{
    const int iBarW = m_progressBar.width();
    const int iBarH = m_progressBar.height();
    const int x0 = (m_viewSize.width() - iBarW) / 2;
    const int y0 = (m_viewSize.height() / 5) * 4;
    const QImage& frame = m_waitFrames.at(m_iWaitIndex);
    painter.drawImage(x0, y0, m_progressBar);
    painter.drawImage(x0 + 10, y0 + (iBarH - frame.height()) / 2, frame);
    QFont font(QStringLiteral("Arial"), iPointSize, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(x0 + frame.width() + 10, y0, iBarW - frame.width() - 10, iBarH), Qt::AlignCenter, sText);
}

void CBasicWidget::paintEvent(QPaintEvent* pEvent)
{
    if (!isVisible()) {
        QWidget::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(0, 0, m_viewSize.width(), m_viewSize.height());
    painter.fillRect(0, 0, m_viewSize.width(), m_viewSize.height(), QColor(52, 52, 52));
    // The overlays share the picture's coordinates, so their pens scale with the zoom.
    painter.save();
    painter.translate(m_center);
    painter.scale(m_dScale, m_dScale);
    painter.translate(-m_image.width() * 0.5, -m_image.height() * 0.5);
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
    if (!m_pSaveTimer->isActive())
        m_overlays.paint(painter);
    painter.restore();
    if (m_pWaitTimer->isActive()) {
        const QString sText = waitText(m_iWaitCode);
        if (!sText.isEmpty())
            drawWaitScreen(painter, sText, 13);
    } else if (m_pSaveTimer->isActive()) {
        drawWaitScreen(painter, tr("Save and Rendering ..."), 15);
    }
}

void CBasicWidget::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    m_viewSize = size();
    setScale(fitScale());
}

bool CBasicWidget::onPicture(const QPointF& viewPos, bool bStrict) const
{
    const double dRight = m_iLeft + m_image.width() * m_dScale;
    const double dBottom = m_iTop + m_image.height() * m_dScale;
    if (bStrict)
        return viewPos.x() > m_iLeft && viewPos.x() < dRight && viewPos.y() > m_iTop && viewPos.y() < dBottom;
    return viewPos.x() >= m_iLeft && viewPos.x() <= dRight && viewPos.y() >= m_iTop && viewPos.y() <= dBottom;
}

void CBasicWidget::applyCursor(const TiltShift::SCursor& cursor)
{
    switch (cursor.kind) {
    case TiltShift::SCursor::Unchanged: break;
    case TiltShift::SCursor::Shape: setCursor(cursor.shape); break;
    case TiltShift::SCursor::Turning: setCursor(m_turningCursors.value(cursor.iTurning - 1)); break;
    }
}

void CBasicWidget::mousePressEvent(QMouseEvent* pEvent)
{
    const QPointF pos = pEvent->position();
    m_iDragX = m_iDragY = 0;
    m_pressPos = pos.toPoint();
    m_bPressed = true;
    if (!onPicture(pos, false))
        m_overlays.setVisible(false);
    if (m_overlays.isActive())
        applyCursor(m_overlays.press(pos));
}

void CBasicWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPointF pos = pEvent->position();
    if (onPicture(pos, true) && !m_overlays.isVisible()) {
        m_overlays.setVisible(true);
        update();
    }
    if (m_overlays.isActive()) {
        if (pEvent->buttons() == Qt::NoButton) {
            applyCursor(m_overlays.move(pos, false));
        } else if (m_bPressed) {
            m_bPannable = false;
            applyCursor(m_overlays.move(pos, true));
        }
        return;
    }
    if (!m_bPressed)
        return;
    const QPoint delta = pos.toPoint() - m_pressPos;
    m_iDragX = delta.x();
    m_iDragY = delta.y();
    updatePannable();
    update();
}

void CBasicWidget::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_overlays.release();
    if (m_bPannable && m_bPressed) {
        m_iLeft += m_iDragX;
        m_iTop += m_iDragY;
        m_center += QPointF(m_iDragX, m_iDragY);
    }
    m_iDragX = m_iDragY = 0;
    m_bPressed = false;
    m_pressPos = pEvent->position().toPoint();
    if (isEnabled())
        setCursor(m_overlays.isActive() ? Qt::ArrowCursor : Qt::OpenHandCursor);
    update();
}

void CBasicWidget::enterEvent(QEnterEvent* pEvent)
{
    QWidget::enterEvent(pEvent);
    if (isEnabled())
        setCursor(m_overlays.isActive() ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

void CBasicWidget::leaveEvent(QEvent* pEvent)
{
    QWidget::leaveEvent(pEvent);
    if (isEnabled()) {
        m_overlays.setVisible(false);
        setCursor(Qt::ArrowCursor);
    }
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
    const QStringList paths = ImageFormats::takeDrop(pEvent);
    if (!paths.isEmpty())
        emit dropData(paths);
}
