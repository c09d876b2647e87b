/*
 * Shows the engine's latest preview and turns mouse input into either overlay edits or panning.
 * Previews arrive through onUpdateImage, which stores the picture, updates the geometry and ends
 * the wait; paintEvent then draws picture, overlays and wait screen in that order. The view
 * geometry is shared by painting, hit tests and the overlays, so its picture and view sizes must
 * be set before a fit is computed. Active overlays take the mouse moves, and without them a drag
 * pans.
 */
#include "views/CBasicWidget.h"

#include "common/AppGlobals.h"
#include "common/FileFormats.h"
#include "common/IMainWindow.h"
#include "engine_client/CKelmClient.h"
#include "views/ShiftPipeline.h"

#include <QDropEvent>
#include <QPainter>
#include <QTimer>

CBasicWidget::CBasicWidget(QWidget* pParent, IMainWindow* pMainWindow)
    : QWidget(pParent)
    , m_pMainWindow(pMainWindow)
    , m_wait(this, QStringLiteral(":/res/umbrix/Images/WaitInfo/"))
    , m_overlays(*this, pMainWindow)
{
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);
    // Qt::WA_PaintOnScreen is left out: under Qt 6 it stops all painting on xcb and offscreen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The files are numbered from 1 but the list from 0, so applyCursor subtracts 1. The hot spot
    // is at pixel (3, 3).
    for (int i = 1; i <= 8; ++i)
        m_turningCursors.append(QCursor(QPixmap(QStringLiteral(":/res/umbrix/Images/TiltShift/%1.png").arg(i)), 3, 3));

    connect(m_wait.waitTimer(), &QTimer::timeout, this, &CBasicWidget::onChangeWaitIcon);
    connect(m_wait.saveTimer(), &QTimer::timeout, this, &CBasicWidget::onSaveWaitIcon);
    // The connections are made just once, here, so the client must exist before the view is built
    // for previews and wait messages to reach it.
    if (g_kelmClient) {
        connect(g_kelmClient, &Kelm::CKelmClient::pipelineInfo, this, &CBasicWidget::onWaitInfo);
        connect(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview, this, &CBasicWidget::onUpdateImage);
    }
}

CBasicWidget::~CBasicWidget() = default;

// Computes the scale and reports it to the slider but does not apply it; callers pass the result
// to setScale.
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
    m_image = img;
    m_frame = m_image.size();
    // The geometry needs the new size first, or the fit would be worked out for the previous
    // picture.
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

// Sets the message code itself, so the wait screen has its text at once instead of waiting for
// onWaitInfo.
void CBasicWidget::startOverlayWait()
{
    m_wait.startWaiting();
    m_iWaitCode = WaitOverlay::WaitProcessing;
}

void CBasicWidget::setRotation(int iAngle)
{
    // Turning can change the preview's proportions, so the next one is fitted instead of keeping
    // the current zoom.
    m_bRefit = true;
    m_overlays.switchOff();
    update();
    if (m_pMainWindow)
        m_pMainWindow->resetTiltShiftButtons();
    // Stored after the overlays are switched off, so rotation() still gives the old angle while
    // they go, and the new one from the moment it is sent.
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
    // The overlays belonged to the old picture's preview, and the new pipeline blurs nothing:
    // kept, the save would write a blur the preview does not show.
    if (m_overlays.isActive()) {
        m_overlays.forget();
        if (m_pMainWindow)
            m_pMainWindow->resetTiltShiftButtons();
    }
    update();
}

void CBasicWidget::getSaveParams(int* pBlock) const
{
    // The kept vector must hold at least 12 entries: at() has no fallback value for a missing one.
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

// The first preview after a turn or a new picture is fitted; later ones replace the pixels and
// keep the user's zoom. Any preview ends the wait, whichever request started it.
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
        if (bResized) {
            m_view.setPictureSize(m_image.size());
            updateOffsetFromCenter();
        }
    }
    m_frame = img.size();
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

void CBasicWidget::timerLoop()
{
    if (!window()->isMinimized())
        update();
}

void CBasicWidget::drawWaitScreen(QPainter& painter, const QString& sText, int iPointSize)
{
    QFont font(QStringLiteral("Arial"), iPointSize, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    m_wait.draw(painter, m_view.viewSize(), sText, font);
}

// Qt does not clear the background of an opaque-paint widget, so the fill has to cover the whole
// view before anything else is drawn.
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
    // The overlays share the picture's coordinates, so their pens scale with the zoom.
    painter.save();
    painter.setTransform(m_view.pictureToView(), true);
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
    if (!m_wait.isSaving())
        m_overlays.paint(painter);
    // Drops the picture transform, so the wait screen is laid out in view pixels and does not
    // scale with the zoom.
    painter.restore();
    // A pending wait takes precedence over a running save. A code without a text, such as one the
    // overlay does not know, draws no wait screen.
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
    // The view size must be current before the fit is computed. Every resize fits the picture
    // again, so a zoom set by the user does not survive it.
    m_view.setViewSize(size());
    setScale(fitScale());
}

// With the origin at (100, 50), a 400 x 300 picture at scale 0.5 ends at x 300 and y 200. The
// point (300, 200) counts as on the picture when bStrict is false, but not when it is true.
bool CBasicWidget::onPicture(const QPointF& viewPos, bool bStrict) const
{
    const QPoint o = m_view.origin();
    const double dRight = o.x() + m_image.width() * m_view.scale();
    const double dBottom = o.y() + m_image.height() * m_view.scale();
    if (bStrict)
        return viewPos.x() > o.x() && viewPos.x() < dRight && viewPos.y() > o.y() && viewPos.y() < dBottom;
    return viewPos.x() >= o.x() && viewPos.x() <= dRight && viewPos.y() >= o.y() && viewPos.y() <= dBottom;
}

void CBasicWidget::applyCursor(const TiltShift::SCursor& cursor)
{
    switch (cursor.kind) {
    case TiltShift::SCursor::Unchanged: break;
    case TiltShift::SCursor::Shape: setCursor(cursor.shape); break;
    // iTurning runs from 1 to 8; for a number outside that range value() gives a default cursor.
    case TiltShift::SCursor::Turning: setCursor(m_turningCursors.value(cursor.iTurning - 1)); break;
    }
}

void CBasicWidget::mousePressEvent(QMouseEvent* pEvent)
{
    const QPointF pos = pEvent->position();
    m_iDragX = m_iDragY = 0;
    m_pressPos = pos.toPoint();
    m_bPressed = true;
    // A press beside the picture hides the overlays without making them inactive; moving back
    // inside its edges shows them again.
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
            // The drag belongs to the overlay, so the release must not pan the picture as well.
            // The next drag without active overlays works the flag out again through
            // updatePannable.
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
    // The pan is applied here in one step, from the distance of the whole drag, so this must come
    // before the distances are cleared.
    if (m_bPannable && m_bPressed)
        m_view.moveBy(QPoint(m_iDragX, m_iDragY));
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
    // A disabled view keeps its overlays and cursor as they are when the mouse leaves.
    if (isEnabled()) {
        m_overlays.setVisible(false);
        setCursor(Qt::ArrowCursor);
    }
    update();
}

// Every drag is accepted while it hovers; the files are sorted out at the drop, and one that
// yields no paths emits nothing.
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
