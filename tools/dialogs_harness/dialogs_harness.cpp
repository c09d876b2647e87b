// Shows one of the shell's small dialogs as the program would: the application style sheet
// and the English translation installed, the settings in a file of the harness's own.
//   dialogs_harness settings   the Preferences dialog; prints the choices when it closes
//   dialogs_harness about      the about box
//   dialogs_harness button     a hover button with a buddy label
//   dialogs_harness startup    the start-up dialog

#include "common/AppGlobals.h"
#include "mainwindow/CAboutApplicationDlg.h"
#include "mainwindow/CCustomButton.h"
#include "mainwindow/CSettingsDlg.h"
#include "mainwindow/CStartupLayout.h"
#include "res/umbrix/FennicResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTranslator>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fennicInitResources();
    g_settingsPath = QDir::temp().filePath(QStringLiteral("dialogs_harness.ini"));
    QFile styleSheet(QStringLiteral(":/res/umbrix/StyleSheets/umbrix.qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    QTranslator translator;
    if (translator.load(QStringLiteral(":/res/umbrix/Translations/umbrix_en.qm")))
        QCoreApplication::installTranslator(&translator);

    const QString sWhat = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("settings");
    if (sWhat == QLatin1String("about")) {
        CAboutApplicationDlg about;
        return about.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (sWhat == QLatin1String("startup")) {
        CStartupLayout startup;
        return startup.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (sWhat == QLatin1String("button")) {
        QDialog window;
        window.resize(300, 120);
        auto* pLayout = new QVBoxLayout(&window);
        auto* pLabel = new QLabel(QStringLiteral("The buddy label"));
        auto* pButton = new CCustomButton;
        pButton->setText(QStringLiteral("Hover me"));
        pButton->setBuddyWidget(pLabel);
        const QString sNormal = QStringLiteral("QPushButton{background: rgb(58, 59, 63); border: 1px solid rgb(74, 75, 80); padding: 4px;}");
        pButton->setHoverStyle(QStringLiteral("QPushButton{background: rgb(41, 151, 230); color: white; padding: 4px;}"));
        pButton->setNormalStyle(sNormal);
        pButton->setBuddyHoverStyle(QStringLiteral("QLabel{color: rgb(41, 151, 230);}"));
        pButton->setBuddyNormalStyle(QString());
        pButton->applyStyles(pLabel, QString(), sNormal);
        pLayout->addWidget(pLabel);
        pLayout->addWidget(pButton);
        return window.exec() == QDialog::Accepted ? 0 : 1;
    }
    CSettingsDlg settings;
    const int iResult = settings.exec();
    std::printf("%s: colour space %d, intent %d, quality %d, precision %d\n",
                iResult == QDialog::Accepted ? "accepted" : "rejected", settings.colorSpaceComboBox->currentIndex(),
                settings.intentComboBox->currentIndex(), settings.qualityComboBox->currentIndex(),
                settings.precisionComboBox->currentIndex());
    return 0;
}
