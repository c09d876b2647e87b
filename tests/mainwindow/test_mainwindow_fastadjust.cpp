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

// Mean difference of the colour channels of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 iSum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            iSum += qAbs(qRed(p[col]) - qRed(q[col])) + qAbs(qGreen(p[col]) - qGreen(q[col]))
                  + qAbs(qBlue(p[col]) - qBlue(q[col]));
    }
    return double(iSum) / (3.0 * x.width() * x.height());
}

// Fine detail of a picture in a square about a point: the mean step between neighbours.
double detailAt(const QImage& image, const QPoint& centre, int iHalf = 24)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    qint64 iSum = 0;
    int iCount = 0;
    for (int y = centre.y() - iHalf; y < centre.y() + iHalf; ++y) {
        for (int x = centre.x() - iHalf; x < centre.x() + iHalf; ++x) {
            if (x < 0 || y < 0 || x + 1 >= grey.width() || y + 1 >= grey.height())
                continue;
            const uchar* p = grey.constScanLine(y);
            const uchar* q = grey.constScanLine(y + 1);
            iSum += qAbs(p[x] - p[x + 1]) + qAbs(p[x] - q[x]);
            ++iCount;
        }
    }
    return iCount ? double(iSum) / iCount : 0.0;
}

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

    // The preview is sharp where the overlay is drawn, at every angle the view is turned by,
    // and the file a fast-adjust save writes looks like the preview: the sharp zone in the same
    // place, the same blur, the same orientation, at the file's full size. The overlay is moved
    // off the middle first, so that a zone mapped to the wrong place would show.
    void saveMatchesThePreview_data()
    {
        QTest::addColumn<bool>("line");
        QTest::addColumn<int>("rotation");
        QTest::newRow("circle") << false << 0;
        QTest::newRow("circle, turned 90") << false << 90;
        QTest::newRow("band, turned 270") << true << 270;
        QTest::newRow("band, turned 180") << true << 180;
    }
    void saveMatchesThePreview()
    {
        QFETCH(bool, line);
        QFETCH(int, rotation);
        // Larger than the preview, so that the save scales the geometry up.
        const QString sSource = m_files.filePath(QStringLiteral("stars.png"));
        if (!QFile::exists(sSource)) {
            QVERIFY(QImage(samplePath(QStringLiteral("hubble_deep_field.jpg")))
                        .scaled(2000, 1744, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .save(sSource));
        }
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openPicture(w, sSource);
        w.m_pAdjustmentWidget->setCurrentIndex(0);
        CBasicWidget* pView = w.m_pBasicViewWidget;
        QSignalSpy previews(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview);
        auto settle = [&previews] {
            // Until no render is on its way any more.
            do {
                previews.clear();
            } while (previews.wait(700));
        };
        if (rotation != 0) {
            pView->setRotation(rotation);
            w.m_iRotation = rotation;
        }
        settle();
        (line ? w.m_pFastAdjustWidget->lineTiltShiftPushButton : w.m_pFastAdjustWidget->circleTiltShiftPushButton2)
            ->click();
        // Off the middle: a quarter of the way to the top-left corner.
        const QPointF from = QPointF(pView->imageOrigin())
                           + QPointF(pView->overlays().isLineOn() ? pView->overlays().lineCentre()
                                                                  : pView->overlays().circleCentre())
                                 * pView->scale();
        const QPointF to = from - QPointF(pView->image().width(), pView->image().height()) * pView->scale() / 4;
        QTest::mousePress(pView, Qt::LeftButton, Qt::NoModifier, from.toPoint());
        QTest::mouseMove(pView, to.toPoint());
        QTest::mouseRelease(pView, Qt::LeftButton, Qt::NoModifier, to.toPoint());
        settle();
        const QImage preview = pView->image();
        // The blur is sharp where the overlay is drawn, and blurred at the opposite point.
        const QPoint zone = pView->overlays().isLineOn() ? pView->overlays().lineCentre()
                                                         : pView->overlays().circleCentre();
        const QPoint opposite = QPoint(preview.width(), preview.height()) - zone;
        const QImage unblurred = QImage(sSource)
                                     .transformed(QTransform().rotate(360 - rotation))
                                     .scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(detailAt(preview, zone) > 0.7 * detailAt(unblurred, zone));
        QVERIFY(detailAt(preview, opposite) < 0.5 * detailAt(unblurred, opposite));

        const QString sSaved = m_files.filePath(QStringLiteral("fast %1 %2.png").arg(line).arg(rotation));
        ModalScript script;
        script.then<QFileDialog>([sSaved](QFileDialog* pFiles) { chooseInFileDialog(pFiles, sSaved); });
        QTest::mouseClick(w.saveBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(script.messages.contains(kSaved), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(script.idle(), 30000);

        const QImage saved(sSaved);
        const QSize full = rotation % 180 ? QSize(1744, 2000) : QSize(2000, 1744);
        QCOMPARE(saved.size(), full);
        const QImage small = saved.scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Beside the unblurred picture in the same orientation, so that the comparison can fail.
        const double dToPreview = meanDifference(small, preview);
        const double dToPlain = meanDifference(small, unblurred);
        QVERIFY2(dToPreview * 4 < dToPlain,
                 qPrintable(QStringLiteral("to the preview %1, to the unblurred picture %2").arg(dToPreview).arg(dToPlain)));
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
