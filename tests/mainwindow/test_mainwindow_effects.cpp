// The effect strip, the effect choice, zoom, rotation and the comparison in the real window:
// pictures come through the real engine client (imports and the fast-adjust page's shift
// pipeline), while a recorder takes the place of the canvas's layer pipelines so that every
// command of the selective-colour page can be read back.
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/selective_colour/ScFakes.h"

#include "engine_client/PipelineTypes.h"
#include "mainwindow/ActionLabel.h"
#include "mainwindow/CEffectThumnail.h"
#include "mainwindow/CMainWindow.h"
#include "mainwindow/CScrollArea.h"
#include "selective_colour/CColorBlotra.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CAdjustmentWidget.h"
#include "views/CBasicWidget.h"
#include "views/CCompareSrcWidget.h"
#include "views/CFastAdjustWidget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSlider>
#include <QWheelEvent>

using namespace MainWindowTest;

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_files;

    // The window of a user who has opened rocket.jpg; the canvas's layers come from the
    // recorder, which gives the same picture.
    struct SOpened
    {
        FakePipelines pipelines;
        std::unique_ptr<CMainWindow> pWindow;
        QImage plainPreview;

        SOpened()
        {
            const QString sPhoto = samplePath(QStringLiteral("rocket.jpg"));
            pipelines.source = QImage(sPhoto).convertToFormat(QImage::Format_RGB32);
            pWindow = std::make_unique<CMainWindow>(g_kelmClient->getKelmBase(), QString(), nullptr);
            pWindow->resize(1200, 800);
            pWindow->show();
            if (!QTest::qWaitForWindowExposed(pWindow.get()))
                qWarning("window not exposed");
            pWindow->openImagePath(sPhoto);
            if (waitForImport().isNull())
                qWarning("the sample was not imported");
            plainPreview = pWindow->m_pBasicViewWidget->image();
            pipelines.forget();
        }
        CMainWindow& w() { return *pWindow; }
    };

    static QList<CEffectThumnail*> effectTiles(CMainWindow& w) { return tilesIn<CEffectThumnail>(w.m_pStripLayout); }

    static CEffectThumnail* tileWithId(CMainWindow& w, int iId)
    {
        for (CEffectThumnail* pTile : effectTiles(w)) {
            if (pTile->property("src_positionNumbers").toInt() == iId)
                return pTile;
        }
        return nullptr;
    }

    // The looks the canvas sent to its colour-layer pipeline (its first pass).
    static QList<QVector<int>> colourPasses(const FakePipelines& pipelines)
    {
        QList<QVector<int>> looks;
        for (const FakePipelines::SCommand& c : pipelines.commands) {
            if (c.pid == PID_EFFECT && c.bOrg) {
                looks << c.values;
                if (c.iCmdId != 1 || c.bSkipIfBusy)
                    qWarning("a look was sent with id %d%s", c.iCmdId, c.bSkipIfBusy ? ", skippable" : "");
            }
        }
        return looks;
    }

    // The next preview of the shift pipeline (null when none comes).
    static QImage nextPreview(int* pCmdId = nullptr)
    {
        QSignalSpy previewed(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview);
        if (!previewed.wait(20000))
            return QImage();
        if (pCmdId)
            *pCmdId = previewed.first().at(0).toInt();
        return previewed.first().at(1).value<QImage>();
    }

    static void switchPage(CMainWindow& w, int iPage) { w.m_pAdjustmentWidget->setCurrentIndex(iPage); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_files.isValid());
        initEnvironment(m_home);
    }

    void init() { clearSettings(); }

    void cleanup() { settleClient(); }

    // The panel's FX buttons fill the strip with a category and show it; the hidden category
    // buttons follow, and the panel is told the category.
    void categoriesFromThePanel()
    {
        SOpened o;
        CMainWindow& w = o.w();
        QVERIFY(w.m_pDirScrollArea->isHidden());
        w.m_pColorBlotraPanel->frameBtn->click();
        QVERIFY(!w.m_pDirScrollArea->isHidden());
        QCOMPARE(w.m_iEffectCategory, 5);
        QCOMPARE(effectTiles(w).size(), 23);
        QVERIFY(w.m_pDirScrollAreaWidget->minimumWidth() >= 1725);
        QVERIFY(w.frameBtn->isChecked());
        QVERIFY(!w.classicBtn->isChecked());
        QVERIFY(w.m_pColorBlotraPanel->frameBtn->isChecked());
        QVERIFY(w.switchEffectWidget->isHidden());

        w.m_pColorBlotraPanel->lomoBtn->click();
        QCOMPARE(effectTiles(w).size(), 12);
        QVERIFY(w.LomoBtn->isChecked());
        QVERIFY(!w.frameBtn->isChecked());

        // All effects (no panel button of its own): Classic, Lomo, Art, B&W; no category button.
        w.onSwitchEffect(0);
        const QList<CEffectThumnail*> all = effectTiles(w);
        QCOMPARE(all.size(), 48);
        QVERIFY(w.m_pDirScrollAreaWidget->minimumWidth() >= 3600);
        QCOMPARE(all.at(11)->toolTipText(), QStringLiteral("Cool Blue"));
        QCOMPARE(all.at(23)->toolTipText(), QStringLiteral("Yellow Wash"));
        for (QPushButton* pButton : {w.classicBtn, w.artBtn, w.BWBtn, w.LomoBtn, w.frameBtn})
            QVERIFY(!pButton->isChecked());

        // No such category: the strip keeps what it shows; filled with it, the strip is empty.
        w.onSwitchEffect(9);
        QCOMPARE(effectTiles(w).size(), 48);
        QCOMPARE(w.m_iEffectCategory, 0);
        w.fillEffectStrip(9);
        QVERIFY(effectTiles(w).isEmpty());
        QCOMPARE(w.m_pStripLayout->count(), 1);
    }

    // A tile press sends {effect, frame, 0} to the canvas's colour-layer pipeline and marks
    // the picture modified; choosing one kind keeps the other.
    void tilePressesOnTheCanvas()
    {
        SOpened o;
        CMainWindow& w = o.w();
        w.m_pColorBlotraPanel->frameBtn->click();
        QVERIFY(!w.m_bImageModified);
        QTest::mouseClick(tileWithId(w, 4), Qt::LeftButton);
        QVERIFY(w.m_bImageModified);
        QVERIFY(w.isWindowModified());
        QVERIFY(tileWithId(w, 4)->isSelected());
        w.m_pColorBlotraPanel->classicBtn->click();
        w.setImageModified(false);
        QTest::mouseClick(tileWithId(w, 75), Qt::LeftButton);
        QVERIFY(w.m_bImageModified);
        QCOMPARE(colourPasses(o.pipelines), (QList<QVector<int>>{{0, 4, 0}, {75, 4, 0}}));
        QCOMPARE(w.m_iEffectId, 75);
        QCOMPARE(w.m_iFrameId, 4);

        // The canvas's second pass gives the grey layer the frame alone.
        QImage render = o.pipelines.source.convertToFormat(QImage::Format_ARGB32);
        w.m_pColorBlotraViewWidget->onUpdateApetureOrgImg(1, render);
        const FakePipelines::SCommand& last = o.pipelines.commands.last();
        QCOMPARE(last.pid, int(PID_EFFECT));
        QVERIFY(!last.bOrg);
        QCOMPARE(last.values, (QVector<int>{0, 4, 0}));

        // Other presses do nothing.
        o.pipelines.forget();
        QTest::mouseClick(tileWithId(w, 74), Qt::RightButton);
        QTest::mouseClick(tileWithId(w, 74), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(o.pipelines.commands.isEmpty());
        QCOMPARE(w.m_iEffectId, 75);
        // Back to the frames: the chosen frame is drawn chosen again.
        w.m_pColorBlotraPanel->frameBtn->click();
        QVERIFY(tileWithId(w, 4)->isSelected());
    }

    // The panel's reset takes effect and frame off (the modified mark stays as it was);
    // without a choice it sends nothing.
    void resetFromThePanel()
    {
        SOpened o;
        CMainWindow& w = o.w();
        w.m_pColorBlotraPanel->allBtn->click();
        QVERIFY(o.pipelines.commands.isEmpty());
        w.m_pColorBlotraPanel->frameBtn->click();
        QTest::mouseClick(tileWithId(w, 7), Qt::LeftButton);
        w.setImageModified(false);
        o.pipelines.forget();
        w.m_pColorBlotraPanel->allBtn->click();
        QCOMPARE(colourPasses(o.pipelines), (QList<QVector<int>>{{0, 0, 0}}));
        QVERIFY(!tileWithId(w, 7)->isSelected());
        QCOMPARE(w.m_iFrameId, 0);
        QVERIFY(!w.m_bImageModified);
        o.pipelines.forget();
        w.m_pColorBlotraPanel->allBtn->click();
        QVERIFY(o.pipelines.commands.isEmpty());
    }

    // On the fast-adjust page the shift pipeline renders the choice; after a visit to the
    // other page (which drops the choice) it is given the window's choice again, so the
    // preview never shows a look the window no longer holds.
    void fastAdjustPageKeepsThePipelineInStep()
    {
        SOpened o;
        CMainWindow& w = o.w();
        QVERIFY(!o.plainPreview.isNull());
        switchPage(w, CAdjustmentWidget::PageFastAdjust);
        QVERIFY(!w.m_pBasicViewWidget->isWaiting()); // nothing to bring into step
        w.onSwitchEffect(1);
        QVERIFY(!w.m_pDirScrollArea->isHidden());
        QSignalSpy previews(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview);
        QTest::mouseClick(tileWithId(w, 75), Qt::LeftButton);
        QVERIFY(w.m_pBasicViewWidget->isWaiting());
        QVERIFY(w.m_bImageModified);
        QVERIFY(previews.wait(20000));
        QCOMPARE(previews.last().at(0).toInt(), 11);
        const QImage looked = previews.last().at(1).value<QImage>();
        QVERIFY(looked != o.plainPreview);
        QVERIFY(colourPasses(o.pipelines).isEmpty());

        switchPage(w, CAdjustmentWidget::PageSelectiveColour);
        QCOMPARE(w.m_iEffectId, 0);
        previews.clear();
        switchPage(w, CAdjustmentWidget::PageFastAdjust);
        QVERIFY(w.m_pBasicViewWidget->isWaiting());
        QVERIFY(previews.wait(20000));
        QCOMPARE(previews.last().at(1).value<QImage>(), o.plainPreview);

        // In step and nothing chosen: the reset sends nothing.
        QTRY_VERIFY(!w.m_pBasicViewWidget->isWaiting());
        w.resetEffect();
        QVERIFY(!w.m_pBasicViewWidget->isWaiting());
        // A choice, then the reset: back to the plain preview.
        w.onSwitchEffect(5);
        QTest::mouseClick(tileWithId(w, 3), Qt::LeftButton);
        QVERIFY(!nextPreview().isNull());
        w.resetEffect();
        QVERIFY(!tileWithId(w, 3)->isSelected());
        int iCmdId = 0;
        QCOMPARE(nextPreview(&iCmdId), o.plainPreview);
        QCOMPARE(iCmdId, 11);
    }

    // Four clockwise turns come back to the start, each marking the picture modified; on the
    // canvas each is -90 (counter-clockwise +90).
    void rotationsOnTheCanvas()
    {
        SOpened o;
        CMainWindow& w = o.w();
        const QSize size = w.m_pColorBlotraViewWidget->colorLayer().size();
        for (int i = 1; i <= 4; ++i) {
            w.setImageModified(false);
            w.m_tool.pRotateClockwise->trigger();
            QCOMPARE(w.m_iRotation, (360 - 90 * i) % 360);
            QCOMPARE(w.m_pColorBlotraViewWidget->getRotation(), -90 * i);
            QVERIFY(w.m_bImageModified);
            QVERIFY(w.isWindowModified());
            QCOMPARE(w.m_pColorBlotraViewWidget->colorLayer().size(), i % 2 ? size.transposed() : size);
        }
        w.setImageModified(false);
        w.m_tool.pRotateCounterClockwise->trigger();
        QCOMPARE(w.m_iRotation, 90);
        QCOMPARE(w.m_pColorBlotraViewWidget->getRotation(), -270);
        QVERIFY(w.m_bImageModified);
    }

    // Each page's view keeps its own angle: a turn after a page change starts from the angle
    // of the view that turns, not from the other page's.
    void rotationsAcrossPages()
    {
        SOpened o;
        CMainWindow& w = o.w();
        switchPage(w, CAdjustmentWidget::PageFastAdjust);
        w.m_tool.pRotateClockwise->trigger();
        QCOMPARE(w.m_iRotation, 270);
        QCOMPARE(w.m_pBasicViewWidget->rotation(), 270);
        QCOMPARE(nextPreview().size(), o.plainPreview.size().transposed());

        // The selective-colour page reloads the canvas unturned.
        switchPage(w, CAdjustmentWidget::PageSelectiveColour);
        w.m_tool.pRotateClockwise->trigger();
        QCOMPARE(w.m_iRotation, 270);
        QCOMPARE(w.m_pColorBlotraViewWidget->getRotation(), -90);

        switchPage(w, CAdjustmentWidget::PageFastAdjust);
        w.m_tool.pRotateClockwise->trigger();
        QCOMPARE(w.m_iRotation, 180);
        QCOMPARE(w.m_pBasicViewWidget->rotation(), 180);
        QCOMPARE(nextPreview().size(), o.plainPreview.size());
        w.m_tool.pRotateCounterClockwise->trigger();
        QCOMPARE(w.m_iRotation, 270);
    }

    // The slider zooms the current page's view; a view that sets its own zoom only moves the
    // slider; far presses jump, the wheel does nothing.
    void zoomSlider()
    {
        SOpened o;
        CMainWindow& w = o.w();
        CColorBlotraViewWidget& canvas = *w.m_pColorBlotraViewWidget;
        QSlider& slider = *w.m_pZoomSlider;
        QVERIFY(slider.isEnabled());
        const double dScale = canvas.getScale();
        w.setZoomSliderValue(0.5);
        QCOMPARE(slider.value(), 50);
        w.setZoomSliderValue(3.0);
        QCOMPARE(slider.value(), 200);
        QCOMPARE(canvas.getScale(), dScale);

        slider.setValue(100);
        QCOMPARE(canvas.getScale(), 1.0);
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(150, 11));
        QCOMPARE(slider.value(), 187);
        QCOMPARE(canvas.getScale(), 1.87);
        const double dBefore = canvas.getScale();
        QWheelEvent wheel(QPointF(80, 11), slider.mapToGlobal(QPointF(80, 11)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &wheel);
        QCOMPARE(slider.value(), 187);
        QCOMPARE(canvas.getScale(), dBefore);

        // Zoom in raises the zoom by one step, Zoom out lowers it.
        w.m_tool.pZoomIn->trigger();
        QCOMPARE(slider.value(), 188);
        w.m_tool.pZoomOut->trigger();
        w.m_tool.pZoomOut->trigger();
        QCOMPARE(slider.value(), 186);

        // Fit refits even when the slider shows the fit value already.
        w.m_tool.pFit->trigger();
        const double dFit = canvas.getScale();
        const int iFit = slider.value();
        canvas.setScale(1.7);
        QCOMPARE(slider.value(), iFit);
        w.m_tool.pFit->trigger();
        QCOMPARE(canvas.getScale(), dFit);
        // 1:1, and the picture back in the middle.
        slider.setValue(150);
        w.m_tool.pOneToOne->trigger();
        QCOMPARE(slider.value(), 100);
        QCOMPARE(canvas.getScale(), 1.0);
        const QSize picture = canvas.colorLayer().size();
        const QSize view = canvas.getViewSize();
        QCOMPARE(canvas.imageTopLeft(),
                 QPoint((view.width() - picture.width()) / 2, (view.height() - picture.height()) / 2));

        // On the fast-adjust page the slider zooms the fast-adjust view.
        switchPage(w, CAdjustmentWidget::PageFastAdjust);
        slider.setValue(60);
        QCOMPARE(w.m_pBasicViewWidget->scale(), 0.6);
        QCOMPARE(canvas.getScale(), 1.0);
    }

    // Compare shows source and result side by side and switches off what would change
    // them; switching it off gives back exactly those controls.
    void compare()
    {
        SOpened o;
        CMainWindow& w = o.w();
        w.m_tool.pRotateClockwise->trigger();
        w.m_tool.pZoomIn->setEnabled(false); // off before the comparison
        QList<QWidget*> widgets{w.openfileBtn, w.saveBtn, w.m_pZoomSlider, w.m_pDirScrollArea,
                                w.m_pFastAdjustWidget, w.m_pColorBlotraPanel, w.m_pAdjustmentWidget};
        QList<QAction*> actions{w.m_tool.pFit, w.m_tool.pOneToOne, w.m_tool.pRotateClockwise,
                                w.m_tool.pRotateCounterClockwise, w.m_tool.pZoomOut, w.m_menu.pOpenFile,
                                w.m_menu.pExport, w.m_menu.pRotateClockwise, w.m_menu.pRotateCounterClockwise,
                                w.m_menu.pFit, w.m_menu.pOriginalSize, w.m_menu.pMinimize, w.m_menu.pZoom};
        for (QWidget* pWidget : widgets)
            QVERIFY2(pWidget->isEnabled(), qPrintable(pWidget->objectName()));
        for (QAction* pAction : actions)
            QVERIFY2(pAction->isEnabled(), qPrintable(pAction->text()));

        w.m_tool.pCompare->trigger();
        QVERIFY(w.m_tool.pCompare->isChecked());
        QVERIFY(!w.m_pCompareWidget->isHidden());
        QVERIFY(w.m_pColorBlotraViewWidget->isHidden());
        QVERIFY(!w.m_pCompareWidget->isWindow());
        QVERIFY(w.m_tool.pCompare->isEnabled());
        for (QWidget* pWidget : widgets)
            QVERIFY2(!pWidget->isEnabled(), qPrintable(pWidget->objectName()));
        for (QAction* pAction : actions)
            QVERIFY2(!pAction->isEnabled(), qPrintable(pAction->text()));
        // The source turned like the canvas (a quarter clockwise), fitted into half the view.
        const QImage before = w.m_pCompareWidget->beforeImage();
        const QSize view = w.m_pColorBlotraViewWidget->getViewSize();
        QVERIFY(!before.isNull());
        QVERIFY(before.height() > before.width());
        QVERIFY(before.width() <= view.width() / 2 && before.height() <= view.height());
        QVERIFY(before.width() == view.width() / 2 || before.height() == view.height());
        QVERIFY(!w.m_pCompareWidget->afterImage().isNull());
        QVERIFY(w.m_pCompareWidget->afterImage().height() > w.m_pCompareWidget->afterImage().width());

        w.m_tool.pCompare->trigger();
        QVERIFY(w.m_pCompareWidget->isHidden());
        QVERIFY(!w.m_pColorBlotraViewWidget->isHidden());
        for (QWidget* pWidget : widgets)
            QVERIFY2(pWidget->isEnabled(), qPrintable(pWidget->objectName()));
        for (QAction* pAction : actions)
            QVERIFY2(pAction->isEnabled(), qPrintable(pAction->text()));
        QVERIFY(!w.m_tool.pZoomIn->isEnabled());

        // On the fast-adjust page switching it off shows the fast-adjust view again.
        switchPage(w, CAdjustmentWidget::PageFastAdjust);
        w.m_tool.pCompare->trigger();
        QVERIFY(w.m_pBasicViewWidget->isHidden());
        QVERIFY(!w.m_pCompareWidget->isHidden());
        QCOMPARE(w.m_pCompareWidget->afterImage().size().isEmpty(), false);
        w.m_tool.pCompare->trigger();
        QVERIFY(!w.m_pBasicViewWidget->isHidden());
        QVERIFY(w.m_pCompareWidget->isHidden());
        QVERIFY(w.m_pColorBlotraViewWidget->isHidden());
    }

    // A source the client cannot give (here: the engine's picture emptied by a failed
    // import) leaves the before half empty.
    void compareWithoutASource()
    {
        SOpened o;
        CMainWindow& w = o.w();
        const QString sBroken = m_files.filePath(QStringLiteral("broken.jpg"));
        QFile broken(sBroken);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\xff\xd8\xff\xe0 not a picture");
        broken.close();
        QString sShown;
        acceptNextMessage(&sShown);
        w.openImagePath(sBroken);
        QVERIFY(waitForImport().isNull());
        QTRY_VERIFY(!sShown.isEmpty());
        QVERIFY(g_kelmClient->getSourceImage().isNull());

        // The canvas still has a picture of its own (from the recorder).
        QVERIFY(w.m_pColorBlotraViewWidget->loadImage());
        w.onComparewithSrc(true);
        QVERIFY(w.m_pCompareWidget->beforeImage().isNull());
        QVERIFY(!w.m_pCompareWidget->afterImage().isNull());
        QVERIFY(w.m_pCompareWidget->beforeTarget().isNull());
        QVERIFY(w.m_pCompareWidget->lblpreInfo->isHidden());
        w.onComparewithSrc(false);
        QVERIFY(!w.m_pColorBlotraViewWidget->isHidden());
    }

    // An effect thumbnail answer reaches the tile that shows that effect, wherever it sits;
    // never a frame tile, and not when it is from an earlier range or for no effect.
    void effectThumbnailAnswers()
    {
        SOpened o;
        CMainWindow& w = o.w();
        const QVector<int>& all = w.m_effects.ids(EffectCatalogue::CategoryAll);
        QImage marker(9, 9, QImage::Format_RGB32);
        marker.fill(Qt::magenta);
        w.onSwitchEffect(EffectCatalogue::CategoryLomo);
        const int iCoolBlue = int(all.indexOf(18));
        QCOMPARE(iCoolBlue, 11);
        emit g_kelmClient->updateEffectIcon(w.m_iCmdIdBase + iCoolBlue, marker, 0, 9, 9);
        QCOMPARE(tileWithId(w, 18)->image(), marker);
        emit g_kelmClient->updateEffectIcon(w.m_iCmdIdBase + int(all.indexOf(4)), marker, -1, 0, 0);
        QVERIFY(tileWithId(w, 4)->image().isNull());
        emit g_kelmClient->updateEffectIcon(w.m_iCmdIdBase + int(all.indexOf(1)), marker, 0, 9, 9);
        QCOMPARE(tileWithId(w, 1)->image(), marker);
        QCOMPARE(tileWithId(w, 6)->image().isNull(), false);
        QVERIFY(tileWithId(w, 6)->image() != marker);

        w.onSwitchEffect(EffectCatalogue::CategoryFrames);
        emit g_kelmClient->updateEffectIcon(w.m_iCmdIdBase + int(all.indexOf(4)), marker, 0, 9, 9);
        QVERIFY(tileWithId(w, 4)->image() != marker);
        w.onSwitchEffect(EffectCatalogue::CategoryLomo);
        emit g_kelmClient->updateEffectIcon(w.m_iCmdIdBase + int(all.size()), marker, 0, 9, 9);
        emit g_kelmClient->updateEffectIcon(w.m_iCmdIdBase - 1000 + iCoolBlue, marker, 0, 9, 9);
        for (CEffectThumnail* pTile : effectTiles(w))
            QVERIFY(pTile->image() != marker);
    }

    // An effect-icon request goes to the client's effect-icon job with the effect's id in the
    // current range, and its answer reaches the tile of that effect.
    void effectThumbnailRequests()
    {
        SOpened o;
        CMainWindow& w = o.w();
        w.onSwitchEffect(EffectCatalogue::CategoryLomo);
        QSignalSpy answered(g_kelmClient, &Kelm::CKelmClient::updateEffectIcon);
        w.m_effectIconQueue << 18;
        w.effctTimerLoop();
        QVERIFY(w.m_effectIconQueue.isEmpty());
        QVERIFY(answered.wait(20000));
        QCOMPARE(answered.first().at(0).toInt(), w.m_iCmdIdBase + 11);
        const QImage answer = answered.first().at(1).value<QImage>();
        QCOMPARE(tileWithId(w, 18)->image(), answered.first().at(2).toInt() >= 0 ? answer : QImage());
        QTRY_VERIFY(!Kelm::CKelmClient::isEffectIconLoading());
    }

    // A press on a picture tile imports into fresh layer pipelines: they get the panel's
    // adjustments and the kept effect choice, as a save of that picture would apply them.
    void picturePressKeepsPanelAndLookInStep()
    {
        SOpened o;
        CMainWindow& w = o.w();
        w.m_pColorBlotraPanel->classicBtn->click();
        QTest::mouseClick(tileWithId(w, 75), Qt::LeftButton);
        w.m_pColorBlotraPanel->brightnessSlider->setValue(40);
        const QString sOther = copyOfSample(m_files, QStringLiteral("chelsea.png"), QStringLiteral("other.png"));
        dropUrls(w.m_pBasicViewWidget, localUrls({sOther}));
        const QList<ActionLabel*> pictures = tilesIn<ActionLabel>(w.m_pStripLayout);
        QCOMPARE(pictures.size(), 1);
        ActionLabel* pTile = pictures.first();
        QTRY_VERIFY_WITH_TIMEOUT(!Kelm::CKelmClient::isIconLoading(), 20000);
        w.setImageModified(false); // no save question before the press
        o.pipelines.source = QImage(sOther).convertToFormat(QImage::Format_RGB32);
        o.pipelines.forget();

        // The tile may sit beyond the strip's visible part: its press signal, as a left press gives.
        emit pTile->pressClicked();
        QVERIFY(!waitForImport().isNull());
        QCOMPARE(w.m_pColorBlotraViewWidget->colorLayer().size(), QSize(451, 300));
        QCOMPARE(w.m_pColorBlotraPanel->brightnessSlider->value(), 40);
        bool bBrightness = false;
        for (const FakePipelines::SCommand& c : o.pipelines.commands) {
            if (c.pid == PID_BRIGHTNESS) {
                bBrightness = true;
                QCOMPARE(c.iValue, 40);
                QVERIFY(c.bOrg);
                QVERIFY(!c.bSkipIfBusy);
            }
        }
        QVERIFY(bBrightness);
        QCOMPARE(colourPasses(o.pipelines), (QList<QVector<int>>{{75, 0, 0}}));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow_effects.moc"
