/*
 * Builds the fast-adjust and selective-colour panels into a tab widget and keeps the main window's
 * view in step with the chosen page. A page change arrives after the tab widget has already
 * switched, so the handler either completes it or puts the old page back from the stored index.
 * The effect indices kept here and the render view's shift vector and crop are gathered when a
 * save asks for its parameters.
 */
#include "views/CAdjustmentWidget.h"

#include "common/IMainWindow.h"
#include "engine_client/PipelineTypes.h"
#include "selective_colour/CColorBlotra.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CFastAdjustWidget.h"
#include "views/CRenderViewWidget.h"

// pRenderView may be null, which getSaveParams allows for. pMainWindow and pColorView are used
// unchecked on a change to the selective-colour page, so they must be valid by then.
CAdjustmentWidget::CAdjustmentWidget(QWidget* pParent, IMainWindow* pMainWindow, CRenderViewWidget* pRenderView,
                                     CColorBlotraViewWidget* pColorView)
    : QWidget(pParent)
    , m_pMainWindow(pMainWindow)
    , m_pColorView(pColorView)
    , m_pRenderView(pRenderView)
{
    setupUi(this);
    // Connected after setupUi, so the form's initial page does not count as a change.
    connect(tabWidget, &QTabWidget::currentChanged, this, &CAdjustmentWidget::onCurrentChanged);
    m_pFastAdjustWidget = new CFastAdjustWidget(pParent, pMainWindow, this);
    m_pColorBlotra = new CColorBlotra(this, pMainWindow, pColorView);
    fastAdjustLayout->addWidget(m_pFastAdjustWidget);
    specialAdjustLayout->addWidget(m_pColorBlotra);
}

void CAdjustmentWidget::reset()
{
    m_pColorBlotra->resetToDefaults();
    m_pFastAdjustWidget->resetAll();
    setPanelsEnabled(true);
    m_iEffectIndex = m_iVignetIndex = m_iFrameIndex = 0;
}

void CAdjustmentWidget::setPanelsEnabled(bool bEnabled)
{
    m_pFastAdjustWidget->setEnabled(bEnabled);
    m_pColorBlotra->setEnabled(bEnabled);
}

void CAdjustmentWidget::setFxType(bool bFastAdjust, int iType)
{
    if (bFastAdjust)
        m_pFastAdjustWidget->setFxType(iType);
    else
        m_pColorBlotra->setFxButton(iType);
}

// Without a render view the shift slots become zeros and the crop is reported as off. value(i)
// also gives 0 past the end, so a vector shorter than 12 entries is padded.
void CAdjustmentWidget::getSaveParams(int* pBlock, QPolygon* pCurve, QVector4D* pRoi, bool* pCropped) const
{
    Q_UNUSED(pCurve);
    const QVector<int> shift = m_pRenderView ? m_pRenderView->getEffectParams() : QVector<int>(13, 0);
    for (int i = 0; i <= 11; ++i)
        pBlock[SAVE_SHIFT_KIND + i] = shift.value(i);
    pBlock[PID_EFFECT] = m_iEffectIndex;
    pBlock[PID_VIGNET] = m_iVignetIndex;
    pBlock[PID_FRAME] = m_iFrameIndex;
    if (m_pRenderView) {
        m_pRenderView->cropRect(pRoi, pCropped);
    } else {
        *pRoi = QVector4D();
        *pCropped = false;
    }
}

// The order is effect, vignette, frame. All three are plain ints, so swapped arguments would
// compile unnoticed.
void CAdjustmentWidget::setEffectIndices(int iEffect, int iVignet, int iFrame)
{
    m_iEffectIndex = iEffect;
    m_iVignetIndex = iVignet;
    m_iFrameIndex = iFrame;
}

void CAdjustmentWidget::showSelectiveColourPage()
{
    m_pFastAdjustWidget->hideTiltShift();
    m_pMainWindow->showBasicView(false);
}

void CAdjustmentWidget::reloadSelectiveColourPage()
{
    m_pColorBlotra->resetToDefaults();
    m_pColorView->loadImage();
}

void CAdjustmentWidget::onCurrentChanged(int iIndex)
{
    if (iIndex == PageFastAdjust) {
        m_pFastAdjustWidget->resetAll();
        m_pMainWindow->showBasicView(true);
    } else if (iIndex == PageSelectiveColour) {
        // The reload drops the canvas's strokes: unsaved ones are asked about first.
        switch (m_pMainWindow->confirmCanvasReload()) {
        case IMainWindow::ECanvasReload::Cancelled: {
            // currentChanged must stay silent while the old page is restored. Coming from page 0,
            // for example, the signal would run this slot again with index 0 and reset the
            // fast-adjust panel, although the user had cancelled.
            const QSignalBlocker blocker(tabWidget);
            tabWidget->setCurrentIndex(m_iCurrentPage);
            return;
        }
        // The page is shown with its strokes intact; the reload is left to a separate call of
        // reloadSelectiveColourPage.
        case IMainWindow::ECanvasReload::Later:
            showSelectiveColourPage();
            break;
        case IMainWindow::ECanvasReload::Now:
            showSelectiveColourPage();
            reloadSelectiveColourPage();
            break;
        }
    }
    // Stored last, so that during the switch it still names the page being left, which the cancel
    // branch needs. A cancelled change never gets here.
    m_iCurrentPage = iIndex;
}
