#include "views/CAdjustmentWidget.h"

#include "common/IMainWindow.h"
#include "selective_colour/CColorBlotra.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CFastAdjustWidget.h"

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

void CAdjustmentWidget::onCurrentChanged(int iIndex)
{
    if (iIndex == PageFastAdjust) {
        m_pFastAdjustWidget->resetAll();
        m_pMainWindow->showBasicView(true);
    } else if (iIndex == PageSelectiveColour) {
        m_pFastAdjustWidget->hideTiltShift();
        m_pColorBlotra->resetToDefaults();
        m_pMainWindow->showBasicView(false);
        m_pColorView->loadImage();
    }
    m_iCurrentPage = iIndex;
}
