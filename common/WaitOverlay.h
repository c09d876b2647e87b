#pragma once

#include <QImage>
#include <QString>
#include <QVector>

class QFont;
class QPainter;
class QSize;
class QTimer;
class QWidget;

// The wait screen a picture view draws over its picture while engine work runs (the wait
// animation) or a save is written (the save animation): a progress bar at four fifths of
// the view's height, the current one of twelve animation frames on its left and a text
// beside it. Both animations share one frame index, each has its own 80 ms timer; the
// view connects the timers to its own slots, which call advance() and repaint.
class WaitOverlay
{
public:
    // What the engine reports it is doing (the channel of a forwarded log line), by which
    // the view chooses the text under its wait animation.
    enum WaitMessageCode {
        WaitSaveAndRendering = 0,
        WaitLoadingImage = 1,
        WaitToneMapping = 2,
        WaitToneMappingHdr = 3,
        WaitNoiseReducing = 4,
        WaitEnhancingImage = 5,
        WaitSavingImage = 6,
        WaitPleaseWait = 7,
        WaitToneMappingMerge = 8,
        WaitAlignImage = 9,
        WaitProcessing = 10
    };
    static constexpr int kFrameCount = 12;
    static constexpr int kIntervalMs = 80;

    // sFolder holds the frames "1.png" to "12.png" and "progressBackground.png"; the bar is
    // widened by 10 pixels (aspect kept). The timers are children of pView.
    WaitOverlay(QWidget* pView, const QString& sFolder);

    QTimer* waitTimer() const { return m_pWaitTimer; }
    QTimer* saveTimer() const { return m_pSaveTimer; }
    // Frame 0 and the animation's timer started; or the timer stopped.
    void startWaiting();
    void stopWaiting();
    void startSaving();
    void stopSaving();
    bool isWaiting() const;
    bool isSaving() const;
    // The next frame, back to the first after the twelfth.
    void advance();
    int frameIndex() const { return m_iFrame; }
    const QImage& bar() const { return m_bar; }
    const QImage& frame(int i) const { return m_frames.at(i); }

    // The text for a wait-message code, translated; empty for a code that has none, which
    // shows no wait screen at all.
    static QString text(int iCode);
    // The bar, the current frame and sText centred in the bar beside the frame, in white.
    void draw(QPainter& painter, const QSize& view, const QString& sText, const QFont& font) const;

private:
    void start(QTimer* pTimer);

    QVector<QImage> m_frames;
    QImage m_bar;
    QTimer* m_pWaitTimer;
    QTimer* m_pSaveTimer;
    int m_iFrame = 0;
};
