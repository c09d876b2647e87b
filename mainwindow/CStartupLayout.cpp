/*
 * The dialog is accepted from here once a file or folder has been picked, with its path stored for
 * imagePath(); cancelling the picker leaves this dialog open and the path unchanged. Presses and
 * moves on the background go to the shared drag state in m_drag.
 */
#include "mainwindow/CStartupLayout.h"

#include "common/AppGlobals.h"
#include "common/FileFormats.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/SessionSettings.h"

#include <QFileDialog>

CStartupLayout::CStartupLayout(QWidget* pParent)
    : QDialog(pParent, Qt::FramelessWindowHint)
{
    setupUi(this);
    Frameless::shapeToPicture(this, QStringLiteral(":/res/umbrix/Images/startup/startup_brackground.png"));
    m_sImagePath.clear();
    connect(openImageButton, &QToolButton::clicked, this, &CStartupLayout::onNewImage);
    // A press on the button ends a drag still marked as running, so the window does not follow the
    // pointer from there.
    connect(openImageButton, &QToolButton::pressed, this, &CStartupLayout::mouseMoveFilter);
}

CStartupLayout::~CStartupLayout() = default;

void CStartupLayout::onNewImage()
{
    // Off while the file dialog is open, so that a second click cannot open another one.
    openImageButton->setEnabled(false);
    const QString sFile = QFileDialog::getOpenFileName(
        this, tr("Open File"), SessionSettings::lastOpenFolder(),
        tr(FileFormats::kStartupOpenFilter));
    if (!sFile.isEmpty()) {
        m_bPathIsFile = true;
        // Stored before accept(), which emits accepted() at once: a slot connected to it may
        // already read the path.
        m_sImagePath = sFile;
        accept();
    }
    openImageButton->setEnabled(true);
}

void CStartupLayout::onOpenImages()
{
    qCDebug(lcMainWindow) << "settings:" << (g_settingsPath.isEmpty() ? defaultSettingsPath() : g_settingsPath);
    const QString sFolder = QFileDialog::getExistingDirectory(
        this, tr("Open Folder"), SessionSettings::storedFolder(QStringLiteral("lastopendir")),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!sFolder.isEmpty()) {
        m_bPathIsFile = false;
        m_sImagePath = sFolder;
        accept();
    }
}

void CStartupLayout::onCheckBox()
{
}

void CStartupLayout::mouseMoveFilter()
{
    m_drag.stop();
}

void CStartupLayout::mousePressEvent(QMouseEvent* pEvent)
{
    m_drag.press(this, pEvent);
}

void CStartupLayout::mouseMoveEvent(QMouseEvent* pEvent)
{
    m_drag.move(this, pEvent);
}
