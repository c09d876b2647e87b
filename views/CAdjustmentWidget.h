#pragma once

#include "views/ui_CAdjustmentWidget.h"

#include <QPolygon>
#include <QString>
#include <QVector4D>
#include <QVector>
#include <QWidget>

class CColorBlotra;
class CColorBlotraViewWidget;
class CFastAdjustWidget;
class CRenderViewWidget;
class IMainWindow;

// The right-hand panel: page 0 holds the fast-adjust panel (with the fast-adjust view),
// page 1 the selective-colour panel (with the canvas). Its tab buttons have no height, so
// the page changes only by the tab widget's keyboard switching; a change resets the new
// page's panel and makes the main window show the matching view.
class CAdjustmentWidget : public QWidget, public Ui_AdjustmentWidget
{
    Q_OBJECT
public:
    // The pages, by tab index. The splice page belongs to a mode this program does not have;
    // the flows that would show it test for it all the same.
    enum EPage { PageFastAdjust = 0, PageSelectiveColour = 1, PageSplice = 7 };

    CAdjustmentWidget(QWidget* pParent, IMainWindow* pMainWindow, CRenderViewWidget* pRenderView,
                      CColorBlotraViewWidget* pColorView);

    CFastAdjustWidget* fastAdjustPanel() const { return m_pFastAdjustWidget; }
    CColorBlotra* colorBlotraPanel() const { return m_pColorBlotra; }

    // Both panels back to their defaults and enabled (a new picture, or none).
    void reset();
    void setPanelsEnabled(bool bEnabled);
    // The FX category shown by the fast-adjust panel (bFastAdjust) or the selective-colour panel.
    void setFxType(bool bFastAdjust, int iType);
    void setCurrentIndex(int iIndex) { tabWidget->setCurrentIndex(iIndex); }
    int currentIndex() const { return tabWidget->currentIndex(); }
    // The full-parameter save's block: slots 40 to 51 from the render view's shift vector, 36
    // to 38 the effect, frame and vignette indices; every other slot is left as it was. Then
    // the render view's crop rectangle. The curve is not touched.
    void getSaveParams(int* pBlock, QPolygon* pCurve, QVector4D* pRoi, bool* pCropped) const;
    void setEffectIndices(int iEffect, int iVignet, int iFrame);
    int storedPage() const { return m_iCurrentPage; }
    void setStoredPage(int iPage) { m_iCurrentPage = iPage; }
    // The second half of a change to the selective-colour page: its panel to the defaults and
    // the canvas reloaded from the source picture (its strokes and history go).
    void reloadSelectiveColourPage();

    void setImage(const QImage&) {}
    void updateState(int) {}
    void updateWorkingInfo(const QVector<QString>&, const QString&, const QString&, bool) {}

public slots:
    void onCurrentChanged(int iIndex);
    void onResetPublish(bool) {}

private:
    // The first half: the overlays off and the canvas shown.
    void showSelectiveColourPage();

    CFastAdjustWidget* m_pFastAdjustWidget = nullptr;
    CColorBlotra* m_pColorBlotra = nullptr;
    IMainWindow* m_pMainWindow;
    CColorBlotraViewWidget* m_pColorView;
    CRenderViewWidget* m_pRenderView;
    int m_iCurrentPage = 0;
    int m_iEffectIndex = 0;
    int m_iVignetIndex = 0;
    int m_iFrameIndex = 0;
};
