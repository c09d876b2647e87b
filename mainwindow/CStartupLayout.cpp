#include "mainwindow/CStartupLayout.h"

#include "common/AppGlobals.h"
#include "mainwindow/SessionSettings.h"

#include <QDebug>
#include <QFileDialog>

CStartupLayout::CStartupLayout(QWidget* pParent)
    : QDialog(pParent, Qt::FramelessWindowHint)
{
    setupUi(this);
    Frameless::shapeToPicture(this, QStringLiteral(":/res/umbrix/Images/startup/startup_brackground.png"));
    m_sImagePath.clear();
    connect(openImageButton, &QToolButton::clicked, this, &CStartupLayout::onNewImage);
    connect(openImageButton, &QToolButton::pressed, this, &CStartupLayout::mouseMoveFilter);
}

CStartupLayout::~CStartupLayout() = default;

void CStartupLayout::onNewImage()
{
    openImageButton->setEnabled(false);
    const QString sFile = QFileDialog::getOpenFileName(
        this, tr("Open File"), SessionSettings::lastOpenFolder(),
        tr("Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf *.sr2 *.pef *.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc);; JPEG files (*.jpg *.jpeg *.jpe);; Windows Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format (*.tif *.tiff);; Portable Network Graphics files (*.png);; Canon RAWs (*.crw, *.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; Pentax RAWs (*.pef);; Olympus RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital Negative (*.dng);; Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs(*.kdc)"));
    if (!sFile.isEmpty()) {
        m_bPathIsFile = true;
        m_sImagePath = sFile;
        accept();
    }
    openImageButton->setEnabled(true);
}

void CStartupLayout::onOpenImages()
{
    qDebug() << "settings:" << (g_settingsPath.isEmpty() ? defaultSettingsPath() : g_settingsPath);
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
