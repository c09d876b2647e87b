/*
 * Loads the images of the wait screen, runs its two animations and paints it. The timers only
 * tick: the frame changes when the view calls advance, and draw paints whatever frame is current,
 * whichever timer is running. The text is passed to draw by the caller, who can get it from text
 * by code.
 */
#include "common/WaitOverlay.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

WaitOverlay::WaitOverlay(QWidget* pView, const QString& sFolder)
    : m_pWaitTimer(new QTimer(pView))
    , m_pSaveTimer(new QTimer(pView))
{
    // File names count from 1 and frame indexes from 0. An image that fails to load still takes
    // its place as a null QImage, so every index below kFrameCount stays valid.
    for (int i = 1; i <= kFrameCount; ++i)
        m_frames.append(QImage(sFolder + QStringLiteral("%1.png").arg(i)));
    m_bar = QImage(sFolder + QStringLiteral("progressBackground.png"));
    if (!m_bar.isNull())
        m_bar = m_bar.scaledToWidth(m_bar.width() + 10, Qt::FastTransformation);
    m_pWaitTimer->setInterval(kIntervalMs);
    m_pSaveTimer->setInterval(kIntervalMs);
}

void WaitOverlay::start(QTimer* pTimer)
{
    // The index is shared, so starting one animation also rewinds the other if it is running.
    m_iFrame = 0;
    pTimer->start(kIntervalMs);
}

void WaitOverlay::startWaiting()
{
    start(m_pWaitTimer);
}

void WaitOverlay::stopWaiting()
{
    m_pWaitTimer->stop();
}

void WaitOverlay::startSaving()
{
    start(m_pSaveTimer);
}

void WaitOverlay::stopSaving()
{
    m_pSaveTimer->stop();
}

bool WaitOverlay::isWaiting() const
{
    return m_pWaitTimer->isActive();
}

bool WaitOverlay::isSaving() const
{
    return m_pSaveTimer->isActive();
}

void WaitOverlay::advance()
{
    m_iFrame = (m_iFrame + 1) % kFrameCount;
}

QString WaitOverlay::text(int iCode)
{
    // Indexed directly by WaitMessageCode, so the order and number of entries must match the enum;
    // repeated texts hold the places of separate codes. The entries are only marked here and
    // translated at each call.
    static const char* const kTexts[] = {
        QT_TRANSLATE_NOOP("WaitOverlay", "Save and Rendering ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Loading image ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Tone Mapping ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Tone Mapping ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Noise reducing ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Enhancing image ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Saving image ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Please wait ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Tone Mapping ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Align image ..."),
        QT_TRANSLATE_NOOP("WaitOverlay", "Processing ..."),
    };
    if (iCode < WaitSaveAndRendering || iCode > WaitProcessing)
        return QString();
    return QCoreApplication::translate("WaitOverlay", kTexts[iCode]);
}

void WaitOverlay::draw(QPainter& painter, const QSize& view, const QString& sText, const QFont& font) const
{
    const int iBarW = m_bar.width();
    const int iBarH = m_bar.height();
    const int x0 = (view.width() - iBarW) / 2;
    // Divides before multiplying, in whole pixels: a height of 603 gives 120 * 4 = 480.
    const int y0 = (view.height() / 5) * 4;
    const QImage& current = m_frames.at(m_iFrame);
    painter.drawImage(x0, y0, m_bar);
    painter.drawImage(x0 + 10, y0 + (iBarH - current.height()) / 2, current);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text area runs from the frame's right edge, 10 pixels in from the bar's left, to the
    // bar's right edge.
    painter.drawText(QRect(x0 + current.width() + 10, y0, iBarW - current.width() - 10, iBarH), Qt::AlignCenter,
                     sText);
}
