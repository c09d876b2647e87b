// Saving from the main window with the real engine client and save job: Save As and its
// dialog, the save question with each answer and pending action, failed saves, and the
// close rules. Dialogs are answered by a script, as a user would answer them.
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/mainwindow/ModalScript.h"

#include "mainwindow/ActionLabel.h"
#include "mainwindow/CIsSave.h"
#include "mainwindow/CMainWindow.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CAdjustmentWidget.h"
#include "views/CBasicWidget.h"

#include <QBitmap>
#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMessageBox>

using namespace MainWindowTest;

namespace {

// These texts are compared literally with the messages a ModalScript has recorded, so they must
// change together with the window's own wording.
const QString kSaved = QStringLiteral("Image is saved successfully!");
const QString kFailed = QStringLiteral("Failed to save the image");
const QString kProcessing = QStringLiteral("Image is being processed, please wait ...");
// Must match an entry of the save dialog's filter list exactly; saveDialogFolder() spells out that
// list.
const QString kJpegFilter = QStringLiteral("JPEG File (*.jpg)");
const QString kPngFilter = QStringLiteral("Portable Network Graphics File (*.png)");

// Types the path (and picks the filter) in the save or open dialog and accepts it.
std::function<void(QFileDialog*)> choose(const QString& sPath, const QString& sFilter = QString())
{
    // Path and filter are captured by value because the returned function runs later, when the
    // dialog appears. The filter is set first, since chooseInFileDialog() accepts the dialog and
    // leaves no chance afterwards.
    return [sPath, sFilter](QFileDialog* pFiles) {
        if (!sFilter.isEmpty())
            pFiles->selectNameFilter(sFilter);
        chooseInFileDialog(pFiles, sPath);
    };
}

// Gives a script step that rejects the dialog, as its Cancel button would.
std::function<void(QFileDialog*)> cancelFiles()
{
    return [](QFileDialog* pFiles) { pFiles->reject(); };
}

// Answers the save question: "yes", "no", or "cancel" (its close button).
std::function<void(CIsSave*)> answer(const QString& sAnswer)
{
    // Clicks the real buttons instead of ending the dialog directly, so their connections are
    // tested too. A reply other than "yes" or "no" falls through to the close button.
    return [sAnswer](CIsSave* pQuestion) {
        if (sAnswer == QLatin1String("yes"))
            pQuestion->btn_Yes->click();
        else if (sAnswer == QLatin1String("no"))
            pQuestion->btn_No->click();
        else
            pQuestion->btn_Close->click();
    };
}

// The format a file's first bytes name: "jpeg", "bmp", "png", "tiff", or empty.
QByteArray fileFormat(const QString& sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Four bytes are enough to tell the formats apart; a shorter file yields fewer bytes and
    // matches only if its start still fits.
    const QByteArray head = file.read(4);
    if (head.startsWith("\xff\xd8"))
        return "jpeg";
    if (head.startsWith("BM"))
        return "bmp";
    if (head == "\x89PNG")
        return "png";
    // The length is given because both TIFF marks contain a zero byte. Without it the text would
    // end there, "II*" would be three bytes long, and the comparison with four bytes would fail.
    if (head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4))
        return "tiff";
    return QByteArray();
}

// A file that cannot be opened gives an empty hash, while an existing empty file does not.
// Comparing hashes before and after a save therefore also shows whether a file has appeared.
QByteArray fileHash(const QString& sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Mean and largest difference of the colour channels of two pictures of one size.
void difference(const QImage& a, const QImage& b, double* pMean, int* pMax)
{
    // Both pictures are brought to 32 bits per pixel so that their lines can be read as QRgb
    // values whatever format they came in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // 64 bits because the sum grows with the picture: 7000 x 6104 pixels with three channels of up
    // to 255 come to about 32.7 billion, far beyond an int.
    qint64 iSum = 0;
    int iMax = 0;
    // Runs over the first picture's size, so the second must have the same one and neither may be
    // empty, as the mean divides by the pixel count. roundTrip() compares the sizes before
    // calling.
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            for (int d : {qRed(p[col]) - qRed(q[col]), qGreen(p[col]) - qGreen(q[col]), qBlue(p[col]) - qBlue(q[col])}) {
                iSum += qAbs(d);
                iMax = qMax(iMax, qAbs(d));
            }
        }
    }
    *pMean = double(iSum) / (3.0 * x.width() * x.height());
    *pMax = iMax;
}

// Compares red with green and green with blue, so red and blue may differ by twice the tolerance:
// with 4, the colour (100, 104, 108) still counts as grey.
bool isGrey(QRgb c, int iTolerance)
{
    return qAbs(qRed(c) - qGreen(c)) <= iTolerance && qAbs(qGreen(c) - qBlue(c)) <= iTolerance;
}

} // namespace

// A typical test opens and paints a picture so that the window has something to save, queues the
// expected dialogs in a ModalScript, triggers the action, and waits until the script is idle. It
// then checks the recorded messages, the window's flags and the file on disk. The script has to be
// filled before the action, because the dialogs are modal and block the call that opens them.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Shared by the whole run, so files saved by one test are still there in the next. Tests use
    // names of their own, or remove the target first.
    QTemporaryDir m_files;
    QString m_sDocuments;
    // Path of the oversized picture used where an import, a save or a thumbnail job must still be
    // running when the next step comes.
    QString m_sBig;

    static std::unique_ptr<CMainWindow> makeWindow() { return makeShownWindow(); }

    // Leaves the window with a picture and unsaved edits, the state in which closing or opening
    // asks the save question.
    static void openAndPaint(CMainWindow& w, const QString& sPath)
    {
        openPicture(w, sPath);
        paint(w);
    }

    // Lets the two layer pipelines deliver their renders of the canvas's new inputs.
    static void waitForLayers()
    {
        // The counters are declared before the context object, so the context is destroyed first
        // and its connections are gone before the captured references become invalid.
        int iOrg = 0;
        int iBlur = 0;
        QObject context;
        QObject::connect(g_kelmClient, &Kelm::CKelmClient::updateApetureOrgImg, &context, [&iOrg] { ++iOrg; });
        QObject::connect(g_kelmClient, &Kelm::CKelmClient::updateApetureBlurImg, &context, [&iBlur] { ++iBlur; });
        // Both layers must have answered at least once after the connections were made; a render
        // of only one would leave the canvas half updated.
        QTRY_VERIFY_WITH_TIMEOUT(iOrg > 0 && iBlur > 0, 30000);
        // One answer from each is all the counters prove, so a short wait lets others that are
        // close behind be handled too.
        QTest::qWait(50);
    }

    // The window after a save that failed: open, enabled, still modified, nothing pending.
    static void checkFailedSave(CMainWindow& w, const ModalScript& script)
    {
        // Staying visible matters because some callers reach this through close(): the failed save
        // must also drop the close that was waiting for it.
        QVERIFY(w.isVisible());
        QVERIFY(!w.isSaving());
        QVERIFY(w.m_bImageModified);
        QVERIFY(w.isWindowModified());
        // True means that no close or open is left to run after a later, unrelated save.
        QVERIFY(w.m_bNoPendingAction);
        QVERIFY(w.saveBtn->isEnabled());
        QVERIFY(w.openfileBtn->isEnabled());
        QVERIFY(!w.m_pColorBlotraViewWidget->isSaveAnimationRunning());
        // Exactly one failure message: a second report of the same failure would be caught here.
        QCOMPARE(script.messages.count(kFailed), 1);
        QVERIFY(!script.messages.contains(kSaved));
        QVERIFY(script.unexpected.isEmpty());
    }

    QString savePath(const QString& sName) const { return m_files.filePath(sName); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_files.isValid());
        initEnvironment(m_home);
        // Kept for saveDialogFolder(), which expects the dialog here when no usable folder is
        // stored. The folder is created because a missing one has no canonical path to compare.
        m_sDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(m_sDocuments);
        // A picture large enough that its thumbnail job is still running when a close
        // comes right after it was requested.
        m_sBig = m_files.filePath(QStringLiteral("big.jpg"));
        // Seven times the sample's 1000 x 872, so the proportions are kept although the aspect
        // ratio is ignored.
        QImage big = QImage(samplePath(QStringLiteral("hubble_deep_field.jpg")))
                         .scaled(7000, 6104, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(big.save(m_sBig, "JPG", 90));
    }

    void init() { clearSettings(); }

    void cleanup()
    {
        // A save job belongs to the shared client and can outlast the window that started it, so
        // it has to end before the client is settled for the next test.
        QTRY_VERIFY_WITH_TIMEOUT(!Kelm::CKelmClient::isSaving(), 30000);
        settleClient();
    }

    // The question's own form: the outline and size of its picture, the Yes default, and
    // Cancel or Escape rejecting it.
    void questionDialog()
    {
        CIsSave dlg(nullptr);
        QCOMPARE(dlg.objectName(), QStringLiteral("IsSave"));
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg.size(), QSize(380, 118));
        // The mask cuts the frameless window to its outline; an empty one would mean a plain
        // rectangle.
        QVERIFY(!dlg.mask().isEmpty());
        QVERIFY(dlg.btn_Yes->isDefault());
        for (QPushButton* pButton : {dlg.btn_Yes, dlg.btn_No, dlg.btn_Close}) {
            QCOMPARE(pButton->size(), QSize(80, 20));
            // The buttons carry no text, so their size is checked in its place.
            QVERIFY(pButton->text().isEmpty());
        }
        // exec() blocks, so the click is queued beforehand and fires as soon as the dialog's own
        // event loop runs.
        QTimer::singleShot(0, dlg.btn_Close, &QPushButton::click);
        // 0 is QDialog::Rejected; the button, the Escape key and closeDlg() must all lead to it.
        QCOMPARE(dlg.exec(), 0);
        QTimer::singleShot(0, &dlg, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        QCOMPARE(dlg.exec(), 0);
        QTimer::singleShot(0, &dlg, &CIsSave::closeDlg);
        QCOMPARE(dlg.exec(), 0);

        // Only a plain left press starts a drag. The two presses that must not start one come
        // first, while no drag is under way that could hide a mistake.
        QTest::mousePress(&dlg, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!dlg.isDragging());
        QTest::mousePress(&dlg, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        QVERIFY(!dlg.isDragging());
        QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(dlg.isDragging());
    }

    // The save question's three answers with each action that asks it: closing the window,
    // opening another picture with the open button, and pressing a picture tile.
    void saveQuestion_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        // Three actions and three replies give nine rows, named for example "close, yes".
        for (const char* pAction : {"close", "open", "tile"}) {
            for (const char* pReply : {"yes", "no", "cancel"})
                QTest::addRow("%s, %s", pAction, pReply) << QString::fromLatin1(pAction) << QString::fromLatin1(pReply);
        }
    }

    void saveQuestion()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QString sFirst = samplePath(QStringLiteral("chelsea.png"));
        const QString sOther = samplePath(QStringLiteral("coffee.png"));
        openPicture(w, sFirst);
        ActionLabel* pTile = nullptr;
        if (action == QLatin1String("tile")) {
            dropUrls(w.m_pBasicViewWidget, {QUrl::fromLocalFile(sOther)});
            // Opening a picture fills the strip with effect tiles as well, so the loop looks for
            // the first item that is a picture tile and stops there.
            for (int i = 0; i < w.m_pStripLayout->count() && !pTile; ++i)
                pTile = qobject_cast<ActionLabel*>(w.m_pStripLayout->itemAt(i)->widget());
            QVERIFY(pTile);
            // The strip has to be showing so that the click further down lands on a visible tile.
            w.showBottomWidget(true);
            QVERIFY(QTest::qWaitForWindowExposed(&w));
        }
        // Painted last, after the drop, so that the unsaved edits belong to the state in which the
        // action is triggered.
        paint(w);

        // Action and reply are part of the name, so a file saved by one row cannot satisfy or
        // upset the check for a file in another.
        const QString sSaved = savePath(QStringLiteral("question %1 %2.jpg").arg(action, reply));
        QString sQuestion;
        ModalScript script;
        // Captures by reference: the question's text is read while the dialog exists and compared
        // after it has gone.
        script.then<CIsSave>([&](CIsSave* pQuestion) {
            sQuestion = pQuestion->label->text();
            answer(reply)(pQuestion);
        });
        // The steps are queued in the order the dialogs come: the question, then the save dialog
        // for "yes", then the open dialog unless the question was cancelled. For "open, yes" that
        // makes three.
        if (reply == QLatin1String("yes"))
            script.then<QFileDialog>(choose(sSaved));
        if (action == QLatin1String("open") && reply != QLatin1String("cancel"))
            script.then<QFileDialog>(choose(sOther));
        // Created after the first picture was opened, so an entry here can only come from the
        // action under test.
        QSignalSpy imported(g_kelmClient, &Kelm::CKelmClient::updateImportImg);

        if (action == QLatin1String("close"))
            w.close();
        else if (action == QLatin1String("open"))
            QTest::mouseClick(w.openfileBtn, Qt::LeftButton);
        else
            QTest::mouseClick(pTile, Qt::LeftButton);
        // The question is modal, so it has been answered by the time the click or close() returns
        // and no wait is needed.
        QCOMPARE(sQuestion, QStringLiteral("Do you want to save the image?"));

        if (reply == QLatin1String("yes")) {
            // The window waits for the save; the action follows its success.
            QTRY_VERIFY_WITH_TIMEOUT(script.messages.contains(kSaved), 30000);
            QVERIFY(QFileInfo(sSaved).size() > 0);
            // 451 x 300 is the size of the sample picture; the reader takes it from the file
            // without decoding the whole image.
            QCOMPARE(QImageReader(sSaved).size(), QSize(451, 300));
        }
        QTRY_VERIFY_WITH_TIMEOUT(script.idle(), 30000);
        // With "open, yes" the open dialog comes only after the save has succeeded, which is why
        // the script's end is awaited after the success message.
        QVERIFY(script.unexpected.isEmpty());
        if (reply != QLatin1String("yes"))
            QVERIFY(!QFile::exists(sSaved));

        if (reply == QLatin1String("cancel")) {
            // Nothing happens: same picture, still modified, window open.
            QTest::qWait(100);
            QVERIFY(w.isVisible());
            QVERIFY(w.m_bImageModified);
            QCOMPARE(w.m_sImagePath, sFirst);
            // No import was even started, which is stronger than finding the old path still in
            // place.
            QVERIFY(imported.isEmpty());
            QVERIFY(w.saveBtn->isEnabled());
            return;
        }
        if (action == QLatin1String("close")) {
            QVERIFY(!w.isVisible());
            // Closing for real stores the window geometry, so the key shows that the close ran to
            // its end.
            QVERIFY(sessionSettings()->contains(QStringLiteral("mainWindowGeometry")));
            // "No" leaves the flag; only a save clears it.
            QCOMPARE(w.m_bImageModified, reply == QLatin1String("no"));
            return;
        }
        // Opening and the tile press go on with the other picture, which has no edits.
        QTRY_VERIFY_WITH_TIMEOUT(!imported.isEmpty() && !w.m_bBusy, 30000);
        QVERIFY(w.isVisible());
        QCOMPARE(w.m_sImagePath, sOther);
        // 600 x 400 is the second sample's size, so the canvas shows the other picture and not
        // just its path.
        QCOMPARE(w.m_pColorBlotraViewWidget->getDisplayImage().size(), QSize(600, 400));
        if (action == QLatin1String("open"))
            QVERIFY(!w.m_bImageModified);
    }

    // "Yes" and then a cancelled save dialog: nothing saved, the open does not follow, the
    // window is usable. A later save from the save button runs no old pending action.
    void pendingActionOnlyAfterItsSave()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openAndPaint(w, samplePath(QStringLiteral("chelsea.png")));
        {
            // Each script has a block of its own, so it is gone before the next one starts and its
            // messages cannot be mistaken for later ones.
            ModalScript script;
            script.then<CIsSave>(answer(QStringLiteral("yes"))).then<QFileDialog>(cancelFiles());
            QTest::mouseClick(w.openfileBtn, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(script.idle(), 10000);
            // Gives a wrongly continued open the time to show its dialog, which would then appear
            // among the unexpected ones.
            QTest::qWait(100);
            QVERIFY(script.unexpected.isEmpty());
            QVERIFY(script.messages.isEmpty());
            QVERIFY(w.isEnabled());
            QVERIFY(w.saveBtn->isEnabled());
            QVERIFY(w.m_bImageModified);
            // Cancelling the save dialog must also forget the open that was waiting for the save.
            QVERIFY(w.m_bNoPendingAction);
        }
        {
            // Yes, saved, then the open: its dialog cancelled.
            ModalScript script;
            // Three dialogs in turn: the question, the save dialog, and the open dialog that the
            // successful save sets off.
            script.then<CIsSave>(answer(QStringLiteral("yes")))
                .then<QFileDialog>(choose(savePath(QStringLiteral("pending 1.png"))))
                .then<QFileDialog>(cancelFiles());
            QTest::mouseClick(w.openfileBtn, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(script.idle() && script.messages.contains(kSaved), 30000);
            QVERIFY(script.unexpected.isEmpty());
            // The edits are saved now, so the save below starts from an unmodified picture and
            // shows that the button works without new edits.
            QVERIFY(!w.m_bImageModified);
        }
        {
            // The save button alone: saved, and no "Open File" dialog afterwards.
            ModalScript script;
            script.then<QFileDialog>(choose(savePath(QStringLiteral("pending 2.png"))));
            QTest::mouseClick(w.saveBtn, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(script.idle() && script.messages.contains(kSaved), 30000);
            // The success message alone does not rule out a late "Open File" dialog, so the test
            // waits a little longer before looking for one.
            QTest::qWait(200);
            QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
            QVERIFY(w.isVisible());
        }
    }

    // Open, paint, save in every format (and with the suffix left out, or after a turn),
    // reopen the file: it shows what the canvas showed, painted area in colour, the rest grey.
    void roundTrip_data()
    {
        // "typed" is what goes into the dialog and "written" the file expected on disk; they
        // differ when the suffix has to be completed from the filter.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("turn");
        QTest::addColumn<double>("meanTolerance");
        // The tolerance is the mean difference per channel on the scale 0 to 255. JPEG loses
        // detail and gets 3.0, the lossless formats 0.6.
        QTest::newRow("jpg") << "rt.jpg" << QString() << "rt.jpg" << QByteArray("jpeg") << 0 << 3.0;
        // The suffix is recognised in capitals and the name is kept as typed, without a second
        // suffix.
        QTest::newRow("JPEG in capitals") << "RT2.JPEG" << QString() << "RT2.JPEG" << QByteArray("jpeg") << 0 << 3.0;
        QTest::newRow("bmp") << "rt.bmp" << QString() << "rt.bmp" << QByteArray("bmp") << 0 << 0.6;
        QTest::newRow("png") << "rt.png" << QString() << "rt.png" << QByteArray("png") << 0 << 0.6;
        QTest::newRow("tif") << "rt.tif" << QString() << "rt.tif" << QByteArray("tiff") << 0 << 0.6;
        QTest::newRow("no suffix, jpeg filter") << "plain" << kJpegFilter << "plain.jpg" << QByteArray("jpeg") << 0 << 3.0;
        QTest::newRow("no suffix, png filter") << "plain" << kPngFilter << "plain.png" << QByteArray("png") << 0 << 0.6;
        QTest::newRow("no suffix, tiff filter")
            << "plain" << QStringLiteral("Tagged Image File Format (*.tif)") << "plain.tif" << QByteArray("tiff") << 0
            << 0.6;
        // The typed name already ends with the dot, so only the letters are added: "dotted."
        // becomes "dotted.bmp", not "dotted..bmp".
        QTest::newRow("ends with a dot, bmp filter")
            << "dotted." << QStringLiteral("Windows Bitmap File (*.bmp)") << "dotted.bmp" << QByteArray("bmp") << 0 << 0.6;
        // The turn is in degrees, positive to the left; the next row passes two right turns as a
        // single -180.
        QTest::newRow("turned left, png") << "turned.png" << QString() << "turned.png" << QByteArray("png") << 90 << 0.6;
        QTest::newRow("turned right twice, png")
            << "turned2.png" << QString() << "turned2.png" << QByteArray("png") << -180 << 0.6;
    }

    void roundTrip()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        QFETCH(int, turn);
        QFETCH(double, meanTolerance);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openAndPaint(w, samplePath(QStringLiteral("chelsea.png")));
        CColorBlotraViewWidget* pCanvas = w.m_pColorBlotraViewWidget;
        // The file has the full colours; so does the canvas's full-colour display.
        pCanvas->setShowRed(false);
        // The preview taken below is the reference for the saved file, so the renders must have
        // reached the canvas first.
        waitForLayers();
        if (turn != 0) {
            pCanvas->rotate(turn);
            waitForLayers();
        }
        // Taken before the save, so that the file is compared with what was on the canvas when the
        // button was pressed.
        const QImage preview = pCanvas->getDisplayImage();

        ModalScript script;
        script.then<QFileDialog>(choose(savePath(typed), filter));
        QTest::mouseClick(w.saveBtn, Qt::LeftButton);
        // The dialog has been answered inside the click, and the event loop has not run since, so
        // the window is caught in the middle of its save.
        QVERIFY(w.isSaving());
        QVERIFY(pCanvas->isSaveAnimationRunning());
        QVERIFY(!w.saveBtn->isEnabled());
        QVERIFY(!w.openfileBtn->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(script.idle() && !w.isSaving(), 30000);
        // Comparing the whole list also rules out a second message or a failure reported along the
        // way.
        QCOMPARE(script.messages, QStringList{kSaved});
        QVERIFY(!w.m_bImageModified);
        QVERIFY(!w.isWindowModified());
        QVERIFY(!pCanvas->isSaveAnimationRunning());
        QVERIFY(w.saveBtn->isEnabled());
        // What is remembered is the folder, not the file, and saveDialogFolder() starts from the
        // same key.
        QCOMPARE(sessionSettings()->value(QStringLiteral("LastSavePath")).toString(), m_files.path());

        const QString sWritten = savePath(written);
        QCOMPARE(fileFormat(sWritten), format);
        // The completed name must be the only one written, with no file left under the bare name
        // that was typed.
        QCOMPARE(QDir(m_files.path()).entryList({QStringLiteral("plain"), QStringLiteral("dotted.")}, QDir::Files),
                 QStringList());

        openPicture(w, sWritten);
        const QImage reopened = g_kelmClient->getSourceImage();
        // Checked before difference() is called, which relies on equal sizes. For the quarter turn
        // it also shows that width and height were swapped in the file.
        QCOMPARE(reopened.size(), preview.size());
        double dMean = 0;
        int iMax = 0;
        difference(reopened, preview, &dMean, &iMax);
        QVERIFY2(dMean <= meanTolerance, qPrintable(QStringLiteral("mean %1, max %2").arg(dMean).arg(iMax)));
        // The stroke's middle is in colour, the far corners grey.
        const QPoint centre(preview.width() / 2, preview.height() / 2);
        int iColoured = 0;
        // Looks at 21 pixels across the centre, from -10 to 10, and wants at least 11 of them
        // clearly coloured. That leaves room for pixels of the photo that happen to be nearly
        // grey.
        for (int dx = -10; dx <= 10; ++dx)
            iColoured += isGrey(reopened.pixel(centre + QPoint(dx, 0)), 6) ? 0 : 1;
        QVERIFY2(iColoured > 10, qPrintable(QString::number(iColoured)));
        // Two pixels in from the top left and bottom right, far from the stroke. JPEG may tint
        // grey slightly, so it is allowed 4 instead of 1.
        for (const QPoint& corner : {QPoint(2, 2), QPoint(reopened.width() - 3, reopened.height() - 3)})
            QVERIFY(isGrey(reopened.pixel(corner), format == "jpeg" ? 4 : 1));
    }

    // Failed saves: the message, the edits still marked, the window open (the close that
    // asked does not go on), and nothing written in place of a good file.
    void failedSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing folder") << "missing folder";
        QTest::newRow("read-only file") << "read-only file";
        QTest::newRow("unknown suffix") << "unknown suffix";
        QTest::newRow("source deleted") << "source deleted";
    }

    void failedSave()
    {
        QFETCH(QString, kind);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        QString sSource = samplePath(QStringLiteral("chelsea.png"));
        if (kind == QLatin1String("source deleted")) {
            // A copy is opened because this case deletes its source later, and the sample itself
            // must survive.
            sSource = m_files.filePath(QStringLiteral("soon gone.png"));
            QVERIFY(QFile::copy(samplePath(QStringLiteral("chelsea.png")), sSource));
        }
        openAndPaint(w, sSource);

        // The default target does not exist yet; the cases below replace it where the kind of
        // failure depends on the path.
        QString sTarget = savePath(QStringLiteral("failed.jpg"));
        ModalScript script;
        script.then<CIsSave>(answer(QStringLiteral("yes")));
        if (kind == QLatin1String("missing folder")) {
            sTarget = m_files.filePath(QStringLiteral("no such folder/failed.jpg"));
            script.then<QFileDialog>(choose(sTarget));
        } else if (kind == QLatin1String("read-only file")) {
            sTarget = savePath(QStringLiteral("read only.jpg"));
            // Removed first because QFile::copy() does not overwrite an existing file.
            QFile::remove(sTarget);
            QVERIFY(QFile::copy(samplePath(QStringLiteral("rocket.jpg")), sTarget));
            // Without write permission the save must fail, and the good picture already there must
            // come out unchanged.
            QVERIFY(QFile::setPermissions(sTarget, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            // The dialog asks about replacing it; the user says yes.
            script.then<QFileDialog>(choose(sTarget)).then<QMessageBox>([](QMessageBox* pBox) {
                pBox->button(QMessageBox::Yes)->click();
            });
        } else if (kind == QLatin1String("unknown suffix")) {
            sTarget = savePath(QStringLiteral("failed.xyz"));
            script.then<QFileDialog>(choose(sTarget));
        } else {
            script.then<QFileDialog>(choose(sTarget));
            // Deleted only after the picture is open and painted. The save is still expected to
            // fail, so it depends on the source file and not just on what is in memory.
            QVERIFY(QFile::remove(sSource));
        }
        // Empty for the kinds whose target does not exist, so an equal hash afterwards means that
        // no file was created there.
        const QByteArray before = fileHash(sTarget);
        // Hidden entries are included so that a temporary file left behind by the failed save
        // would be noticed too.
        const QStringList files = QDir(m_files.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        // The save is reached through close(), so the test also shows that the close does not go
        // on after the failure.
        w.close();
        // The script is idle as soon as its dialogs are answered, which is before the save has
        // ended, so the message and the saving state are awaited as well.
        QTRY_VERIFY_WITH_TIMEOUT(script.idle() && !script.messages.isEmpty() && !w.isSaving(), 30000);
        QTest::qWait(100);
        checkFailedSave(w, script);
        QCOMPARE(fileHash(sTarget), before);
        QCOMPARE(QDir(m_files.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), files);
        if (kind == QLatin1String("read-only file"))
            QFile::setPermissions(sTarget, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // Closing again asks again and can still save elsewhere (not for the deleted source).
        if (kind == QLatin1String("source deleted"))
            return;
        // The edits are still marked, so the second close has to ask again; this script answers it
        // with a target that can be written.
        ModalScript again;
        again.then<CIsSave>(answer(QStringLiteral("yes")))
            .then<QFileDialog>(choose(savePath(QStringLiteral("after failure %1.png").arg(kind))));
        w.close();
        QTRY_VERIFY_WITH_TIMEOUT(again.idle() && again.messages.contains(kSaved), 30000);
        // The close follows the success message, so the window may still be visible for a moment
        // after that message.
        QTRY_VERIFY(!w.isVisible());
    }

    // Typing a name without suffix whose completed name exists asks about replacing it:
    // "No" goes back to the dialog, "Yes" replaces it.
    void replacingTheCompletedName()
    {
        const QString sExisting = savePath(QStringLiteral("exists.png"));
        QFile::remove(sExisting);
        QVERIFY(QFile::copy(samplePath(QStringLiteral("coffee.png")), sExisting));
        // Lets the test tell a replaced file from an untouched one at the end.
        const QByteArray before = fileHash(sExisting);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openAndPaint(w, samplePath(QStringLiteral("chelsea.png")));

        QString sSecondStart;
        ModalScript script;
        // Four dialogs in turn: the name without suffix, the question answered "No", the dialog
        // again, and the question answered "Yes". The question comes from the window and not from
        // the file dialog, because the file dialog accepts the bare name "exists".
        script.then<QFileDialog>(choose(savePath(QStringLiteral("exists")), kPngFilter))
            .then<CInformationDlg>([](CInformationDlg* pAsk) {
                // The second button is the "No"; it has to be visible for the question to offer a
                // choice at all.
                QVERIFY(pAsk->infoDlgButton2->isVisibleTo(pAsk));
                pAsk->infoDlgButton2->click();
            })
            .then<QFileDialog>([&](QFileDialog* pFiles) {
                // Read before a new name is typed, since it shows what the dialog proposes the
                // second time: the completed name and not the bare one.
                sSecondStart = pFiles->selectedFiles().value(0);
                // choose() returns a function, which is called at once on this dialog. Typing the
                // bare name again is what brings up the same question a second time.
                choose(savePath(QStringLiteral("exists")), kPngFilter)(pFiles);
            })
            .then<CInformationDlg>([](CInformationDlg* pAsk) { pAsk->infoDlgButton1->click(); });
        QTest::mouseClick(w.saveBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(script.idle() && script.messages.contains(kSaved), 30000);
        // The question is recorded among the messages too, ahead of the success text, and it names
        // the completed file.
        QCOMPARE(script.messages.first(), QStringLiteral("Replace exists.png?"));
        QCOMPARE(QFileInfo(sSecondStart).fileName(), QStringLiteral("exists.png"));
        QVERIFY(fileHash(sExisting) != before);
        // 451 x 300 is the painted picture; the file that stood here before was 600 x 400.
        QCOMPARE(QImageReader(sExisting).size(), QSize(451, 300));
    }

    // Where the save dialog starts: the last save folder, else the Documents folder; the name
    // "untitled". Cancelling leaves everything as it was.
    void saveDialogFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expectStored");
        QTest::newRow("nothing stored") << QString() << false;
        QTest::newRow("last save folder") << QStringLiteral("samples") << true;
        // A stored folder that no longer exists must be passed over in favour of Documents.
        QTest::newRow("stored folder is gone") << QStringLiteral("/no/such/folder") << false;
    }

    void saveDialogFolder()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expectStored);
        // "samples" only stands for the real folder, which is known from the environment at run
        // time.
        const QString sFolder = stored == QLatin1String("samples") ? qEnvironmentVariable("FENNIC_SAMPLES") : stored;
        // With nothing stored the key is not written at all, so that row tests a missing key and
        // not an empty value.
        if (!sFolder.isEmpty())
            sessionSettings()->setValue(QStringLiteral("LastSavePath"), sFolder);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openAndPaint(w, samplePath(QStringLiteral("chelsea.png")));

        QString sStart;
        QString sName;
        bool bIconTimerStopped = false;
        ModalScript script;
        script.then<QFileDialog>([&](QFileDialog* pFiles) {
            sStart = pFiles->directory().absolutePath();
            // fileNameEdit is the object name of the line edit inside Qt's own file dialog, so
            // this works only while the dialog is not the platform's native one.
            sName = pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            bIconTimerStopped = !w.m_pIconTimer->isActive();
            QCOMPARE(pFiles->windowTitle(), QStringLiteral("Save File"));
            // The order counts as well as the texts, because it is the order in which the user
            // sees the formats.
            QCOMPARE(pFiles->nameFilters(),
                     (QStringList{QStringLiteral("JPEG File (*.jpg)"), QStringLiteral("Windows Bitmap File (*.bmp)"),
                                  QStringLiteral("Portable Network Graphics File (*.png)"),
                                  QStringLiteral("Tagged Image File Format (*.tif)")}));
            pFiles->reject();
        });
        QTest::mouseClick(w.saveBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(script.idle(), 10000);
        QCOMPARE(QDir(sStart).canonicalPath(), QDir(expectStored ? sFolder : m_sDocuments).canonicalPath());
        QCOMPARE(sName, QStringLiteral("untitled"));
        QVERIFY(bIconTimerStopped);
        // Stopped while the dialog was up and running again now, although the dialog was
        // cancelled.
        QVERIFY(w.m_pIconTimer->isActive());
        QVERIFY(w.saveBtn->isEnabled());
        QVERIFY(!w.isSaving());
        QVERIFY(w.m_bImageModified);
        // Cancelling must not touch the stored folder, not even one that is gone. In the first row
        // both sides are empty strings.
        QCOMPARE(sessionSettings()->value(QStringLiteral("LastSavePath")).toString(), sFolder);
    }

    // While an import or a save runs, closing, opening and dropping are refused with the
    // message; the running work ends normally.
    void refusedWhileProcessing_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("importing") << false;
        QTest::newRow("saving") << true;
    }

    void refusedWhileProcessing()
    {
        QFETCH(bool, saving);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        ModalScript script;
        // A large picture, so that its import and its save take a while.
        if (saving) {
            openAndPaint(w, m_sBig);
            // The script exists before the work starts and stays until it ends, so it records the
            // refusals as well as the save's own message.
            script.then<QFileDialog>(choose(savePath(QStringLiteral("while saving.tif"))));
            QTest::mouseClick(w.saveBtn, Qt::LeftButton);
            QVERIFY(w.isSaving());
        } else {
            w.openImagePath(m_sBig);
            QVERIFY(w.m_bBusy);
        }
        const QString sImage = w.m_sImagePath;
        // close() returns but the window must stay, as the close is refused and not put off until
        // the work ends.
        w.close();
        QVERIFY(w.isVisible());
        // Called directly because the open button is disabled while work is running and would
        // ignore a click.
        w.onOpenFile();
        dropUrls(w.m_pBasicViewWidget, {QUrl::fromLocalFile(samplePath(QStringLiteral("coffee.png")))});
        // One refusal each for the close, the open and the drop.
        QCOMPARE(script.messages.count(kProcessing), 3);
        QVERIFY(w.m_imageList.isEmpty());
        QCOMPARE(w.m_sImagePath, sImage);

        QTRY_VERIFY_WITH_TIMEOUT(!w.isSaving() && !w.m_bBusy && script.idle(), 30000);
        QVERIFY(script.unexpected.isEmpty());
        // Only the row that was saving may end with the success message; a finished import reports
        // nothing.
        QCOMPARE(script.messages.contains(kSaved), saving);
        QVERIFY(w.isVisible());
        QCOMPARE(Kelm::CKelmClient::isSaving(), false);
        // Afterwards the window closes as usual.
        ModalScript after;
        // The picture is unmodified in both rows by now, freshly imported or just saved, so this
        // close must go through without a question.
        w.close();
        QTRY_VERIFY_WITH_TIMEOUT(after.idle() && !w.isVisible(), 10000);
        QVERIFY(after.messages.isEmpty());
    }

    // A close that waits for a thumbnail job asks again when it goes on: an earlier "No" does
    // not count for the new question, so Cancel keeps the window; a later "No" closes it.
    void deferredCloseAsksAgain()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openAndPaint(w, samplePath(QStringLiteral("chelsea.png")));
        int iQuestions = 0;
        ModalScript script;
        script.then<CIsSave>([&](CIsSave* p) {
            ++iQuestions;
            p->btn_No->click();
        });
        // Requested straight from the client, for the oversized picture, so that a thumbnail job
        // is certain to be under way when the close comes.
        g_kelmClient->loadIcon(m_sBig, 500, 500, w.m_iCmdIdBase, 0);
        QVERIFY(Kelm::CKelmClient::isIconLoading());
        w.close();
        // The question comes first and is answered "No"; only then does the close find the running
        // job and wait for it.
        QCOMPARE(iQuestions, 1);
        QVERIFY2(w.m_bCloseAfterIcons, "the thumbnail job ended before the close could wait for it");
        QVERIFY(w.isVisible());

        // Queued only now, so that the first close had a single answer available and this one can
        // only serve the repeated question.
        script.then<CIsSave>([&](CIsSave* p) {
            ++iQuestions;
            p->btn_Close->click();
        });
        // The second question comes by itself when the thumbnail job ends, without another call to
        // close().
        QTRY_VERIFY_WITH_TIMEOUT(script.idle() && iQuestions == 2, 30000);
        QTest::qWait(100);
        QVERIFY(w.isVisible());
        QVERIFY(w.m_bImageModified);
        // Cancel also ends the waiting, so that a later thumbnail does not close the window after
        // all.
        QVERIFY(!w.m_bCloseAfterIcons);

        ModalScript last;
        // No thumbnail job is expected to hold this close up, so a single "No" is enough to end
        // it.
        last.then<CIsSave>(answer(QStringLiteral("no")));
        w.close();
        QTRY_VERIFY_WITH_TIMEOUT(last.idle(), 10000);
        QVERIFY(!w.isVisible());
    }

    // The save on the fast-adjust tab: written at the file's full size and confirmed, or on
    // failure reported as failed with the edits kept and nothing written.
    void fastAdjustSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("written") << "fast adjust.jpg" << false;
        // The read-only row uses a PNG name because its target starts as a copy of a PNG sample.
        QTest::newRow("read-only file") << "fast locked.png" << true;
    }
    void fastAdjustSave()
    {
        QFETCH(QString, name);
        QFETCH(bool, readOnly);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        openAndPaint(w, samplePath(QStringLiteral("chelsea.png")));
        // Tab 0 is the fast-adjust tab, whose save takes a different way from the one behind the
        // painted canvas.
        w.m_pAdjustmentWidget->setCurrentIndex(0);
        // The flag is set by hand, as no adjustment is made on this tab; it is what the checks for
        // kept or cleared edits look at.
        w.setImageModified(true);
        const QString sTarget = savePath(name);
        QFile::remove(sTarget);
        ModalScript script;
        if (readOnly) {
            QVERIFY(QFile::copy(samplePath(QStringLiteral("coffee.png")), sTarget));
            QVERIFY(QFile::setPermissions(sTarget, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            // The target exists, so the file dialog asks about replacing it before the save can
            // fail. No save question is scripted, because the save button does not ask one.
            script.then<QFileDialog>(choose(sTarget)).then<QMessageBox>([](QMessageBox* pBox) {
                pBox->button(QMessageBox::Yes)->click();
            });
        } else {
            script.then<QFileDialog>(choose(sTarget));
        }
        // Empty in the row that writes a new file; only the read-only row compares it afterwards.
        const QByteArray before = fileHash(sTarget);
        QTest::mouseClick(w.saveBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(script.idle() && !w.isSaving(), 30000);
        // The fast-adjust view shows its own waiting state during a save, and it must end after a
        // failure as well as after a success.
        QVERIFY(!w.m_pBasicViewWidget->isSaveWaiting());
        QVERIFY(w.saveBtn->isEnabled());
        if (readOnly) {
            QCOMPARE(script.messages, QStringList{kFailed});
            QVERIFY(w.m_bImageModified);
            QCOMPARE(fileHash(sTarget), before);
            // Write permission is given back, so the locked file does not get in the way of later
            // use of the folder.
            QFile::setPermissions(sTarget, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        }
        QCOMPARE(script.messages, QStringList{kSaved});
        QVERIFY(!w.m_bImageModified);
        // Only the "written" row gets this far, and its target has a JPEG suffix.
        QCOMPARE(fileFormat(sTarget), QByteArray("jpeg"));
        // Compared with the source file and not with the view, since a picture fitted to the
        // screen could be smaller than the file.
        QCOMPARE(QImage(sTarget).size(), QImage(samplePath(QStringLiteral("chelsea.png"))).size());
    }
};

// Supplies main() and with it a test program of its own, which is why the class may share its name
// with the one in the open tests.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow_save.moc"
