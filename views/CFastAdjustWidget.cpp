#include "views/CFastAdjustWidget.h"

#include "common/IMainWindow.h"

CFastAdjustWidget::CFastAdjustWidget(QWidget* pParent, IMainWindow* pMainWindow, CAdjustmentWidget* pAdjustment)
    : QWidget(pParent)
    , m_pMainWindow(pMainWindow)
    , m_pAdjustment(pAdjustment)
{
    setObjectName(QStringLiteral("FastAdjustWidget"));
    setMinimumWidth(269);
    setMaximumWidth(269);
    setStyleSheet(QStringLiteral("QWidget#FastAdjustWidget{\n\tbackground-image: url(:/res/umbrix/Images/RightAdjust/back.png);\n}"));
    setAttribute(Qt::WA_StyledBackground);
}

void CFastAdjustWidget::resetAll()
{
    uncheckTiltShiftButtons();
    setFxType(m_pMainWindow ? m_pMainWindow->getEffectCategory() : 0);
}
