/*
 * Sets up the application, runs its event loop and takes it down. The engine client comes before
 * the windows because the main window is built on its base object. A start-up dialog stands
 * between them: unless it is accepted, the run ends with code 1 and no main window is made.
 */
#include "app/Startup.h"

#include "common/AppGlobals.h"
#include "engine_client/CKelmClient.h"
#include "engine_client/KelmConsole.h"
#include "kelm/CBase.h"
#include "kelm/CObjectManager.h"
#include "mainwindow/CMainWindow.h"
#include "mainwindow/CStartupLayout.h"
#include "res/umbrix/FennicResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTranslator>

bool isEnglishTranslationWanted(const QString& sCustomLanguage)
{
    return sCustomLanguage != QLatin1String("umbrix_en.qm");
}

int fennicMain(int argc, char** argv)
{
    QApplication app(argc, argv);

    // Configuration and pipeline files resolve against the program's folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    QCoreApplication::setApplicationName(QStringLiteral("fennic"));
    QCoreApplication::setOrganizationName(QStringLiteral("quorvex"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quorvex.example"));

    g_registryRoot = QStringLiteral("HKEY_CURRENT_USER\\Software");
    g_settingsPath = defaultSettingsPath();
    const std::unique_ptr<QSettings> settings = openSettings();

    fennicInitResources();

    g_kelmClient = new Kelm::CKelmClient(&app);
    g_kelmClient->reset(-1, QString(), 0);

    if (g_kelmClient->getKelmBase()->getConfigValue(QStringLiteral("Kelm"), QStringLiteral("Console")).toBool())
        openConsole();

    QApplication::setStyle(QApplication::style()->name());

    QFile styleSheet(QStringLiteral(":/res/umbrix/StyleSheets/umbrix.qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromLatin1(styleSheet.readAll()));

    // Installed by pointer, so it must live until the event loop has ended. It is in place before
    // the dialog and main window are built, so text they translate while being built can use it. A
    // missing setting reads as an empty string and so also loads the translation.
    QTranslator translator;
    if (isEnglishTranslationWanted(settings->value(QStringLiteral("preferences/customLanguage")).toString())) {
        if (translator.load(QStringLiteral(":/res/umbrix/Translations/umbrix_en.qm")))
            QCoreApplication::installTranslator(&translator);
    }

    CStartupLayout startup;
    if (startup.exec() != QDialog::Accepted)
        return 1;
    const QString sImagePath = startup.imagePath();

    auto* pMainWindow = new CMainWindow(g_kelmClient->getKelmBase(), QString(), nullptr);
    pMainWindow->installAppEventFilter(&app);
    pMainWindow->showMaximized();
    // Paints at once, since the event loop is not running yet and opening the picture comes next.
    pMainWindow->repaint();

    if (!sImagePath.isEmpty())
        pMainWindow->openImagePath(sImagePath);

    const int iResult = QApplication::exec();

    // The window has no parent, so it is deleted here, before the client whose base object it was
    // given.
    delete pMainWindow;
    g_kelmClient->getKelmBase()->getObjectManager()->setSceneModified(false);
    delete g_kelmClient;
    g_kelmClient = nullptr;
    return iResult;
}
