// The skinned message box, the start-up, Preferences and about dialogs and the hover
// button, on the offscreen platform.
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/mainwindow/ModalScript.h"

#include "mainwindow/CAboutApplicationDlg.h"
#include "mainwindow/CCustomButton.h"
#include "mainwindow/CMainWindow.h"
#include "mainwindow/CSettingsDlg.h"
#include "mainwindow/CStartupLayout.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QGraphicsView>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace MainWindowTest;

namespace {

// Delivers one mouse event with sendEvent, so the widget has handled it before the call returns
// and the real cursor plays no part. The position is in widget coordinates, and the global one is
// worked out from where the widget is now.
void sendMouse(QWidget* pWidget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A mouse event reports the buttons held after it happened: a press includes its own button,
    // while releasing the single button used here leaves none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(pWidget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(pWidget, &event);
}

// Takes the target in global coordinates because a dragged window moves under the pointer, so its
// local position depends on where the window is at this moment.
void sendMoveToGlobal(QWidget* pWidget, const QPoint& globalPos)
{
    // A move has no causing button, yet it reports the left one as held. Even after a right press
    // or a release the event looks like a drag, so a dialog that stays put does so because of its
    // own drag state.
    QMouseEvent event(QEvent::MouseMove, QPointF(pWidget->mapFromGlobal(globalPos)), QPointF(globalPos),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

} // namespace

// Each test builds its own dialogs or windows, while the stored settings and the temporary home
// outlive a single test. Tests that depend on stored values therefore write or clear them first. A
// modal dialog blocks its caller, so the code that answers it is queued before the dialog is
// opened.
class TestMainWindowDialogs : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the folder stays in place for the whole run and is
    // removed afterwards.
    QTemporaryDir m_home;

    // An invalid value means "nothing remembered" and removes the key, which is not the same as
    // storing an empty one.
    void writeLastOpenPath(const QVariant& value)
    {
        // Owned by this function: destroying the object on return writes the change out, so a
        // settings object opened later by a dialog can see it. That is also why the group needs no
        // closing.
        const std::unique_ptr<QSettings> settings = openSettings();
        settings->beginGroup(QStringLiteral("colorsession"));
        if (value.isValid())
            settings->setValue(QStringLiteral("lastopenpath"), value);
        else
            settings->remove(QStringLiteral("lastopenpath"));
    }

    // The background picture's size, or the form's size while the picture is not drawn.
    static QSize expectedSize(const QString& sPicture, const QSize& formSize)
    {
        // A picture that cannot be loaded gives a null pixmap, and then the size from the form is
        // the one to expect.
        const QPixmap picture(sPicture);
        return picture.isNull() ? formSize : picture.size();
    }

    // The four choices of the Preferences dialog: colour space, intent, quality, precision.
    static QList<int> choices(const CSettingsDlg& dlg)
    {
        // This order is used by every list of choices in these tests: {0, 0, 2, 0} means the third
        // quality entry and the first entry of the other three boxes.
        return {dlg.colorSpaceComboBox->currentIndex(), dlg.intentComboBox->currentIndex(),
                dlg.qualityComboBox->currentIndex(), dlg.precisionComboBox->currentIndex()};
    }

    // Takes the indexes in the order that choices() returns them. The list must hold at least four
    // entries, as they are read without a check.
    static void setChoices(CSettingsDlg* pDlg, const QList<int>& indexes)
    {
        pDlg->colorSpaceComboBox->setCurrentIndex(indexes[0]);
        pDlg->intentComboBox->setCurrentIndex(indexes[1]);
        pDlg->qualityComboBox->setCurrentIndex(indexes[2]);
        pDlg->precisionComboBox->setCurrentIndex(indexes[3]);
    }

    // Adds or overwrites just the given keys, so callers clear the settings first. Values keep
    // their variant type, which lets a row store text or a list where a number is expected.
    static void storeSession(const QVariantMap& values)
    {
        const std::unique_ptr<QSettings> settings = sessionSettings();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings->setValue(it.key(), it.value());
    }

    // Absent keys are left out instead of being added as invalid values, so an empty map means
    // nothing is stored. "showstartup" is included so that a rejected dialog that wrote it would
    // be noticed.
    static QVariantMap storedColourKeys()
    {
        const std::unique_ptr<QSettings> settings = sessionSettings();
        QVariantMap values;
        for (const char* pKey : {"colorspce", "intent", "quality", "precision", "showstartup"}) {
            if (settings->contains(QLatin1String(pKey)))
                values.insert(QLatin1String(pKey), settings->value(QLatin1String(pKey)));
        }
        return values;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        initEnvironment(m_home);
        // The folder has to exist: a file dialog cannot open in a missing one, and canonicalPath()
        // returns an empty string for it, which would make the later folder comparison
        // meaningless.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    void informationDialogLook()
    {
        CInformationDlg dlg(nullptr, QStringLiteral("Image cannot be loaded"), -1);
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg.objectName(), QStringLiteral("InfomationDialog"));
        QCOMPARE(dlg.informationLabel->text(), QStringLiteral("Image cannot be loaded"));
        QCOMPARE(dlg.windowTitle(), QString());
        // A child widget counts as visible once its window is shown, so the button checks have to
        // come after this.
        dlg.show();
        QVERIFY(dlg.infoDlgButton1->isVisible());
        QVERIFY(!dlg.infoDlgButton2->isVisible());
        QVERIFY(!dlg.infoDlgButton3->isVisible());
        const QString sPicture = QStringLiteral(":/res/umbrix/Images/SaveTip/saveSuccessBack.png");
        QCOMPARE(dlg.size(), expectedSize(sPicture, QSize(263, 118)));
        const QPixmap picture(sPicture);
        // A picture without transparency has no mask, and then there is no window shape to
        // compare.
        if (!picture.isNull() && !picture.mask().isNull())
            QCOMPARE(dlg.mask(), QRegion(picture.mask()));
    }

    // OK gives result 1 in both modes, but the continue signal is expected once in mode 0 and not
    // at all in mode -1. Escape gives result 0 and no signal.
    void informationDialogAnswers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pressOk");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("continueSignals");
        QTest::newRow("ok, mode -1") << -1 << true << 1 << true << 0;
        QTest::newRow("ok, mode 0") << 0 << true << 1 << true << 1;
        QTest::newRow("escape") << -1 << false << 0 << false << 0;
    }

    void informationDialogAnswers()
    {
        QFETCH(int, mode);
        QFETCH(bool, pressOk);
        QFETCH(int, result);
        QFETCH(bool, accepted);
        QFETCH(int, continueSignals);
        CInformationDlg dlg(nullptr, QStringLiteral("Image is saved successfully!"), mode);
        QSignalSpy spy(&dlg, &CInformationDlg::continueSelectPhotos_BtnClicked);
        // exec() blocks, so the answer is queued first. The zero timer fires once the dialog's own
        // event loop is running, when a click or Escape can end it.
        QTimer::singleShot(0, &dlg, [&dlg, pressOk] {
            if (pressOk)
                dlg.infoDlgButton1->click();
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        QCOMPARE(dlg.exec(), result);
        QCOMPARE(dlg.isAccepted(), accepted);
        QCOMPARE(spy.count(), continueSignals);
    }

    void dragStartsOnlyWithPlainLeftPress_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("drags");
        QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << true;
        QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << false;
        QTest::newRow("left with ctrl") << int(Qt::LeftButton) << int(Qt::ControlModifier) << false;
        QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier) << false;
    }

    // Runs the same press and move against three dialogs to hold them to one rule. They are
    // declared outside the loop because their drag state is checked after it.
    void dragStartsOnlyWithPlainLeftPress()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, drags);
        CInformationDlg info(nullptr, QStringLiteral("x"), -1);
        CStartupLayout startup;
        CSettingsDlg settings;
        // The casts give the braced list a single element type; without them the three different
        // pointer types could not be deduced.
        for (QWidget* pDialog : {static_cast<QWidget*>(&info), static_cast<QWidget*>(&startup),
                                 static_cast<QWidget*>(&settings)}) {
            pDialog->move(100, 100);
            pDialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(pDialog));
            const QPoint startPos = pDialog->pos();
            sendMouse(pDialog, QEvent::MouseButtonPress, QPoint(5, 5), Qt::MouseButton(button),
                      Qt::KeyboardModifiers(modifiers));
            // The target is computed before the dialog moves. Grabbed at (5, 5) and moved by (40,
            // 30), a dialog at (100, 100) should end at (140, 130) with the same point still under
            // the pointer.
            sendMoveToGlobal(pDialog, pDialog->mapToGlobal(QPoint(5, 5)) + QPoint(40, 30));
            if (drags)
                QCOMPARE(pDialog->pos(), startPos + QPoint(40, 30));
            else
                QCOMPARE(pDialog->pos(), startPos);
        }
        // No release has been sent, so a drag that started is still in progress here, and a
        // refused press has left none.
        QCOMPARE(info.isDragging(), drags);
        QCOMPARE(startup.isDragging(), drags);
        QCOMPARE(settings.isDragging(), drags);
    }

    void startupLook()
    {
        CStartupLayout dlg;
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg.objectName(), QStringLiteral("StartupLayout"));
        QCOMPARE(dlg.size(), expectedSize(QStringLiteral(":/res/umbrix/Images/startup/startup_brackground.png"), QSize(636, 321)));
        QCOMPARE(dlg.openImageButton->geometry(), QRect(280, 140, 292, 64));
        QCOMPARE(dlg.pushButton->geometry(), QRect(560, 260, 51, 30));
        QVERIFY(dlg.imagePath().isEmpty());
    }

    // Closing with this button gives the same Accepted result as choosing a picture. The empty
    // image path is what tells the two apart, so a caller has to look at both.
    void startupCloseButtonAcceptsWithoutPicture()
    {
        CStartupLayout dlg;
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.pushButton->click(); });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QVERIFY(dlg.imagePath().isEmpty());
    }

    // Escape, unlike the close button, ends the dialog as rejected.
    void startupEscapeRejects()
    {
        CStartupLayout dlg;
        QTimer::singleShot(0, &dlg, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    }

    // The open button shows the file dialog in the remembered folder (the Documents folder
    // when none is remembered or it is gone); a chosen file accepts, a cancel keeps the
    // start-up dialog open. The button is disabled while the file dialog is up.
    void startupOpenButton_data()
    {
        QTest::addColumn<QString>("lastOpen");   // "" none, "samples" a file there, "gone" a vanished folder
        QTest::addColumn<bool>("choose");
        QTest::newRow("no last place, choose") << QString() << true;
        QTest::newRow("last place, choose") << QStringLiteral("samples") << true;
        QTest::newRow("vanished last place, cancel") << QStringLiteral("gone") << false;
        QTest::newRow("last place, cancel") << QStringLiteral("samples") << false;
    }

    void startupOpenButton()
    {
        QFETCH(QString, lastOpen);
        QFETCH(bool, choose);
        const QString sSamples = qEnvironmentVariable("FENNIC_SAMPLES");
        // The samples folder comes from the environment, and the test stops here when the variable
        // is unset or names no folder.
        QVERIFY(QFileInfo(sSamples).isDir());
        const QString sPhoto = QDir(sSamples).filePath(QStringLiteral("chelsea.png"));
        QString sExpectedFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (lastOpen == QLatin1String("samples")) {
            // What is remembered is a file, so the folder to expect is its parent. It is a
            // different file from the one chosen below, so the returned path cannot be the
            // remembered one.
            writeLastOpenPath(QDir(sSamples).filePath(QStringLiteral("coffee.png")));
            sExpectedFolder = sSamples;
        } else if (lastOpen == QLatin1String("gone")) {
            // Neither this file nor its folder is ever created, so the expected folder stays the
            // Documents folder set above.
            writeLastOpenPath(m_home.filePath(QStringLiteral("vanished/photo.jpg")));
        } else {
            // The settings outlive a data row, so a path left by an earlier row has to be removed.
            writeLastOpenPath(QVariant());
        }

        CStartupLayout dlg;
        QString sShownFolder;
        bool bButtonDisabledMeanwhile = false;
        bool bStillOpenAfterCancel = false;
        // Registered before exec() because the click below blocks inside the file dialog. The
        // lambda captures by reference, which works since the locals stay alive until exec()
        // returns.
        whenModal<QFileDialog>([&](QFileDialog* pFiles) {
            sShownFolder = pFiles->directory().absolutePath();
            bButtonDisabledMeanwhile = !dlg.openImageButton->isEnabled();
            if (choose) {
                chooseInFileDialog(pFiles, sPhoto);
            } else {
                pFiles->reject();
                // The click handler is still waiting for the file dialog at this point. The delay
                // lets it return and enable the button again before the state is read; the reject
                // then ends the start-up dialog, which would otherwise keep exec() waiting.
                QTimer::singleShot(50, &dlg, [&] {
                    bStillOpenAfterCancel = dlg.isVisible() && dlg.openImageButton->isEnabled();
                    dlg.reject();
                });
            }
        });
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.openImageButton->click(); });
        const int iResult = dlg.exec();

        // Canonical paths resolve symbolic links, so two spellings of the same folder compare
        // equal.
        QCOMPARE(QDir(sShownFolder).canonicalPath(), QDir(sExpectedFolder).canonicalPath());
        QVERIFY(bButtonDisabledMeanwhile);
        QVERIFY(dlg.openImageButton->isEnabled());
        if (choose) {
            QCOMPARE(iResult, int(QDialog::Accepted));
            QCOMPARE(dlg.imagePath(), sPhoto);
        } else {
            QVERIFY(bStillOpenAfterCancel);
            QCOMPARE(iResult, int(QDialog::Rejected));
            QVERIFY(dlg.imagePath().isEmpty());
        }
    }

    void pressingOpenButtonDoesNotDrag()
    {
        CStartupLayout dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Starts a drag on the dialog's background first, so that there is one for the button
        // press to end.
        sendMouse(&dlg, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        QVERIFY(dlg.isDragging());
        // The button's press ends any drag in progress, and its own press never starts one.
        QTest::mousePress(dlg.openImageButton, Qt::LeftButton);
        QVERIFY(!dlg.isDragging());
        const QPoint startPos = dlg.pos();
        // With the drag from (5, 5) still active, this move would shift the dialog by 45 pixels
        // each way.
        sendMoveToGlobal(&dlg, dlg.mapToGlobal(QPoint(50, 50)));
        QCOMPARE(dlg.pos(), startPos);
        // Released outside the button so that it does not count as a click, which would open the
        // modal file dialog and block the test.
        QTest::mouseRelease(dlg.openImageButton, Qt::LeftButton, Qt::NoModifier, QPoint(-10, -10));
    }

    void settingsDialogLook()
    {
        clearSettings();
        CSettingsDlg dlg;
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg.objectName(), QStringLiteral("SettingsDialog"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Preferences"));
        const QString sPicture = QStringLiteral(":/res/umbrix/Images/Other/setting_background_image.png");
        QCOMPARE(dlg.size(), expectedSize(sPicture, QSize(288, 406)));
        const QPixmap picture(sPicture);
        if (!picture.isNull() && !picture.mask().isNull())
            QCOMPARE(dlg.mask(), QRegion(picture.mask()));
        // Collects the texts in index order. The order matters because the stored choices are
        // indexes into these lists.
        const auto items = [](const QComboBox* pBox) {
            QStringList texts;
            for (int i = 0; i < pBox->count(); ++i)
                texts << pBox->itemText(i);
            return texts;
        };
        QCOMPARE(items(dlg.qualityComboBox), (QStringList{QStringLiteral("低"), QStringLiteral("中"), QStringLiteral("高")}));
        QCOMPARE(items(dlg.precisionComboBox), (QStringList{QStringLiteral("预览图"), QStringLiteral("全图")}));
        QCOMPARE(items(dlg.colorSpaceComboBox), (QStringList{"sRGB", "AdobeRGB", "ProPhoto"}));
        QCOMPARE(items(dlg.intentComboBox),
                 (QStringList{"Perceptual", "Relative Colorimetric", "Saturation", "Absolute Colorimetric"}));
        // The default button answers Enter even though none of the three buttons can take the
        // keyboard focus.
        QVERIFY(dlg.okButton->isDefault());
        QVERIFY(!dlg.okButton->autoDefault());
        for (const QPushButton* pButton : {dlg.okButton, dlg.cancelButton, dlg.closeBtn})
            QCOMPARE(pButton->focusPolicy(), Qt::NoFocus);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Every control lies inside the picture, the close button in the strip that drags.
        for (QWidget* pChild : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(dlg.rect().contains(pChild->geometry()), qPrintable(pChild->objectName()));
        // bottom() is the last row the button covers, so the strict comparison keeps the whole
        // button within the strip.
        QVERIFY(dlg.closeBtn->geometry().bottom() < CSettingsDlg::kDragStripHeight);
        QVERIFY(dlg.closeBtn->geometry().right() > dlg.width() - 20);
    }

    // The stored choices; what is missing, out of range or not a number shows the default.
    void settingsDialogReadsStoredChoices_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("nothing stored") << QVariantMap() << QList<int>{0, 0, 2, 0};
        QTest::newRow("all stored") << QVariantMap{{"colorspce", 2}, {"intent", 3}, {"quality", 0}, {"precision", 1}}
                                    << QList<int>{2, 3, 0, 1};
        QTest::newRow("medium quality") << QVariantMap{{"quality", 1}} << QList<int>{0, 0, 1, 0};
        // Each value is one past the last index: the boxes hold three, four, three and two
        // entries, so 3, 4, 3 and 2 all fall back to the defaults.
        QTest::newRow("just out of range")
            << QVariantMap{{"colorspce", 3}, {"intent", 4}, {"quality", 3}, {"precision", 2}} << QList<int>{0, 0, 2, 0};
        // An index of -1 would leave a combo box with nothing selected, so it has to be turned
        // into the default as well.
        QTest::newRow("negative") << QVariantMap{{"colorspce", -1}, {"intent", -1}, {"quality", -1}, {"precision", -1}}
                                  << QList<int>{0, 0, 2, 0};
        // Text that reads as a number counts, even with a leading space: " 2" selects the third
        // intent. Precision is not stored in this row and shows its default, 0.
        QTest::newRow("numbers as text") << QVariantMap{{"colorspce", "1"}, {"intent", " 2"}, {"quality", "0"}}
                                         << QList<int>{1, 2, 0, 0};
        // A list is not a number even when its single item is "1", so quality shows its default,
        // 2.
        QTest::newRow("not numbers") << QVariantMap{{"colorspce", "AdobeRGB"}, {"quality", QStringList{"1"}}}
                                     << QList<int>{0, 0, 2, 0};
    }

    // The settings are filled before the dialog is built, and the choices are compared without
    // showing it, so they have to be read during construction.
    void settingsDialogReadsStoredChoices()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QList<int>, shown);
        clearSettings();
        storeSession(stored);
        CSettingsDlg dlg;
        QCOMPARE(choices(dlg), shown);
        QCOMPARE(dlg.isFullPrecision(), shown[3] == 1);
    }

    // The window creates the dialog hidden; accepting it stores the four choices and
    // "showstartup" = true, and the window uses them from then on.
    void preferencesAccepted()
    {
        clearSettings();
        CMainWindow window(g_kelmClient->getKelmBase(), QString(), nullptr);
        auto* pDlg = window.findChild<CSettingsDlg*>();
        QVERIFY(pDlg);
        QVERIFY(pDlg->isHidden());
        QCOMPARE(choices(*pDlg), (QList<int>{0, 0, 2, 0}));
        // The script is prepared first because showSettings() does not return until the dialog is
        // closed.
        ModalScript script;
        script.then<CSettingsDlg>([](CSettingsDlg* pShown) {
            setChoices(pShown, {1, 2, 0, 1});
            pShown->okButton->click();
        });
        window.showSettings();
        QVERIFY(script.finished());
        QVERIFY(script.unexpected.isEmpty());
        QVERIFY(pDlg->isHidden());
        const QVariantMap expected{
            {"colorspce", 1}, {"intent", 2}, {"quality", 0}, {"precision", 1}, {"showstartup", true}};
        const QVariantMap stored = storedColourKeys();
        // Map keys are sorted, so the two lists match whatever order the values were written in. A
        // missing or extra key fails here, before the values are compared.
        QCOMPARE(stored.keys(), expected.keys());
        // Compared as text because a settings file can hand numbers and booleans back as strings,
        // such as "1" for 1.
        for (const QString& sKey : expected.keys())
            QCOMPARE(stored.value(sKey).toString(), expected.value(sKey).toString());
        // A window built afterwards reads them back.
        CMainWindow next(g_kelmClient->getKelmBase(), QString(), nullptr);
        QCOMPARE(choices(*next.findChild<CSettingsDlg*>()), (QList<int>{1, 2, 0, 1}));
    }

    // Cancel, the close button and Escape reject: nothing is stored, and the dialog shows
    // the stored choices again (the defaults when none are stored).
    void preferencesRejected_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QList<int>>("shown");
        // All four values differ from those the test sets before rejecting, {1, 3, 0, 1}, and so
        // do the defaults. A choice that survived the rejection would therefore show up in any
        // box.
        const QVariantMap stored{{"colorspce", 2}, {"intent", 1}, {"quality", 1}, {"precision", 0}};
        for (const char* pHow : {"cancel", "close", "escape"}) {
            QTest::addRow("%s, stored", pHow) << QString::fromLatin1(pHow) << stored << QList<int>{2, 1, 1, 0};
            QTest::addRow("%s, nothing stored", pHow) << QString::fromLatin1(pHow) << QVariantMap()
                                                      << QList<int>{0, 0, 2, 0};
        }
    }

    void preferencesRejected()
    {
        QFETCH(QString, how);
        QFETCH(QVariantMap, stored);
        QFETCH(QList<int>, shown);
        clearSettings();
        storeSession(stored);
        CMainWindow window(g_kelmClient->getKelmBase(), QString(), nullptr);
        auto* pDlg = window.findChild<CSettingsDlg*>();
        QVERIFY(pDlg);
        QCOMPARE(choices(*pDlg), shown);
        ModalScript script;
        // The choices are changed before the dialog is dismissed; without that, a dialog that
        // failed to restore them would still pass.
        script.then<CSettingsDlg>([how](CSettingsDlg* pShown) {
            setChoices(pShown, {1, 3, 0, 1});
            if (how == QLatin1String("cancel"))
                pShown->cancelButton->click();
            else if (how == QLatin1String("close"))
                pShown->closeBtn->click();
            else
                QTest::keyClick(pShown, Qt::Key_Escape);
        });
        window.showSettings();
        QVERIFY(script.finished());
        QVERIFY(script.unexpected.isEmpty());
        // The same dialog object stays in the window after closing, so its boxes must have been
        // put back and not merely hidden.
        QCOMPARE(choices(*pDlg), shown);
        QCOMPARE(storedColourKeys(), stored);
    }

    // Only a plain left press in the top 30 pixels moves the dialog; a plain left press lower
    // down and every release end a drag.
    void settingsDialogDragsByItsTop_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("drags");
        // The rows sit on both sides of the edge: counting from 0, row 29 is the thirtieth and
        // last that drags, and row 30 is the first that does not.
        QTest::newRow("top") << 0 << true;
        QTest::newRow("last row of the strip") << 29 << true;
        QTest::newRow("first row below") << 30 << false;
        QTest::newRow("among the choices") << 200 << false;
    }

    void settingsDialogDragsByItsTop()
    {
        QFETCH(int, y);
        QFETCH(bool, drags);
        CSettingsDlg dlg;
        dlg.move(100, 100);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QPoint startPos = dlg.pos();
        const QPoint grab(150, y);
        sendMouse(&dlg, QEvent::MouseButtonPress, grab, Qt::LeftButton);
        QCOMPARE(dlg.isDragging(), drags);
        sendMoveToGlobal(&dlg, dlg.mapToGlobal(grab) + QPoint(-30, 25));
        QCOMPARE(dlg.pos(), drags ? startPos + QPoint(-30, 25) : startPos);
        // A plain press lower down ends the drag, so does a release.
        sendMouse(&dlg, QEvent::MouseButtonPress, QPoint(150, 200), Qt::LeftButton);
        QVERIFY(!dlg.isDragging());
        // For the two rows inside the strip this starts a new drag for the release to end. For the
        // lower rows no drag starts, and the check confirms that it stays so.
        sendMouse(&dlg, QEvent::MouseButtonPress, grab, Qt::LeftButton);
        sendMouse(&dlg, QEvent::MouseButtonRelease, grab, Qt::LeftButton);
        QVERIFY(!dlg.isDragging());
        // Taken afresh because the first drag may already have moved the dialog away from its
        // starting place.
        const QPoint afterRelease = dlg.pos();
        sendMoveToGlobal(&dlg, dlg.mapToGlobal(grab) + QPoint(40, 40));
        QCOMPARE(dlg.pos(), afterRelease);
    }

    // The about box the window opens shows the product name and version, not the form's
    // own texts.
    void aboutBox()
    {
        CMainWindow window(g_kelmClient->getKelmBase(), QString(), nullptr);
        QStringList texts;
        QString sTitle;
        QSize logoSize;
        bool bFramed = false;
        ModalScript script;
        // Everything is copied out while the dialog is open, since it is destroyed on closing and
        // could not be read afterwards.
        script.then<CAboutApplicationDlg>([&](CAboutApplicationDlg* pAbout) {
            texts << pAbout->appNam->text() << pAbout->version->text() << pAbout->label_3->text();
            sTitle = pAbout->windowTitle();
            logoSize = pAbout->graphicsView->size();
            bFramed = !(pAbout->windowFlags() & Qt::FramelessWindowHint);
            pAbout->accept();
        });
        window.onAboutZentari();
        QVERIFY(script.finished());
        QCOMPARE(texts.value(0), QStringLiteral("Tessaly"));
        QCOMPARE(texts.value(1), QStringLiteral("v1.0.0"));
        QVERIFY(!texts.value(2).isEmpty());
        QVERIFY(!texts.contains(QStringLiteral("Gravelin")) && !texts.contains(QStringLiteral("Version 1.0")));
        QCOMPARE(sTitle, QString());
        QCOMPARE(logoSize, QSize(100, 100));
        QVERIFY(bFramed);
        // Destroyed when it closes: nothing is left behind in the window.
        QVERIFY(!window.findChild<CAboutApplicationDlg*>());
    }

    // The hover button swaps its own style sheet and its buddy's on entering and leaving.
    void customButtonHover_data()
    {
        QTest::addColumn<bool>("withBuddy");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("enabled");
        // Each half is a key into the style map of the test: "bh|wh" expects the hover style on
        // the button and the buddy hover style on the buddy, while "start" means the sheet was
        // left untouched.
        QTest::addColumn<QString>("afterEnter");   // the button's style, then the buddy's
        QTest::addColumn<QString>("afterLeave");
        QTest::newRow("buddy, restore") << true << true << true << "bh|wh" << "bn|wn";
        QTest::newRow("no buddy, restore") << false << true << true << "bh|start" << "bn|start";
        // Without restoring, leaving changes nothing, so both widgets keep their hover styles.
        QTest::newRow("buddy, no restore") << true << false << true << "bh|wh" << "bh|wh";
        QTest::newRow("disabled") << true << true << false << "start|start" << "start|start";
    }

    void customButtonHover()
    {
        QFETCH(bool, withBuddy);
        QFETCH(bool, restore);
        QFETCH(bool, enabled);
        QFETCH(QString, afterEnter);
        QFETCH(QString, afterLeave);
        QWidget parent;
        auto* pBuddy = new QWidget(&parent);
        auto* pButton = new CCustomButton(&parent);
        // Restoring is on by default, which is checked before the row sets its own value.
        QVERIFY(pButton->restoreOnLeave());
        // Differs from the four hover and normal styles, so a widget that was never restyled can
        // be told from one that was restored.
        const QString sStart = QStringLiteral("QWidget{color: rgb(1, 2, 3);}");
        pBuddy->setStyleSheet(sStart);
        pButton->setStyleSheet(sStart);
        const QMap<QString, QString> styles{{"bh", "QPushButton{color: red;}"},
                                            {"bn", "QPushButton{color: blue;}"},
                                            {"wh", "QWidget{color: green;}"},
                                            {"wn", "QWidget{color: gray;}"},
                                            {"start", sStart}};
        // Without this call the buddy styles are still set below, but there is no widget to apply
        // them to, so the other widget has to keep its starting sheet.
        if (withBuddy)
            pButton->setBuddyWidget(pBuddy);
        pButton->setHoverStyle(styles["bh"]);
        pButton->setNormalStyle(styles["bn"]);
        pButton->setBuddyHoverStyle(styles["wh"]);
        pButton->setBuddyNormalStyle(styles["wn"]);
        pButton->setRestoreOnLeave(restore);
        QCOMPARE(pButton->restoreOnLeave(), restore);
        // Qt still delivers enter and leave events to a disabled widget, so the button itself has
        // to ignore them for the "disabled" row to hold.
        pButton->setEnabled(enabled);
        const auto expect = [&styles](const QString& sPair) {
            return QStringList{styles[sPair.section('|', 0, 0)], styles[sPair.section('|', 1, 1)]};
        };
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(pButton->mapToGlobal(QPoint(2, 2))));
        QApplication::sendEvent(pButton, &enter);
        QCOMPARE((QStringList{pButton->styleSheet(), pBuddy->styleSheet()}), expect(afterEnter));
        // Sent after the enter event on purpose: the "no restore" row can only be judged once the
        // hover styles are in place.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pButton, &leave);
        QCOMPARE((QStringList{pButton->styleSheet(), pBuddy->styleSheet()}), expect(afterLeave));
    }
};

// Creates the application object that widgets need before any can be built, then runs the private
// slots as tests, each one once per row of its data function if it has one.
QTEST_MAIN(TestMainWindowDialogs)
#include "test_mainwindow_dialogs.moc"
