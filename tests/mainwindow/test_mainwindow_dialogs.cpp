// The skinned message box and the start-up dialog, on the offscreen platform.
#include "tests/mainwindow/MainWindowTestSupport.h"

#include "mainwindow/CStartupLayout.h"

#include <QBitmap>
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

void sendMouse(QWidget* pWidget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(pWidget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(pWidget, &event);
}

void sendMoveToGlobal(QWidget* pWidget, const QPoint& globalPos)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pWidget->mapFromGlobal(globalPos)), QPointF(globalPos),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

} // namespace

class TestMainWindowDialogs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    void writeLastOpenPath(const QVariant& value)
    {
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
        const QPixmap picture(sPicture);
        return picture.isNull() ? formSize : picture.size();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_home.isValid());
        g_settingsPath = m_home.filePath(QStringLiteral("fennic.ini"));
        fennicInitResources();
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    void informationDialogLook()
    {
        CInformationDlg dlg(nullptr, QStringLiteral("Image cannot be loaded"), -1);
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg.objectName(), QStringLiteral("InfomationDialog"));
        QCOMPARE(dlg.informationLabel->text(), QStringLiteral("Image cannot be loaded"));
        QCOMPARE(dlg.windowTitle(), QString());
        dlg.show();
        QVERIFY(dlg.infoDlgButton1->isVisible());
        QVERIFY(!dlg.infoDlgButton2->isVisible());
        QVERIFY(!dlg.infoDlgButton3->isVisible());
        const QString sPicture = QStringLiteral(":/res/umbrix/Images/SaveTip/saveSuccessBack.png");
        QCOMPARE(dlg.size(), expectedSize(sPicture, QSize(263, 118)));
        const QPixmap picture(sPicture);
        if (!picture.isNull() && !picture.mask().isNull())
            QCOMPARE(dlg.mask(), QRegion(picture.mask()));
    }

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

    void dragStartsOnlyWithPlainLeftPress()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, drags);
        CInformationDlg info(nullptr, QStringLiteral("x"), -1);
        CStartupLayout startup;
        for (QWidget* pDialog : {static_cast<QWidget*>(&info), static_cast<QWidget*>(&startup)}) {
            pDialog->move(100, 100);
            pDialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(pDialog));
            const QPoint startPos = pDialog->pos();
            sendMouse(pDialog, QEvent::MouseButtonPress, QPoint(5, 5), Qt::MouseButton(button),
                      Qt::KeyboardModifiers(modifiers));
            sendMoveToGlobal(pDialog, pDialog->mapToGlobal(QPoint(5, 5)) + QPoint(40, 30));
            if (drags)
                QCOMPARE(pDialog->pos(), startPos + QPoint(40, 30));
            else
                QCOMPARE(pDialog->pos(), startPos);
        }
        QCOMPARE(info.isDragging(), drags);
        QCOMPARE(startup.isDragging(), drags);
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

    void startupCloseButtonAcceptsWithoutPicture()
    {
        CStartupLayout dlg;
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.pushButton->click(); });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QVERIFY(dlg.imagePath().isEmpty());
    }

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
        QVERIFY(QFileInfo(sSamples).isDir());
        const QString sPhoto = QDir(sSamples).filePath(QStringLiteral("chelsea.png"));
        QString sExpectedFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (lastOpen == QLatin1String("samples")) {
            writeLastOpenPath(QDir(sSamples).filePath(QStringLiteral("coffee.png")));
            sExpectedFolder = sSamples;
        } else if (lastOpen == QLatin1String("gone")) {
            writeLastOpenPath(m_home.filePath(QStringLiteral("vanished/photo.jpg")));
        } else {
            writeLastOpenPath(QVariant());
        }

        CStartupLayout dlg;
        QString sShownFolder;
        bool bButtonDisabledMeanwhile = false;
        bool bStillOpenAfterCancel = false;
        whenModal<QFileDialog>([&](QFileDialog* pFiles) {
            sShownFolder = pFiles->directory().absolutePath();
            bButtonDisabledMeanwhile = !dlg.openImageButton->isEnabled();
            if (choose) {
                chooseInFileDialog(pFiles, sPhoto);
            } else {
                pFiles->reject();
                QTimer::singleShot(50, &dlg, [&] {
                    bStillOpenAfterCancel = dlg.isVisible() && dlg.openImageButton->isEnabled();
                    dlg.reject();
                });
            }
        });
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.openImageButton->click(); });
        const int iResult = dlg.exec();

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
        sendMouse(&dlg, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        QVERIFY(dlg.isDragging());
        // The button's press ends any drag in progress, and its own press never starts one.
        QTest::mousePress(dlg.openImageButton, Qt::LeftButton);
        QVERIFY(!dlg.isDragging());
        const QPoint startPos = dlg.pos();
        sendMoveToGlobal(&dlg, dlg.mapToGlobal(QPoint(50, 50)));
        QCOMPARE(dlg.pos(), startPos);
        QTest::mouseRelease(dlg.openImageButton, Qt::LeftButton, Qt::NoModifier, QPoint(-10, -10));
    }
};

QTEST_MAIN(TestMainWindowDialogs)
#include "test_mainwindow_dialogs.moc"
