#pragma once
// Shared set-up of the main-window tests: a private settings file, the engine client, and
// helpers that answer modal dialogs and drop files as a user would.

#include "common/AppGlobals.h"
#include "engine_client/CKelmClient.h"
#include "mainwindow/CInformationDlg.h"
#include "mainwindow/CMainWindow.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "res/umbrix/FennicResources.h"
#include "tests/common/DropEvents.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace MainWindowTest {

// Runs fn on the first modal widget of type T that shows up while a nested loop runs.
template <typename T>
void whenModal(std::function<void(T*)> fn)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn] {
        if (T* pWidget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            pTimer->stop();
            pTimer->deleteLater();
            fn(pWidget);
        }
    });
    pTimer->start();
}

// Types the path into the dialog's name field and presses its accept button, as a user would.
inline void chooseInFileDialog(QFileDialog* pFiles, const QString& sPath)
{
    auto* pEdit = pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(pEdit);
    pEdit->setText(sPath);
    QMetaObject::invokeMethod(pFiles, "accept");
}

// Answers the next message box with its OK button and records its text.
inline void acceptNextMessage(QString* pText)
{
    whenModal<CInformationDlg>([pText](CInformationDlg* pDlg) {
        *pText = pDlg->informationLabel->text();
        pDlg->infoDlgButton1->click();
    });
}

// Sets up what every test needs once: resources, a settings file of its own, the client.
inline void initEnvironment(QTemporaryDir& home)
{
    QStandardPaths::setTestModeEnabled(true);
    g_settingsPath = home.filePath(QStringLiteral("fennic.ini"));
    fennicInitResources();
    if (!g_kelmClient)
        g_kelmClient = new Kelm::CKelmClient(qApp);
}

inline void clearSettings()
{
    QFile::remove(g_settingsPath);
}

inline std::unique_ptr<QSettings> sessionSettings()
{
    std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QStringLiteral("colorsession"));
    return settings;
}

inline QString samplePath(const QString& sName)
{
    return QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(sName);
}

// Waits for the client's answer to the import that runs, and for a good picture also for
// the fast-adjust preview that follows it; gives the imported picture (null on failure).
inline QImage waitForImport(int iTimeoutMs = 30000)
{
    QSignalSpy imported(g_kelmClient, &Kelm::CKelmClient::updateImportImg);
    QSignalSpy previewed(g_kelmClient, &Kelm::CKelmClient::updateBasicPreview);
    if (!imported.wait(iTimeoutMs))
        return QImage();
    const QImage img = imported.first().at(1).value<QImage>();
    if (!img.isNull() && previewed.isEmpty())
        previewed.wait(iTimeoutMs);
    return img;
}

// Lets every job of the client report before the next test builds its window, so that no
// late answer reaches a window it was not meant for.
inline void settleClient()
{
    QTRY_VERIFY_WITH_TIMEOUT(!Kelm::CKelmClient::isImporting() && !Kelm::CKelmClient::isIconLoading(), 30000);
    QTest::qWait(50);
}

// A copy of a sample photo under another name (several tiles need several files).
inline QString copyOfSample(const QTemporaryDir& dir, const QString& sSample, const QString& sName)
{
    const QString sPath = dir.filePath(sName);
    if (!QFile::exists(sPath))
        QFile::copy(samplePath(sSample), sPath);
    return sPath;
}

inline QList<QUrl> localUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& sPath : paths)
        urls << QUrl::fromLocalFile(sPath);
    return urls;
}

// The tiles of one kind in the strip's row, in row order.
template <typename Tile>
QList<Tile*> tilesIn(const QHBoxLayout* pRow)
{
    QList<Tile*> tiles;
    for (int i = 0; i < pRow->count(); ++i) {
        if (auto* pTile = qobject_cast<Tile*>(pRow->itemAt(i)->widget()))
            tiles << pTile;
    }
    return tiles;
}

// A main window of 1200 x 800, shown.
inline std::unique_ptr<CMainWindow> makeShownWindow()
{
    auto pWindow = std::make_unique<CMainWindow>(g_kelmClient->getKelmBase(), QString(), nullptr);
    pWindow->resize(1200, 800);
    pWindow->show();
    return pWindow;
}

// Opens the picture as the start-up dialog's file is opened and waits until the window is
// ready again.
inline void openPicture(CMainWindow& w, const QString& sPath)
{
    w.openImagePath(sPath);
    QVERIFY(!waitForImport().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(w.openfileBtn->isEnabled(), 30000);
}

// One colour stroke across the middle of the canvas, with the mouse; the window is marked
// modified.
inline void paint(CMainWindow& w)
{
    auto* pCanvas = w.findChild<CColorBlotraViewWidget*>(QStringLiteral("m_pColorBlotraViewWidget"));
    QVERIFY(pCanvas);
    const QPoint from = pCanvas->rect().center() - QPoint(30, 0);
    const QPoint to = from + QPoint(60, 20);
    QTest::mousePress(pCanvas, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(pCanvas, from + (to - from) * i / 6);
    QTest::mouseRelease(pCanvas, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(w.isWindowModified());
}

} // namespace MainWindowTest
