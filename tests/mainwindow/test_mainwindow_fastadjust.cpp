// The main window's side of the fast-adjust mode with the real engine client: the page change
// to the selective-colour page with and without unsaved strokes (the save question first), the
// forwarders between the fast-adjust panel and view, and the view's rotation going back with
// every new picture.
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/mainwindow/ModalScript.h"

#include "mainwindow/ActionLabel.h"
#include "mainwindow/CIsSave.h"
#include "mainwindow/CMainWindow.h"
#include "selective_colour/CColorBlotra.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CAdjustmentWidget.h"
#include "views/CBasicWidget.h"
#include "views/CFastAdjustWidget.h"

#include <QHBoxLayout>

using namespace MainWindowTest;

namespace {

const QString kSaved = QStringLiteral("Image is saved successfully!");

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_files;

    static std::unique_ptr<CMainWindow> makeWindow() { return makeShownWindow(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_files.isValid());
        initEnvironment(m_home);
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    void init() { clearSettings(); }

    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!Kelm::CKelmClient::isSaving(), 30000);
        settleClient();
    }

    // The panel's controls reach the view through the window, and the view reads the panel's
    // strength back through it.
    void forwarders()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openPicture(w, samplePath(QStringLiteral("chelsea.png")));
        w.m_pAdjustmentWidget->setCurrentIndex(0);
        QVERIFY(w.m_pBasicViewWidget->isVisible());
        CFastAdjustWidget* pPanel = w.m_pFastAdjustWidget;
        QSignalSpy previews(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview);
        pPanel->circleTiltShiftPushButton->click();
        QCOMPARE(w.tiltShiftStrength(), 100);
        QVERIFY(w.m_pBasicViewWidget->overlays().isCircleOn());
        QCOMPARE(w.m_pBasicViewWidget->overlays().storedVector().at(1), 100);
        QVERIFY(w.m_bImageModified);
        QTRY_VERIFY_WITH_TIMEOUT(!previews.isEmpty(), 30000);
        pPanel->lineTiltShiftPushButton2->click();
        QVERIFY(w.m_pBasicViewWidget->overlays().isLineOn());
        QCOMPARE(w.m_pBasicViewWidget->overlays().angle(), 90);
        pPanel->shiftStyleBtn6->click();
        QCOMPARE(w.m_pBasicViewWidget->overlays().shiftStyle(), 6);
        pPanel->tiltShiftStrength3->click();
        QCOMPARE(w.m_pBasicViewWidget->overlays().storedVector().at(1), 70);
        // A rotation takes the overlays off and the panel's presets follow.
        w.m_pBasicViewWidget->setRotation(90);
        QVERIFY(!pPanel->lineTiltShiftPushButton2->isChecked());
        QVERIFY(!pPanel->tiltShiftStrength1->isEnabled());
        // The page change back takes them off too.
        pPanel->circleTiltShiftPushButton2->click();
        w.m_bImageModified = false;
        w.m_pAdjustmentWidget->setCurrentIndex(1);
        QVERIFY(!w.m_pBasicViewWidget->overlays().isActive());
        QVERIFY(w.m_pColorBlotraViewWidget->isVisible());
    }

    // Without strokes on the canvas the page changes at once, modified or not.
    void pageChangeWithoutStrokes()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openPicture(w, samplePath(QStringLiteral("chelsea.png")));
        ModalScript script;
        w.m_pAdjustmentWidget->setCurrentIndex(0);
        w.m_pFastAdjustWidget->circleTiltShiftPushButton2->click();
        QVERIFY(w.m_bImageModified);
        w.m_pAdjustmentWidget->setCurrentIndex(1);
        QCOMPARE(w.m_pAdjustmentWidget->currentIndex(), 1);
        QVERIFY(w.m_pColorBlotraViewWidget->isVisible());
        QTest::qWait(50);
        QVERIFY(script.messages.isEmpty());
        QVERIFY(script.unexpected.isEmpty());
    }

    // Unsaved strokes: the change to the selective-colour page, which reloads the canvas, asks
    // first. Yes saves and then changes, No changes, Cancel stays on the fast-adjust page.
    void pageChangeWithUnsavedStrokes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("yes") << QStringLiteral("yes");
        QTest::newRow("no") << QStringLiteral("no");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("yes, then no file") << QStringLiteral("yes-cancel");
    }
    void pageChangeWithUnsavedStrokes()
    {
        QFETCH(QString, reply);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openPicture(w, samplePath(QStringLiteral("chelsea.png")));
        paint(w);
        QVERIFY(w.m_pColorBlotraViewWidget->history().canUndo());
        // To the fast-adjust page: nothing is lost, nothing is asked.
        w.m_pAdjustmentWidget->setCurrentIndex(0);
        QVERIFY(w.m_pBasicViewWidget->isVisible());
        QVERIFY(w.m_pColorBlotraViewWidget->history().canUndo());

        const QString sSaved = m_files.filePath(QStringLiteral("strokes %1.jpg").arg(reply));
        QString sQuestion;
        ModalScript script;
        script.then<CIsSave>([&](CIsSave* pQuestion) {
            sQuestion = pQuestion->label->text();
            if (reply.startsWith(QLatin1String("yes")))
                pQuestion->btn_Yes->click();
            else if (reply == QLatin1String("no"))
                pQuestion->btn_No->click();
            else
                pQuestion->btn_Close->click();
        });
        if (reply == QLatin1String("yes"))
            script.then<QFileDialog>([sSaved](QFileDialog* pFiles) { chooseInFileDialog(pFiles, sSaved); });
        else if (reply == QLatin1String("yes-cancel"))
            script.then<QFileDialog>([](QFileDialog* pFiles) { pFiles->reject(); });

        w.m_pAdjustmentWidget->setCurrentIndex(1);
        QCOMPARE(sQuestion, QStringLiteral("Do you want to save the image?"));
        QTRY_VERIFY_WITH_TIMEOUT(script.idle(), 30000);
        if (reply == QLatin1String("yes")) {
            QTRY_VERIFY_WITH_TIMEOUT(script.messages.contains(kSaved), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!w.isSaving(), 30000);
            QVERIFY(QFileInfo(sSaved).size() > 0);
        }
        QVERIFY(script.unexpected.isEmpty());

        const bool bChanged = reply == QLatin1String("yes") || reply == QLatin1String("no");
        QCOMPARE(w.m_pAdjustmentWidget->currentIndex(), bChanged ? 1 : 0);
        QCOMPARE(w.m_pColorBlotraViewWidget->isVisible(), bChanged);
        QCOMPARE(w.m_pBasicViewWidget->isVisible(), !bChanged);
        // The strokes go only with the change, and only after the save has written them.
        QCOMPARE(w.m_pColorBlotraViewWidget->history().canUndo(), !bChanged);
        // A reload leaves the picture as it was opened: nothing is unsaved any more.
        QCOMPARE(w.m_bImageModified, !bChanged);
        QVERIFY(w.isEnabled());
        QVERIFY(w.m_bNoPendingAction);
    }

    // A new picture comes unturned and without tilt-shift from the engine, so the view's angle,
    // the window's and the overlays go with every import: through the open flow and through a
    // strip tile press.
    void rotationGoesBackWithANewPicture_data()
    {
        QTest::addColumn<bool>("tile");
        QTest::newRow("open") << false;
        QTest::newRow("tile press") << true;
    }
    void rotationGoesBackWithANewPicture()
    {
        QFETCH(bool, tile);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QString sFirst = samplePath(QStringLiteral("chelsea.png"));
        const QString sOther = samplePath(QStringLiteral("coffee.png"));
        ActionLabel* pTile = nullptr;
        if (tile) {
            dropUrls(w.m_pBasicViewWidget, {QUrl::fromLocalFile(sFirst), QUrl::fromLocalFile(sOther)});
            QVERIFY(!waitForImport().isNull());
            QTRY_VERIFY_WITH_TIMEOUT(!w.m_bBusy, 30000);
            // A picture dropped on the empty strip is as editable as an opened one.
            QVERIFY(w.m_pFastAdjustWidget->isEnabled());
            QVERIFY(w.m_pColorBlotraPanel->isEnabled());
            for (int i = 0; i < w.m_pStripLayout->count(); ++i) {
                auto* pLabel = qobject_cast<ActionLabel*>(w.m_pStripLayout->itemAt(i)->widget());
                if (pLabel && pLabel->property("src_path").toString() == sOther)
                    pTile = pLabel;
            }
            QVERIFY(pTile);
        } else {
            openPicture(w, sFirst);
        }
        w.m_pAdjustmentWidget->setCurrentIndex(0);
        QSignalSpy previews(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview);
        w.m_pBasicViewWidget->setRotation(90);
        QTRY_VERIFY_WITH_TIMEOUT(!previews.isEmpty(), 30000);
        w.m_pFastAdjustWidget->lineTiltShiftPushButton->click();
        previews.clear();
        w.m_iRotation = 90;
        QTRY_VERIFY_WITH_TIMEOUT(!previews.isEmpty(), 30000);
        QCOMPARE(w.m_pBasicViewWidget->image().size(), QSize(300, 451));

        w.m_bImageModified = false;
        if (tile) {
            w.showBottomWidget(true);
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::mouseClick(pTile, Qt::LeftButton);
            QVERIFY(!waitForImport().isNull());
        } else {
            openPicture(w, sOther);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.m_bBusy, 30000);
        QCOMPARE(w.m_pBasicViewWidget->rotation(), 0);
        QCOMPARE(w.m_iRotation, 0);
        // The old picture's line went with it.
        QVERIFY(!w.m_pBasicViewWidget->overlays().isActive());
        QVERIFY(!w.m_pFastAdjustWidget->lineTiltShiftPushButton->isChecked());
        // The preview comes unturned and fitted; a circle lands in its middle.
        QCOMPARE(w.m_pBasicViewWidget->image().size(), QSize(600, 400));
        QCOMPARE(w.m_pBasicViewWidget->overlayFrame(), QSize(600, 400));
        w.m_pFastAdjustWidget->circleTiltShiftPushButton2->click();
        QCOMPARE(w.m_pBasicViewWidget->overlays().storedVector().mid(2, 2), (QVector<int>{300, 200}));
        int block[SAVE_PARAM_COUNT] = {};
        w.m_pBasicViewWidget->getSaveParams(block);
        QCOMPARE(block[SAVE_SHIFT_CENTER_X], 300);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow_fastadjust.moc"
