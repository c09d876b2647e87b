/*
 * Runs the editor's main window: it builds the views, the strip and the panels, turns user actions
 * into requests to the engine client and shows the answers. Opening a picture goes through a
 * client reset, whose answer starts the import of the path left in m_sPendingPath. While m_bBusy
 * is set or m_saveFlow is saving, new work is turned away. m_saveFlow also remembers the action
 * that waits behind the save question and resumes it after "No" or a finished save. Closing takes
 * the same way and waits for running engine jobs.
 */
#include "mainwindow/CMainWindow.h"

#include "common/AppGlobals.h"
#include "common/FileFormats.h"
#include "engine_client/CKelmClient.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/CBase.h"
#include "kelm/CConsole.h"
#include "mainwindow/ActionLabel.h"
#include "mainwindow/CAboutApplicationDlg.h"
#include "mainwindow/CEffectThumnail.h"
#include "mainwindow/CInformationDlg.h"
#include "mainwindow/CIsSave.h"
#include "mainwindow/CScrollArea.h"
#include "mainwindow/CSettingsDlg.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/SavePathDialog.h"
#include "mainwindow/SessionSettings.h"
#include "mainwindow/ShareLink.h"
#include "mainwindow/ZoomSlider.h"
#include "selective_colour/CColorBlotra.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CAdjustmentWidget.h"
#include "views/CBasicWidget.h"
#include "views/CCompareSrcWidget.h"
#include "views/CFastAdjustWidget.h"
#include "views/CRenderViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

QIcon imageIcon(const char* pRelative)
{
    return QIcon(QStringLiteral(":/res/umbrix/Images/") + QLatin1String(pRelative));
}

// An empty label that takes up spare width. createStatusBar puts one on either side of the zoom
// and rotation controls, which keeps them towards the middle of the bar.
QLabel* expandingLabel(QWidget* pParent)
{
    auto* pLabel = new QLabel(pParent);
    pLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return pLabel;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction and destruction

CMainWindow::CMainWindow(Kelm::CBase* pBase, const QString& sUnused, QWidget* pParent)
    : QMainWindow(pParent)
    , Kelm::CKelmElement(pBase)
{
    Q_UNUSED(sUnused);
    setupUi(this);
    // The colour space and intent read here are what startImport hands to the client, so they have
    // to be known before a picture can be opened.
    readColourSettings();
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // "[*]" is where Qt shows the modified mark; the title itself is the product and version.
    setWindowTitle(tr("Tessaly") + tr(" v%1.%2.%3").arg(1).arg(0).arg(0) + QStringLiteral("[*]"));

    // The order matters, because later steps use what earlier ones made. The status bar carries
    // actions from m_tool, so createActions comes before it. initControlStates collects pointers
    // to the buttons, slider, panel and strip, so it follows them, and resetNoImageState works
    // through those collected controls.
    createViews();
    connectKelmClient();
    createActions();
    createStatusBar();
    initControlStates();
    initNameFilters();
    initFormatLists();
    readSettings();
    createDialogs();
    resetNoImageState();

    m_pRenderWidget->setHasFiles(false);
    hideStrip();

    m_maxSize = maximumSize();
    m_minSize = minimumSize();
    m_controls.setWindowSizeLimits(m_minSize, m_maxSize);
    // The size startImport passes to loadImage with each new picture.
    m_previewSize = QSize(2000, 900);

    startConsole();
    startTimers();
    initEffectTables();
    createCategoryGroup();
    m_tool.pShowHideThumbnails->setEnabled(false);
}

CMainWindow::~CMainWindow()
{
    // The console reader may be waiting for a line: wake it and let it end.
    m_commandThread.stop();
    // The global can point to a tile of this window's strip. The tiles go with the window, so the
    // pointer is cleared before it would dangle.
    g_pCurrentTile = nullptr;
}

void CMainWindow::readColourSettings()
{
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(SessionSettings::kGroup));
    // The key is spelt "colorspce" in saveSettings as well. Both places must keep the same
    // spelling, or the stored choice is no longer found.
    m_iColorSpace = SessionSettings::readInt(*settings, QStringLiteral("colorspce"), 0, 0, 2);
    m_iIntent = SessionSettings::readInt(*settings, QStringLiteral("intent"), 0, 0, 3);
    m_iQuality = SessionSettings::readInt(*settings, QStringLiteral("quality"), 1, 0, 2);
}

bool CMainWindow::isConsoleEnabled() const
{
    // Without a base object there is no configuration to ask, and the console counts as switched
    // off.
    return getKelmBase() && getKelmBase()->getConfigValue(QStringLiteral("Kelm"), QStringLiteral("Console")).toBool();
}

void CMainWindow::createViews()
{
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The picture views come first because the adjustment panel is given pointers to two of them
    // when it is made.
    createPictureViews();
    createStrip();
    createAdjustmentPanel();

    m_pCompareWidget = new CCompareSrcWidget(this);
    m_pCompareWidget->hide();
    m_horizontalLayout->addWidget(m_pCompareWidget, 0);
    connect(this, &CMainWindow::updateCompareImage, m_pCompareWidget, &CCompareSrcWidget::onUpdateCompareImage);
}

// The three views share one row with the same stretch factor, and their visibility decides which
// one is seen. At the start the canvas is the visible one; showBasicView swaps it with the basic
// view. Drops on the render view and on the basic view both end in onDropUpdate.
void CMainWindow::createPictureViews()
{
    m_pRenderWidget = new CRenderViewWidget(this, this);
    m_pRenderWidget->setObjectName(QStringLiteral("m_pRenderWidget"));
    m_horizontalLayout->addWidget(m_pRenderWidget, 132);
    connect(m_pRenderWidget, &CRenderViewWidget::dropData, this, &CMainWindow::onDropUpdate);
    m_pRenderWidget->hide();

    m_pBasicViewWidget = new CBasicWidget(this, this);
    m_pBasicViewWidget->setObjectName(QStringLiteral("m_pBasicViewWidget"));
    m_horizontalLayout->addWidget(m_pBasicViewWidget, 132);
    connect(m_pBasicViewWidget, &CBasicWidget::dropData, this, &CMainWindow::onDropUpdate);
    m_pBasicViewWidget->hide();

    m_pColorBlotraViewWidget = new CColorBlotraViewWidget(this, this);
    m_pColorBlotraViewWidget->setObjectName(QStringLiteral("m_pColorBlotraViewWidget"));
    m_horizontalLayout->addWidget(m_pColorBlotraViewWidget, 132);
}

void CMainWindow::createStrip()
{
    m_pDirScrollArea = new CScrollArea(this);
    m_pDirScrollArea->setButtonsVisible(false);
    m_pDirScrollArea->setWidgetResizable(true);
    m_pDirScrollArea->setFixedHeight(74);
    m_pDirScrollArea->setObjectName(QStringLiteral("m_pDirScrollArea"));
    m_pDirScrollArea->setAlignment(Qt::AlignCenter);
    m_pDirScrollArea->horizontalScrollBar()->setTracking(true);
    connect(m_pDirScrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CMainWindow::setScrollBarValue);
    connect(m_pDirScrollArea, &CScrollArea::moveLeft, this, &CMainWindow::onMoveToLeft);
    connect(m_pDirScrollArea, &CScrollArea::moveRight, this, &CMainWindow::onMoveToRight);

    m_pWheelTimer = new QTimer(this);
    m_pWheelTimer->setInterval(500);
    connect(m_pWheelTimer, &QTimer::timeout, this, &CMainWindow::onWheelChange);

    // Made without a parent on purpose: setWidget() below hands it to the scroll area, which owns
    // it from then on.
    m_pDirScrollAreaWidget = new QWidget();
    m_pDirScrollAreaWidget->setObjectName(QStringLiteral("m_pDirScrollAreaWidget"));
    m_pDirScrollAreaWidget->setFixedHeight(74);
    m_IconhLayout->addWidget(m_pDirScrollArea, 0);
    m_pDirScrollArea->setWidget(m_pDirScrollAreaWidget);
    m_pStripLayout = new QHBoxLayout(m_pDirScrollAreaWidget);
    m_pStripLayout->setSpacing(0);
    // The strip helper works on this same layout, so tiles it adds or clears are the ones shown in
    // the scroll area.
    m_strip.setRow(m_pStripLayout);
    m_pDirScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CMainWindow::createAdjustmentPanel()
{
    m_pAdjustmentWidget = new CAdjustmentWidget(this, this, m_pRenderWidget, m_pColorBlotraViewWidget);
    m_pAdjustmentWidget->setObjectName(QStringLiteral("m_pAdjustmentWidget"));
    m_pAdjustmentWidget->setFixedWidth(269);
    m_AlgorithmsWidgetLayout->addWidget(m_pAdjustmentWidget);
    // The panel stays disabled until onUpdateImage reports the first picture that loaded.
    m_pAdjustmentWidget->setEnabled(false);
    m_pFastAdjustWidget = m_pAdjustmentWidget->fastAdjustPanel();
    m_pColorBlotraPanel = m_pAdjustmentWidget->colorBlotraPanel();
}

void CMainWindow::connectKelmClient()
{
    Kelm::CKelmClient* pClient = g_kelmClient;
    // Without a client the window still comes up, but no engine answer is connected to it.
    if (!pClient)
        return;
    connect(pClient, &Kelm::CKelmClient::updateImportImg, this, &CMainWindow::onUpdateImage);
    connect(pClient, &Kelm::CKelmClient::updateEffectIcon, this, &CMainWindow::onKelmClientUpdateEffectIcon);
    connect(pClient, &Kelm::CKelmClient::updatePreview, this, &CMainWindow::onKelmClientUpdateResultImg);
    connect(pClient, &Kelm::CKelmClient::resetOK, this, &CMainWindow::onKelmClientResetServerOK);
    connect(pClient, &Kelm::CKelmClient::updateIcon, this, &CMainWindow::onKelmClientUpdateIcon);
    connect(pClient, &Kelm::CKelmClient::saveOK, this, &CMainWindow::onKelmClientSaveFile);
    connect(pClient, &Kelm::CKelmClient::loadFullOK, this, &CMainWindow::onLoadFullImageOK);
    // The parameter list names the signal meant, since a plain member pointer to an overloaded
    // signal does not compile. It has to match the slot's parameters when either side changes.
    connect(pClient,
            qOverload<int, int, int, int, int, int, QString, bool, QVector<QString>, bool>(
                &Kelm::CKelmClient::updateWorkingImg),
            this, &CMainWindow::onKelmClientUpdateWorkingImg);
    connect(pClient, &Kelm::CKelmClient::saveApetureImageOK, this, &CMainWindow::onSaveApetureImageOK);
    connect(pClient, &Kelm::CKelmClient::saveShiftImageOK, this, &CMainWindow::onSaveShiftImageOK);
}

void CMainWindow::createActions()
{
    // The actions must exist before their slots can be connected, and createStatusBar later puts
    // several of the m_tool ones on its bar.
    ActionTable::create(m_menu, this);
    ActionTable::connectSlots(m_menu, this);

    connect(openfileBtn, &QPushButton::clicked, this, &CMainWindow::onOpenFile);
    connect(saveBtn, &QPushButton::clicked, this, &CMainWindow::onsaveFileAs);
    saveBtn->setEnabled(false);
    connect(shareBtn, &QPushButton::clicked, this, &CMainWindow::onShare);
    shareBtn->hide();

    ActionTable::create(m_tool, this);
    ActionTable::connectSlots(m_tool, this);
    m_bUndoEnabled = false;
    m_bRedoEnabled = false;
}

void CMainWindow::createStatusBar()
{
    m_pStatusTextToolBar = new QToolBar(tr("StatusBar"), this);
    m_pStatusTextToolBar->setObjectName(QStringLiteral("m_pStatusTextToolBar"));
    m_pStatusTextToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pStatusTextToolBar->setIconSize(QSize(27, 22));
    m_pStatusTextToolBar->layout()->setContentsMargins(0, 5, 0, 0);
    m_pStatusTextToolBar->setMovable(false);
    m_pStatusTextToolBar->setFloatable(false);
    m_statusbarhLayout->addWidget(m_pStatusTextToolBar, 0);

    m_pZoomSlider = new QSlider(Qt::Horizontal, this);
    m_pZoomSlider->setObjectName(QStringLiteral("m_pZoomSlider"));
    // The slider is configured before valueChanged is connected, so a value change made while
    // setting it up does not reach onSetZoomValue.
    ZoomSlider::configure(*m_pZoomSlider);
    // Events of the slider now pass through eventFilter() first, which lets ZoomSlider handle them
    // and tells the view when its offset has to follow.
    m_pZoomSlider->installEventFilter(this);
    connect(m_pZoomSlider, &QSlider::valueChanged, this, &CMainWindow::onSetZoomValue);

    m_pStatusTextToolBar->addWidget(new QLabel(m_pStatusTextToolBar));
    m_pStatusTextToolBar->addWidget(expandingLabel(m_pStatusTextToolBar));
    m_pStatusTextToolBar->addAction(m_tool.pCompare);
    m_pStatusTextToolBar->addAction(m_tool.pFit);
    m_pStatusTextToolBar->addAction(m_tool.pOneToOne);
    m_pStatusTextToolBar->addWidget(m_pZoomSlider);
    m_pStatusTextToolBar->addAction(m_tool.pRotateClockwise);
    m_pStatusTextToolBar->addAction(m_tool.pRotateCounterClockwise);
    m_pStatusTextToolBar->addWidget(expandingLabel(m_pStatusTextToolBar));
    auto* pRightEnd = new QLabel(m_pStatusTextToolBar);
    pRightEnd->setMinimumWidth(200);
    pRightEnd->setMaximumWidth(350);
    m_pStatusTextToolBar->addWidget(pRightEnd);
}

void CMainWindow::initControlStates()
{
    ControlStates::SControls controls;
    controls.pWindow = this;
    controls.pOpenButton = openfileBtn;
    controls.pSaveButton = saveBtn;
    controls.pZoomSlider = m_pZoomSlider;
    controls.pStatusToolBar = m_pStatusTextToolBar;
    controls.pAdjustmentPanel = m_pAdjustmentWidget;
    controls.pStrip = m_pDirScrollArea;
    controls.pMenu = &m_menu;
    controls.pTool = &m_tool;
    m_controls.setControls(controls);
}

void CMainWindow::initNameFilters()
{
    m_nameFilters = QStringList{"*.jpg", "*.jpeg", "*.jpe", "*.bmp", "*.gif", "*.tif", "*.tiff", "*.png", "*.crw",
                                "*.cr2", "*.nef", "*.nrw", "*.arw", "*.srf", "*.sr2", "*.pef", "*.orf", "*.rw2",
                                "*.raw", "*.raf", "*.dng", "*.mef", "*.rwl", "*.kdc", "*.fff", "*.hdr", "*.EXR"};
}

void CMainWindow::initFormatLists()
{
    m_standardFormats = FileFormats::standardFormats();
    m_rawFormats = FileFormats::rawFormats();
    m_hdrFormats = FileFormats::hdrFormats();
    m_saveFormats = FileFormats::saveFormats();
}

void CMainWindow::initEffectTables()
{
    m_effects.loadCatalogue();
}

void CMainWindow::createDialogs()
{
    m_pSettingsDlg = new CSettingsDlg(this);
    m_pShutdownDlg = new CInformationDlg(this, tr("Shutting down, please wait ..."), -1);
    m_pShutdownDlg->setDialogType(CInformationDlg::DialogShutdown);
    // The constructor has hidden buttons 2 and 3 already. Without button 1 the shutdown notice has
    // no button left.
    m_pShutdownDlg->hideButton1();
    m_pShutdownDlg->hide();

    m_pIsSaveDlg = new CIsSave(this);
    connect(m_pIsSaveDlg->btn_Yes, &QPushButton::clicked, this, &CMainWindow::onIsSaveYes);
    connect(m_pIsSaveDlg->btn_No, &QPushButton::clicked, this, &CMainWindow::onIsSaveNo);
}

void CMainWindow::startConsole()
{
    if (!isConsoleEnabled())
        return;
    // The reader thread collects the lines and this timer fetches them every 100 ms, so that
    // commands run in the window's thread.
    m_pCmdTimer = new QTimer(this);
    m_pCmdTimer->setInterval(100);
    connect(m_pCmdTimer, &QTimer::timeout, this, &CMainWindow::cmdTimerLoop);
    m_pCmdTimer->start();
    m_commandThread.start(QThread::InheritPriority);
}

void CMainWindow::startTimers()
{
    m_pIconTimer = new QTimer(this);
    m_pIconTimer->setInterval(100);
    connect(m_pIconTimer, &QTimer::timeout, this, &CMainWindow::iconTimerLoop);
    m_pIconTimer->start();
    // Made but not started here, unlike the icon timer above. openFile starts it, and
    // effctTimerLoop stops it when the queue has run empty.
    m_pEffectTimer = new QTimer(this);
    m_pEffectTimer->setInterval(500);
    connect(m_pEffectTimer, &QTimer::timeout, this, &CMainWindow::effctTimerLoop);
}

void CMainWindow::createCategoryGroup()
{
    // Without a parent, as the window has always made it; the window owns it.
    m_pCategoryGroup = std::make_unique<QButtonGroup>();
    // The button ids are the category numbers themselves. checkCategoryButton compares them with
    // the category it is given, so the two must stay the same.
    m_pCategoryGroup->addButton(classicBtn, EffectCatalogue::CategoryClassic);
    m_pCategoryGroup->addButton(artBtn, EffectCatalogue::CategoryArt);
    m_pCategoryGroup->addButton(BWBtn, EffectCatalogue::CategoryBW);
    m_pCategoryGroup->addButton(LomoBtn, EffectCatalogue::CategoryLomo);
    m_pCategoryGroup->addButton(frameBtn, EffectCatalogue::CategoryFrames);
    switchEffectWidget->setEnabled(false);
    switchEffectWidget->hide();
}

void CMainWindow::installAppEventFilter(QApplication* pApp)
{
    m_pApp = pApp;
    // On the application the filter sees the events of other objects too, which is why
    // eventFilter() first checks what is being watched.
    pApp->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------
// Settings

void CMainWindow::readSettings()
{
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(SessionSettings::kGroup));
    const QVariant layout = settings->value(QStringLiteral("layout"));
    // restoreState checks what it is given; anything but a byte array is not a saved layout.
    if (layout.typeId() == QMetaType::QByteArray)
        restoreState(layout.toByteArray());
    const bool bMaximized = SessionSettings::readBool(*settings, QStringLiteral("mainWindowMaximized"), false);
    QRect geometry = SessionSettings::readRect(*settings, QStringLiteral("mainWindowGeometry"), QRect(0, 0, 800, 600));
    // A place on a screen that is gone (another monitor set-up) would put the window out of reach.
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A partial overlap is enough to keep the stored place. With a single 1920 x 1080 screen, a
    // window stored at x = 2500 meets no screen and is moved to the first screen's top left corner
    // with its size unchanged.
    const bool bOnAScreen = std::any_of(screens.cbegin(), screens.cend(), [&geometry](const QScreen* pScreen) {
        return pScreen->availableGeometry().intersects(geometry);
    });
    if (!bOnAScreen && !screens.isEmpty())
        geometry.moveTopLeft(screens.first()->availableGeometry().topLeft());
    if (bMaximized) {
        // Adding the flag keeps the other window states. The stored rectangle is not applied in
        // this case.
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        move(geometry.topLeft());
        resize(geometry.size());
    }
}

void CMainWindow::writeSettings()
{
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(SessionSettings::kGroup));
    settings->setValue(QStringLiteral("mainWindowGeometry"), geometry());
    const bool bMaximized = isMaximized();
    settings->remove(QStringLiteral("layout"));
    settings->setValue(QStringLiteral("layout"), saveState());
    settings->setValue(QStringLiteral("mainWindowMaximized"), bMaximized);
}

void CMainWindow::saveSettings(int iColorSpace, int iIntent, int iQuality, bool bHideStartup, int iPrecision)
{
    // The members change at once, so the next import uses the new colour space and intent. The
    // picture that is already open is not imported again.
    m_iColorSpace = iColorSpace;
    m_iIntent = iIntent;
    m_iQuality = iQuality;
    m_iPrecision = iPrecision;
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(SessionSettings::kGroup));
    settings->setValue(QStringLiteral("colorspce"), iColorSpace);
    settings->setValue(QStringLiteral("intent"), iIntent);
    settings->setValue(QStringLiteral("quality"), iQuality);
    // Stored the other way round from the parameter: bHideStartup false is written as true.
    settings->setValue(QStringLiteral("showstartup"), !bHideStartup);
    settings->setValue(QStringLiteral("precision"), iPrecision);
}

void CMainWindow::showSettings()
{
    if (m_pSettingsDlg->exec() == QDialog::Accepted) {
        // The combo boxes' indexes are what gets stored, so the order of their entries is part of
        // the settings format. Inserting an entry in the middle would change the meaning of stored
        // values.
        saveSettings(m_pSettingsDlg->colorSpaceComboBox->currentIndex(), m_pSettingsDlg->intentComboBox->currentIndex(),
                     m_pSettingsDlg->qualityComboBox->currentIndex(), false,
                     m_pSettingsDlg->precisionComboBox->currentIndex());
    } else {
        // The dialog is kept and shown again later. Loading the stored settings takes back the
        // choices the user has just cancelled.
        m_pSettingsDlg->loadSettings();
    }
}

// ---------------------------------------------------------------------------------------
// Calls back from the views and panels

void CMainWindow::setImageModified(bool bModified)
{
    // The flag and the window's modified mark are changed together here. Code that edits the
    // picture should go through this method so that the title and the save question agree.
    m_bImageModified = bModified;
    setWindowModified(bModified);
}

void CMainWindow::setUndoEnabled(bool bEnabled)
{
    // The flag is kept beside the action's own state because a busy window may disable the action.
    // enableControls hands the flag to the control states, which bring the action back as it was.
    m_bUndoEnabled = bEnabled;
    m_tool.pUndo->setEnabled(bEnabled);
    if (m_pColorBlotraPanel)
        m_pColorBlotraPanel->setUndoEnabled(bEnabled);
}

void CMainWindow::setRedoEnabled(bool bEnabled)
{
    m_bRedoEnabled = bEnabled;
    m_tool.pRedo->setEnabled(bEnabled);
    if (m_pColorBlotraPanel)
        m_pColorBlotraPanel->setRedoEnabled(bEnabled);
}

void CMainWindow::showStrip()
{
    m_pDirScrollArea->show();
    bottomWidget->show();
    label_7->show();
    label_8->show();
    m_tool.pShowHideThumbnails->setIcon(imageIcon("ToolBar/HideIcon.png"));
}

void CMainWindow::hideStrip()
{
    m_pDirScrollArea->hide();
    bottomWidget->hide();
    label_7->hide();
    label_8->hide();
    m_tool.pShowHideThumbnails->setIcon(imageIcon("ToolBar/ShowIcon.png"));
}

void CMainWindow::showBottomWidget(bool bShow)
{
    if (bShow) {
        showStrip();
        switchEffectWidget->show();
    } else {
        hideStrip();
        switchEffectWidget->hide();
    }
}

void CMainWindow::showBasicView(bool bShow)
{
    if (bShow) {
        m_pColorBlotraViewWidget->hide();
        m_pBasicViewWidget->show();
        // The shift pipeline may still render a look chosen before the other page was used.
        bringShiftPipelineIntoStep();
    } else {
        m_pBasicViewWidget->hide();
        m_pColorBlotraViewWidget->show();
        // Going to the canvas drops the chosen effect and frame. Coming back to the basic view
        // clears nothing here.
        m_iEffectId = 0;
        m_iFrameId = 0;
    }
    // The strip and the category bar are put away on a switch in either direction.
    showBottomWidget(false);
}

void CMainWindow::showCircleTiltShift(bool bOn)
{
    m_pBasicViewWidget->showCircleTiltShift(bOn);
}

void CMainWindow::showLineTiltShift(bool bOn)
{
    m_pBasicViewWidget->showLineTiltShift(bOn);
}

void CMainWindow::setTiltShiftStrength(int iStrength)
{
    m_pBasicViewWidget->setTiltShiftStrength(iStrength);
}

void CMainWindow::setTiltShiftAngle(int iAngle)
{
    m_pBasicViewWidget->setTiltShiftAngle(iAngle);
}

void CMainWindow::setShiftStyle(int iStyle)
{
    m_pBasicViewWidget->setShiftStyle(iStyle);
}

void CMainWindow::hideTiltShift()
{
    m_pBasicViewWidget->resetEffects();
}

int CMainWindow::tiltShiftStrength() const
{
    // Reports strength 0 as long as there is no fast-adjust panel.
    return m_pFastAdjustWidget ? m_pFastAdjustWidget->tiltShiftStrength() : 0;
}

void CMainWindow::resetTiltShiftButtons()
{
    m_pFastAdjustWidget->uncheckTiltShiftButtons();
}

void CMainWindow::refreshFastAdjust()
{
    m_pFastAdjustWidget->refresh();
}

IMainWindow::ECanvasReload CMainWindow::confirmCanvasReload()
{
    // Without unsaved changes, or without a step the canvas could undo, a reload loses no painting
    // and needs no question.
    if (!m_bImageModified || !m_pColorBlotraViewWidget->history().canUndo())
        return ECanvasReload::Now;
    // Cleared first, because runPendingAction sets it from inside askToSave when the user answers
    // "No". Its value after the call tells a reload that has happened from a cancelled question.
    m_bCanvasReloaded = false;
    askToSave(nullptr, SaveFlow::PendingReloadCanvas);
    // "No" has reloaded already; "Yes" started a save whose answer reloads; anything else
    // (the question or the save dialog cancelled) keeps the page.
    if (m_bCanvasReloaded || m_saveFlow.state() == SaveFlow::SavingForAction)
        return ECanvasReload::Later;
    return ECanvasReload::Cancelled;
}

void CMainWindow::clearCurrentEffect()
{
    m_iEffectId = 0;
    m_iFrameId = 0;
}

void CMainWindow::setZoomSliderValue(double dZoom)
{
    if (!m_pZoomSlider)
        return;
    // Only the display follows: the view that reports its zoom must not be zoomed again.
    disconnect(m_pZoomSlider, &QSlider::valueChanged, this, &CMainWindow::onSetZoomValue);
    // The slider shows whole per cents and the conversion cuts the rest off: a zoom of 0.337 is
    // shown as 33. The view keeps its exact zoom, since the slot is disconnected here.
    m_pZoomSlider->setValue(int(dZoom * 100));
    connect(m_pZoomSlider, &QSlider::valueChanged, this, &CMainWindow::onSetZoomValue);
}

void CMainWindow::setImageTypeFromSuffix(const QString& sPath)
{
    m_sImageSuffix = FileFormats::upperSuffix(sPath);
    m_sImageClass = FileFormats::imageClassName(sPath);
}

void CMainWindow::setRenderImage(int iCmdId, const QImage& img)
{
    Q_UNUSED(iCmdId);
    m_pRenderWidget->setSourceImage(nullptr, img);
    m_pRenderWidget->centerImage();
}

// ---------------------------------------------------------------------------------------
// Control states

void CMainWindow::disableControls(int iMode)
{
    m_controls.busy(iMode);
}

void CMainWindow::enableControls(int iNavState)
{
    // The navigation state says which neighbours exist, and the two flags say whether undo and
    // redo were possible before the controls were disabled.
    m_controls.ready(iNavState, m_bUndoEnabled, m_bRedoEnabled);
}

// m_bBusy stays set until an engine answer clears it; until then refuseWhileProcessing turns new
// work away. A caller must therefore be sure that such an answer will come.
void CMainWindow::beginBusy()
{
    disableControls(0);
    m_pBasicViewWidget->startWaiting();
    m_bBusy = true;
}

void CMainWindow::resetNoImageState()
{
    m_controls.noPicture();
    m_bRenderModified = false;
    m_pAdjustmentWidget->reset();
    // onUpdateImage switches the panels on again when a picture has loaded, so a drop does not
    // need a reset of its own.
    m_pAdjustmentWidget->setPanelsEnabled(false);
    // Seven empty strings stand for the seven picture details that the panel otherwise gets from
    // the loaded file.
    m_pAdjustmentWidget->updateWorkingInfo(QVector<QString>(7), QString(), QString(), false);
}

// The flags go down with the actions. If the actions alone were disabled, the next enableControls
// would bring the old state back.
void CMainWindow::disableUndoRedo()
{
    m_tool.pUndo->setEnabled(false);
    m_tool.pRedo->setEnabled(false);
    m_bUndoEnabled = false;
    m_bRedoEnabled = false;
}

// ---------------------------------------------------------------------------------------
// Console

void CMainWindow::cmdTimerLoop()
{
    // The timer can still fire between the exit request and the end of the event loop; nothing
    // more is executed then.
    if (m_bExitRequested)
        return;
    QString sCommand;
    // One command at most is taken per tick, so several waiting lines are worked off 100 ms apart.
    if (!m_commandThread.takeCommand(&sCommand) || sCommand.isEmpty())
        return;
    // "exit" is handled here and ends the event loop with code 0. Other commands go to the console
    // object, and are dropped when there is none.
    if (sCommand == QLatin1String("exit")) {
        m_bExitRequested = true;
        QCoreApplication::exit(0);
        return;
    }
    if (getKelmBase() && getKelmBase()->getConsole())
        getKelmBase()->getConsole()->exec(sCommand, 0, QVariant());
}

// ---------------------------------------------------------------------------------------
// Window events

bool CMainWindow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The filter may be installed on the whole application, so events for other objects, or for a
    // disabled slider, go straight to the base class.
    if (pWatched != m_pZoomSlider || !m_pZoomSlider->isEnabled())
        return QMainWindow::eventFilter(pWatched, pEvent);
    const ZoomSlider::SOutcome outcome = ZoomSlider::filter(*m_pZoomSlider, pEvent);
    if (outcome.bUpdateOffset)
        activeView().updateOffset();
    // Returning true keeps the event from the slider; false lets the slider handle it as usual.
    return outcome.bConsumed;
}

void CMainWindow::resizeEvent(QResizeEvent* pEvent)
{
    m_pDirScrollArea->updateButtonPos();
    QMainWindow::resizeEvent(pEvent);
    // The comparison picture depends on the space it has, so its widget is told after the window
    // has taken its new size.
    emit updateCompareImage();
}

void CMainWindow::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::WindowStateChange) {
        const bool bMinimized = isMinimized();
        Q_UNUSED(bMinimized);
    }
}

// exec() runs its own event loop, so timers and engine answers can come in while the message is
// up. That is why finishSave ends the save and frees the controls before it reports the result.
void CMainWindow::showMessage(const QString& sMsg, int iType)
{
    CInformationDlg dlg(this, sMsg, -1);
    dlg.setDialogType(iType);
    dlg.exec();
}

// Returns true when the request was turned away, after telling the user. The caller then has to
// return without changing anything.
bool CMainWindow::refuseWhileProcessing()
{
    if (!m_bBusy && !m_saveFlow.isSaving())
        return false;
    showMessage(tr("Image is being processed, please wait ..."), CInformationDlg::DialogRefusal);
    return true;
}

// ---------------------------------------------------------------------------------------
// Opening pictures

void CMainWindow::onOpenFile()
{
    if (refuseWhileProcessing())
        return;
    // Unsaved edits are asked about first; the open resumes as the pending action.
    if (m_bImageModified)
        askToSave(nullptr, SaveFlow::PendingOpenFile);
    else
        openFile();
    m_tool.pOpenFile->setIcon(imageIcon("ToolBar/openOneImage.png"));
}

bool CMainWindow::openFile()
{
    // Both polling timers rest while the file dialog runs its own event loop. They start again
    // whether or not a file was chosen, and before the picture is opened.
    m_pIconTimer->stop();
    m_pEffectTimer->stop();
    const QString sFile = QFileDialog::getOpenFileName(this, tr("Open File"), SessionSettings::lastOpenFolder(),
                                                       tr(FileFormats::kOpenFilter));
    m_pEffectTimer->start();
    m_pIconTimer->start();
    if (!sFile.isEmpty())
        openImagePath(sFile);
    return false;
}

void CMainWindow::openImagePath(const QString& sPath)
{
    SessionSettings::store(QStringLiteral("lastopenpath"), sPath);
    SessionSettings::store(QStringLiteral("recentlyfileflag"), false);
    m_pAdjustmentWidget->reset();
    // Tilt-shift and angle belong to the old picture. They are taken back before the new one is
    // asked for, so that nothing of them is carried over.
    m_pBasicViewWidget->resetEffects();
    m_pBasicViewWidget->setRotationAngle(0);
    clearImageStrip();
    // Answers to thumbnail requests made for the old strip carry ids of the old range. Moving the
    // base on after the strip is cleared keeps them from being matched with new tiles.
    advanceCmdIdBase();
    m_iRotation = 0;
    m_iEffectId = 0;
    m_iFrameId = 0;
    m_iEffectCategory = EffectCatalogue::CategoryClassic;
    // This open may itself be the action that waited behind the save question. It is dropped now
    // so that a later save does not run it a second time.
    m_saveFlow.dropPendingAction();
    m_saveFlow.setSavedOnce(false);
    // Must be in place before reset() is called below, because an empty path makes the answer
    // return without importing.
    m_sPendingPath = sPath;
    // The client answers from inside the call: the import starts in onKelmClientResetServerOK.
    g_kelmClient->reset(-1, QString(), 0);
}

void CMainWindow::onKelmClientResetServerOK(int iCmdId)
{
    Q_UNUSED(iCmdId);
    // changeImage, openDirectory and reloadLastImages reset the client too, but leave no pending
    // path. Their answer must not refill the strip or start an import; changeImage starts its own
    // after the reset.
    if (m_sPendingPath.isEmpty())
        return;
    if (!m_pDirScrollArea->isHidden())
        hideStrip();
    // Kept for the moment the import is answered: onUpdateImage passes it to enableControls.
    m_iNavState = PictureStrip::NavNextOnly;
    // Filling the strip is also what starts the import, through the callback of the first tile.
    fillClassicTiles();

    checkCategoryButton(EffectCatalogue::CategoryClassic);
    m_pAdjustmentWidget->setFxType(m_pAdjustmentWidget->currentIndex() == CAdjustmentWidget::PageFastAdjust,
                                   EffectCatalogue::CategoryClassic);
    m_pEffectTimer->stop();
    m_pDirScrollArea->horizontalScrollBar()->setValue(0);
    SessionSettings::store(QStringLiteral("lastloadimages"), m_imageList);
    // Cleared after the tiles are filled, since their callback copies the path to m_sImagePath.
    // From here on a reset without a new path does nothing.
    m_sPendingPath.clear();
}

void CMainWindow::fillClassicTiles()
{
    // The spacing holds for every later fill too.
    m_pStripLayout->setSpacing(5);
    // The callback connects each tile it is given, and the one with index 0 also starts the
    // import. This ties the import to the filling, so it runs once however many classic tiles
    // there are.
    m_effects.fill(EffectCatalogue::CategoryClassic, this, [this](CEffectThumnail* pTile, int i) {
        connectEffectTile(pTile);
        if (i == 0) {
            m_sImagePath = m_sPendingPath;
            startImport();
        }
    });
}

// Callers set m_sImagePath first, because the request below reads it. Opening, dropping, pressing
// a tile and stepping all meet here, and the answer arrives in onUpdateImage.
void CMainWindow::startImport()
{
    // The undo steps belong to the picture that is being replaced.
    disableUndoRedo();
    // Every new picture comes unturned: the fast-adjust view's angle and the window's go back
    // (nothing is sent; the shift pipeline is made anew for the import).
    m_pBasicViewWidget->newPicture();
    m_iRotation = 0;
    disableControls(0);
    m_pBasicViewWidget->startWaiting();
    // Set before the request goes out, so that an answer given from inside the call can clear it
    // again.
    m_bBusy = true;
    g_kelmClient->loadImage(m_sImagePath, false, false, -1, m_iColorSpace, m_iIntent, 1, m_previewSize.width(),
                            m_previewSize.height(), false);
    g_kelmClient->setInitialised(true);
}

void CMainWindow::onUpdateImage(int iCmdId, const QImage& img)
{
    Q_UNUSED(iCmdId);
    // A null picture is how a failed or cancelled import is reported. The branch for a good
    // picture ends with a return, and what follows handles the failure.
    if (!img.isNull()) {
        m_pColorBlotraViewWidget->loadImage();
        enableControls(m_iNavState);
        m_bBusy = false;
        m_pAdjustmentWidget->setEnabled(true);
        // The no-picture state disabled both panels; a picture that came by a drop (not
        // through the open flow's reset) must be editable too.
        m_pAdjustmentWidget->setPanelsEnabled(true);
        // Has to come after loadImage(), which makes the canvas's layer pipelines anew.
        // Adjustments sent before that would have gone to the old ones.
        bringPipelinesIntoStep();
        // close() comes back through closeEvent, which refuses while m_bBusy is set. The flag must
        // therefore be down before this call.
        closeIfWaitingForImport();
        return;
    }
    // A close that cancelled this import carries on below; the cancelled picture is no news.
    if (!m_saveFlow.closeAfterImport())
        showMessage(tr("Image cannot be loaded"), CInformationDlg::DialogFailure);
    m_bBusy = false;
    enableControls(m_iNavState);
    // The failed import emptied the engine's picture: there is no working picture any more,
    // so nothing may be saved and the canvas must not go on showing the old one.
    m_sImagePath.clear();
    m_pColorBlotraViewWidget->loadImage();
    m_pBasicViewWidget->setImage(QImage());
    // With no picture there is nothing left to save, so a close that follows does not ask.
    setImageModified(false);
    // Runs after enableControls so that the no-picture state is the one that remains.
    resetNoImageState();
    m_pBasicViewWidget->stopWaiting();
    closeIfWaitingForImport();
}

// ---------------------------------------------------------------------------------------
// Dropped pictures and the strip

void CMainWindow::onDropUpdate(QStringList urlList)
{
    if (refuseWhileProcessing())
        return;
    m_dropList = urlList;
    // Only unsaved render-view edits would ask first, and nothing makes any.
    loadImageList();
}

void CMainWindow::setNavigationIcons(bool bPreviousEnabled, bool bNextEnabled)
{
    m_tool.pPreviousImage->setEnabled(bPreviousEnabled);
    m_tool.pPreviousImage->setIcon(imageIcon(bPreviousEnabled ? "ToolBar/status_previous.png"
                                                              : "ToolBar/status_previousDisabled.png"));
    m_tool.pNextImage->setEnabled(bNextEnabled);
    m_tool.pNextImage->setIcon(imageIcon(bNextEnabled ? "ToolBar/status_next.png" : "ToolBar/status_nextDisabled.png"));
}

void CMainWindow::loadImageList()
{
    addPictures(m_dropList, false);
}

void CMainWindow::addPictures(const QStringList& paths, bool bRecordOpenPath)
{
    const int n = int(paths.size());
    if (n == 0)
        return;
    // One picture already in the strip refuses the whole batch: of five dropped files with one
    // known, none is added. The check comes before any tile is made, so there is nothing to undo.
    if (m_strip.holdsAnyOf(paths)) {
        showMessage(tr("Same picture exists"), CInformationDlg::DialogRefusal);
        return;
    }
    // Files chosen in the dialog update the remembered folder; dropped ones do not.
    if (bRecordOpenPath) {
        SessionSettings::store(QStringLiteral("lastopenpath"), paths.first());
        SessionSettings::store(QStringLiteral("recentlyfileflag"), false);
    }
    // Asked before the first tile goes in, because afterwards the row is no longer empty. The
    // answer decides below whether a picture is imported.
    const bool bEmptyRow = prepareRowForDrop(n);
    for (int i = 0; i < n; ++i) {
        const QString& sPath = paths.at(i);
        // The tile's constructor reads the suffix and class from these members, so they must be
        // set for this path first.
        setImageTypeFromSuffix(sPath);
        auto* pTile = new ActionLabel(m_pDirScrollArea, this, m_sImageSuffix, m_sImageClass);
        m_strip.addPictureTile(pTile, sPath);
        connect(pTile, &ActionLabel::pressClicked, this, &CMainWindow::onChangeImage);
        connect(pTile, &ActionLabel::allPress, this, &CMainWindow::onDragImagesOfAlignment);
        // The first picture of an empty row becomes the working picture. Pictures added to a
        // filled row leave the working picture alone and just get tiles.
        if (i == 0 && bEmptyRow) {
            m_sImagePath = sPath;
            m_strip.startWith(pTile);
            startImport();
        }
    }

    showStripIfHidden();
    // Queued after the tiles exist, so that an answer finds the tile it belongs to.
    m_strip.queueThumbnails(paths);
    SessionSettings::store(QStringLiteral("lastloadimages"), m_imageList);
}

// Returns true when the row was empty and has been started anew, false when the pictures are added
// to what is there.
bool CMainWindow::prepareRowForDrop(int n)
{
    QScrollBar* pBar = m_pDirScrollArea->horizontalScrollBar();
    if (pBar->isVisible())
        pBar->setValue(pBar->maximum());
    if (!m_strip.isEmpty()) {
        // Room for the old and new items and some spare: 3 pictures added to a row of 10 items
        // give (3 + 10 + 4) * 70 = 1190 pixels. An empty row below gets (3 + 5) * 70 = 560.
        m_pDirScrollAreaWidget->setMinimumWidth((n + m_strip.itemCount() + 4) * 70);
        m_iNavState = m_strip.navStateForAppend();
        // New pictures follow the present ones, so "next" is possible in either case; "previous"
        // depends on where the current tile stands.
        setNavigationIcons(m_iNavState == PictureStrip::NavBoth, true);
        return false;
    }
    showStripIfHidden();
    m_pRenderWidget->setHasFiles(true);
    m_pDirScrollAreaWidget->setMinimumWidth((n + 5) * 70);
    m_strip.beginRow();
    m_pRenderWidget->clearImage(false);
    m_iNavState = PictureStrip::navStateForNewRow(n);
    return true;
}

void CMainWindow::showStripIfHidden()
{
    if (m_pDirScrollArea->isHidden()) {
        showStrip();
        m_pDirScrollArea->updateButtonPos();
    }
}

void CMainWindow::onChangeImage()
{
    // A tile press during work is ignored without a message, unlike the menu actions, which go
    // through refuseWhileProcessing.
    if (m_bBusy || m_saveFlow.isSaving())
        return;
    // Another picture would replace the painted one: unsaved edits are asked about first.
    if (m_bRenderModified || m_bImageModified) {
        // The pressed tile goes along as the sender. When the question is answered later, sender()
        // no longer names it, and changeImage needs it to know the picture.
        askToSave(sender(), SaveFlow::PendingChangeImage);
        m_saveFlow.setSavedOnce(false);
        return;
    }
    // A page the adjustment panel does not have; kept so a tile press never reloads a
    // picture from such a page.
    if (m_pAdjustmentWidget->currentIndex() == CAdjustmentWidget::PageSplice)
        return;
    changeImage(sender());
    m_saveFlow.setSavedOnce(false);
}

void CMainWindow::changeImage(QObject* pItem)
{
    // The object may come from the save flow instead of straight from a signal. Anything that is
    // not a picture tile, null included, changes nothing.
    auto* pTile = qobject_cast<ActionLabel*>(pItem);
    if (!pTile)
        return;
    m_pRenderWidget->stopColorPicker();
    clearSelection();
    disableUndoRedo();
    m_pRenderWidget->resetEffects();
    m_saveFlow.dropPendingAction();
    setRenderImage(-1, pTile->image());
    // The path is taken before the import starts, since startImport reads it from the member.
    m_sImagePath = pTile->property("src_path").toString();
    // m_sPendingPath is empty at this point, so the answer returns at once. The import is started
    // by the next line and not by the answer.
    g_kelmClient->reset(-1, QString(), 0);
    startImport();
    m_strip.makeCurrent(pTile);
    // Asked for once the tile is current; the navigation buttons follow when the import is
    // answered.
    m_iNavState = m_strip.navStateFor(pTile);
}

void CMainWindow::clearSelection()
{
    m_strip.clearSelection();
}

void CMainWindow::clearImageStrip()
{
    m_pRenderWidget->clearSourceObject();
    m_strip.clear();
    m_pRenderWidget->setRotationAngle(0);
    m_pRenderWidget->setImage(QImage(), true);
    m_pRenderWidget->centerImage();
}

void CMainWindow::iconTimerLoop()
{
    // Thumbnails are loaded one at a time: a tick that finds a job running does nothing, and a
    // free one sends the next path of the queue. The scroll buttons are brought up to date in the
    // same pass.
    if (m_bExitRequested || Kelm::CKelmClient::isIconLoading())
        return;
    if (!m_iconQueue.isEmpty())
        requestThumbnail(m_strip.takeNextThumbnail());
    m_pDirScrollArea->updateButtonPos();
    QScrollBar* pBar = m_pDirScrollArea->horizontalScrollBar();
    if (pBar->isVisible()) {
        m_pDirScrollArea->setButtonsVisible(true);
        // At either end of the row the button that leads further is disabled.
        if (pBar->value() == 0)
            m_pDirScrollArea->setLeftEnabled(false);
        if (pBar->value() == pBar->maximum())
            m_pDirScrollArea->setRightEnabled(false);
    } else {
        m_pDirScrollArea->setButtonsVisible(false);
    }
}

void CMainWindow::requestThumbnail(const QString& sPath)
{
    // The answer brings this id back, and onKelmClientUpdateIcon turns it into the tile again. A
    // negative id sends no request.
    const int iCmdId = m_strip.thumbnailId(sPath);
    if (iCmdId >= 0)
        g_kelmClient->loadIcon(sPath, 500, 500, iCmdId, 0);
}

void CMainWindow::onKelmClientUpdateIcon(int iCmdId, const QImage& img, int iErr, int iSrcWidth, int iSrcHeight)
{
    Q_UNUSED(iSrcWidth);
    Q_UNUSED(iSrcHeight);
    // A close that waited for this thumbnail job goes on (asking again when there are
    // unsaved edits); the thumbnail itself is not used.
    switch (m_saveFlow.iconsAnswered(Kelm::CKelmClient::isImporting())) {
    // The thumbnail job has ended but an import still runs. It is cancelled too, and its own
    // answer then takes the close further.
    case SaveFlow::CloseCancelsImport:
        Kelm::CKelmClient::cancelImport();
        return;
    // A new close() goes through closeEvent from the start, with the thumbnail job now out of the
    // way.
    case SaveFlow::CloseAgain:
        close();
        return;
    case SaveFlow::NoCloseWaiting:
        break;
    }
    // An id that belongs to no tile of the present strip is dropped. A failed load gives its tile
    // an empty picture.
    if (ActionLabel* pTile = m_strip.tileForThumbnail(iCmdId))
        pTile->setImage(iErr >= 0 ? img : QImage(), true);
}

void CMainWindow::onMoveToLeft()
{
    QScrollBar* pBar = m_pDirScrollArea->horizontalScrollBar();
    if (!pBar->isVisible())
        return;
    int v = pBar->value() - 70;
    // One step is 70 pixels, the width of an effect tile. From 50 the step would lead to -20, so
    // the bar goes to 0 and the movement is ended.
    if (v <= 0) {
        v = 0;
        m_pDirScrollArea->onCloseMove();
    }
    pBar->setValue(v);
}

void CMainWindow::onMoveToRight()
{
    QScrollBar* pBar = m_pDirScrollArea->horizontalScrollBar();
    if (!pBar->isVisible())
        return;
    int v = pBar->value() + 70;
    // The mirror of the step to the left: with a maximum of 300, a step from 250 would reach 320,
    // so it stops at 300 and the movement ends.
    if (pBar->maximum() <= v) {
        m_pDirScrollArea->onCloseMove();
        v = pBar->maximum();
    }
    pBar->setValue(v);
}

void CMainWindow::setScrollBarValue(int iValue)
{
    // The selective-colour page has a scroll position of its own, so moving the strip there does
    // not overwrite the one kept for the other pages.
    if (m_pAdjustmentWidget->currentIndex() == CAdjustmentWidget::PageSelectiveColour)
        m_iBlotraScrollValue = iValue;
    else
        m_iScrollValue = iValue;
}

// ---------------------------------------------------------------------------------------
// Folders, lists, navigation, selection and the share link

void CMainWindow::onOpenDir()
{
    if (refuseWhileProcessing())
        return;
    if (m_bRenderModified)
        askToSave(nullptr, SaveFlow::PendingOpenFolder);
    else
        openDirectory(QString());
    m_tool.pOpenDir->setIcon(imageIcon("ToolBar/opendir.png"));
}

void CMainWindow::openDirectory(const QString& sDir)
{
    QString sFolder = sDir;
    if (sFolder.isEmpty())
        sFolder = QFileDialog::getExistingDirectory(this, tr("Open Folder"),
                                                    SessionSettings::storedFolder(QStringLiteral("lastopendir")),
                                                    QFileDialog::ShowDirsOnly);
    // A cancelled dialog leaves everything as it is; the strip is cleared after this point.
    if (sFolder.isEmpty())
        return;
    SessionSettings::store(QStringLiteral("lastopendir"), sFolder);
    SessionSettings::store(QStringLiteral("recentlyfileflag"), true);
    clearImageStrip();
    m_pRenderWidget->resetEffects();
    m_saveFlow.dropPendingAction();
    advanceCmdIdBase();
    m_sPendingFolder = sFolder;
    m_saveFlow.setSavedOnce(false);
    m_iRotation = 0;
    // No pending picture: the answer imports nothing and the folder is not read, so the
    // strip stays empty.
    g_kelmClient->reset(-1, QString(), 0);
}

void CMainWindow::onAddFiles()
{
    if (refuseWhileProcessing())
        return;
    m_pIconTimer->stop();
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Add Files"), SessionSettings::lastOpenFolder(),
                                                            tr(FileFormats::kOpenFilter));
    m_pIconTimer->start();
    // A cancelled dialog gives an empty list, which addPictures ignores. The flag makes it
    // remember the folder, as opening a single file does.
    addPictures(files, true);
}

void CMainWindow::onFresh()
{
    if (refuseWhileProcessing())
        return;
    if (m_bRenderModified) {
        askToSave(nullptr, SaveFlow::PendingRefresh);
        return;
    }
    setWindowModified(false);
    m_saveFlow.dropPendingAction();
    refresh();
}

void CMainWindow::refresh()
{
    if (m_bListFromDrop) {
        m_loadList = m_dropList;
        loadImageList();
    } else {
        reloadLastImages();
    }
}

void CMainWindow::reloadLastImages()
{
    clearSelection();
    QStringList last;
    {
        // The inner block closes the settings before the rest goes on, which may store values
        // through an object of its own.
        const std::unique_ptr<QSettings> settings = openSettings();
        settings->beginGroup(QLatin1String(SessionSettings::kGroup));
        const QVariant value = settings->value(QStringLiteral("lastloadimages"));
        // A list of paths, or a single one (as an INI file keeps a list of one).
        if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QString)
            last = value.toStringList();
    }
    // Nothing remembered means nothing to load, so the window goes to its no-picture state instead
    // of sending a reset.
    if (last.isEmpty()) {
        resetNoImageState();
        m_pRenderWidget->setHasFiles(false);
        return;
    }
    m_loadList = last;
    clearImageStrip();
    advanceCmdIdBase();
    m_saveFlow.setSavedOnce(false);
    // No pending picture: the answer loads nothing, so the strip stays empty.
    g_kelmClient->reset(-1, QString(), 0);
}

void CMainWindow::onNextImage()
{
    stepPicture(SaveFlow::PendingNextImage);
}

void CMainWindow::onPreviousImage()
{
    stepPicture(SaveFlow::PendingPreviousImage);
}

// The direct way and the way through the save question end in the same runPendingAction, so a step
// does the same thing whether or not the user was asked.
void CMainWindow::stepPicture(int iAction)
{
    if (refuseWhileProcessing())
        return;
    // Another picture replaces the painted one: unsaved edits are asked about first, as
    // for a tile press.
    if (m_bRenderModified || m_bImageModified)
        askToSave(nullptr, iAction);
    else
        runPendingAction(nullptr, iAction);
}

void CMainWindow::nextImage()
{
    goToPicture(m_strip.nextStep(m_pDirScrollArea->horizontalScrollBar()->value(), m_pDirScrollArea->height()));
}

void CMainWindow::previousImage()
{
    goToPicture(m_strip.previousStep(m_pDirScrollArea->horizontalScrollBar()->value(), m_pDirScrollArea->height()));
}

void CMainWindow::goToPicture(const PictureStrip::SStep& step)
{
    // Only a picture tile is stepped to: past the last one lies the row's stretch, before
    // the first an effect tile, and neither names a picture.
    if (!step.pTarget)
        return;
    m_saveFlow.dropPendingAction();
    // The old selection goes before makeCurrent marks the target below; done the other way round
    // it would clear the new mark.
    clearSelection();
    m_iNavState = step.iNavState;
    // A negative value means the bar may stay where it is, because the target needs no scrolling.
    if (step.iScrollValue >= 0)
        m_pDirScrollArea->horizontalScrollBar()->setValue(step.iScrollValue);
    m_sImagePath = step.pTarget->property("src_path").toString();
    startImport();
    setRenderImage(-1, step.pTarget->image());
    m_strip.makeCurrent(step.pTarget);
    m_saveFlow.setSavedOnce(false);
}

void CMainWindow::activateAndOpen(const QString& sPath)
{
    if (m_bNoActivate)
        return;
    // The path is remembered even when the window is busy and does not open it now.
    m_sActivatePath = sPath;
    if (sPath.isEmpty() || refuseWhileProcessing())
        return;
    // Minimised and maximised again: the window comes to the front.
    showMinimized();
    showMaximized();
    clearImageStrip();
    advanceCmdIdBase();
    // As in openImagePath, the path has to be set before the reset, whose answer starts the
    // import.
    m_sPendingPath = sPath;
    m_saveFlow.setSavedOnce(false);
    g_kelmClient->reset(-1, QString(), 0);
}

void CMainWindow::onCtrlSelectImages()
{
    // Selecting or deselecting a tile can change which neighbours may be stepped to, so the
    // present state goes in and the new one comes back.
    if (auto* pTile = qobject_cast<ActionLabel*>(sender()))
        m_iNavState = m_strip.toggleSelected(pTile, m_iNavState);
}

void CMainWindow::onShiftSelectImages()
{
    if (auto* pTile = qobject_cast<ActionLabel*>(sender()))
        m_strip.selectRange(pTile);
}

void CMainWindow::onDragImagesOfAlignment()
{
    auto* pTile = qobject_cast<ActionLabel*>(sender());
    if (!pTile)
        return;
    // Dragging a selected tile takes the whole selection along, together with the scroll position
    // and the size of the render view. A tile outside the selection is dragged alone, with a count
    // of 1.
    if (m_selection.contains(pTile)) {
        pTile->setScrollOffset(m_pDirScrollArea->horizontalScrollBar()->value());
        pTile->setDragInfo(m_selection, int(m_selection.size()), m_pRenderWidget->width(), m_pRenderWidget->height());
    } else {
        pTile->setDragInfo({}, 1, 0, 0);
    }
}

void CMainWindow::onWheelChange()
{
    // The wheel sets a flag, and this timer slot looks at it and clears it. Many wheel steps
    // within one interval thus reorder the thumbnail queue once.
    if (!m_pDirScrollArea->wheelFlag())
        return;
    m_pDirScrollArea->setWheelFlag(false);
    onScroolBarChange();
}

void CMainWindow::onScroolBarChange()
{
    const int v = m_pDirScrollArea->horizontalScrollBar()->value();
    // Without this check an unchanged position would still move the id base on and make the
    // running thumbnail answers useless.
    if (v == m_iLastScrollValue)
        return;
    m_iLastScrollValue = v;
    const ActionLabel* pTile = m_strip.pictureTileAtScroll(v);
    if (!pTile)
        return;
    // The thumbnails in view come first; answers to earlier requests fall outside the new range.
    m_strip.rotateIconQueueTo(pTile->property("src_path").toString());
    advanceCmdIdBase();
}

void CMainWindow::onWeb()
{
    // The relative name is looked up in the current working directory. Without the file, or
    // without an account set in it, nothing happens.
    QFile file(QStringLiteral("share.xml"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const ShareLink::SAccount account = ShareLink::parseAccount(file.readAll());
    if (!account.bSet)
        return;
    // The address holds the access token: it goes to the browser and nowhere else.
    const QUrl url = ShareLink::loginUrl(ShareLink::serviceAddress(), account.sToken, account.sUserId);
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

// ---------------------------------------------------------------------------------------
// The render view's answers (its render mode has no caller yet)

void CMainWindow::onKelmClientUpdateWorkingImg(int iCmdId, int iSrcWidth, int iSrcHeight, int iOrgWidth,
                                               int iOrgHeight, int iErr, const QString& sErr, bool bTif16,
                                               const QVector<QString>& exif, bool bLoad)
{
    Q_UNUSED(iCmdId);
    Q_UNUSED(iSrcWidth);
    Q_UNUSED(iSrcHeight);
    Q_UNUSED(iOrgWidth);
    Q_UNUSED(iOrgHeight);
    // Just an answer that belongs to a load brings new details; the first seven entries are kept.
    // Other answers leave the stored ones as they are.
    if (bLoad)
        m_workingInfo = exif.mid(0, 7);
    // The slider is set for the new picture without zooming the view.
    disconnect(m_pZoomSlider, &QSlider::valueChanged, this, &CMainWindow::onSetZoomValue);
    m_bTif16 = bTif16;
    // Kept for onKelmClientUpdateResultImg, which shows no result while this code is negative.
    m_iWorkingErr = iErr;
    m_sWorkingErr = sErr;
    if (iErr >= 0) {
        m_iRotation = 0;
    } else {
        m_workingInfo = QVector<QString>(7);
        m_pAdjustmentWidget->updateWorkingInfo(m_workingInfo, QString(), QString(), false);
        showMessage(tr("Image cannot be loaded"), CInformationDlg::DialogFailure);
        m_bRenderModified = false;
        m_bBusy = false;
        m_pRenderWidget->setImage(QImage(), true);
        resetNoImageState();
        // Comes after resetNoImageState, so the neighbours of a broken picture can still be
        // reached. With NavNextOnly "previous" is off and "next" on; with NavNeither both are off.
        setNavigationIcons(m_iNavState != PictureStrip::NavNextOnly && m_iNavState != PictureStrip::NavNeither,
                           m_iNavState != PictureStrip::NavPreviousOnly && m_iNavState != PictureStrip::NavNeither);
    }
    // Both outcomes above must reach this line. A return placed before it would leave the slider
    // without effect.
    connect(m_pZoomSlider, &QSlider::valueChanged, this, &CMainWindow::onSetZoomValue);
}

void CMainWindow::onKelmClientUpdateResultImg(int iCmdId, const QImage& img)
{
    if (m_iWorkingErr < 0)
        return;
    const auto showRender = [this, &img] {
        m_pRenderWidget->setImage(img, true);
        // The source beside the render, at the render's size and turned back as it is shown.
        QImage source = g_kelmClient->getSourceImage();
        // With m_iRotation at 90 the source is turned by 360 - 90 = 270. QTransform turns
        // clockwise for positive angles, so this is a quarter counter-clockwise on screen. A null
        // source or render skips the step.
        if (!source.isNull() && !img.isNull())
            source = source.scaled(img.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         .transformed(QTransform().rotate(360 - m_iRotation));
        m_pCompareWidget->setCompareImages(source, img);
    };
    const auto finishRender = [this, &showRender] {
        showRender();
        enableControls(m_iNavState);
        m_bBusy = false;
    };
    // The command number tells how far the answer goes: 1 just refreshes the picture, 3 and 6 also
    // end the busy state, and 2 and 20 mark the render as edited and bring the undo and redo
    // actions up.
    switch (iCmdId) {
    case 1:
        showRender();
        break;
    case 3:
    case 6:
        finishRender();
        break;
    case 2:
    case 20:
        m_bRenderModified = true;
        m_tool.pUndo->setVisible(true);
        m_tool.pRedo->setVisible(true);
        enableControls(PictureStrip::NavBoth);
        m_pAdjustmentWidget->setCurrentIndex(2);
        if (ActionLabel* pAnchor = m_strip.anchorTile()) {
            g_pCurrentTile = pAnchor;
            m_strip.lastClickedTile() = pAnchor;
        }
        m_strip.selectTileList();
        break;
    case -1:
        // The path is cleared when an import fails; an answer that still comes for that picture is
        // not shown.
        if (m_sImagePath.isEmpty())
            break;
        m_pAdjustmentWidget->reset();
        setImageTypeFromSuffix(m_sImagePath);
        finishRender();
        break;
    default: // 0 and 9 among them
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Saving

bool CMainWindow::onsaveFileAs()
{
    // Disabled while the path is being asked for. The cancelled dialog enables it again here, and
    // a started save gets it back through enableControls.
    saveBtn->setEnabled(false);
    SavePathDialog dialog(this, m_pIconTimer);
    m_sSavePath = dialog.ask(tr(FileFormats::kSaveAsFilter));
    m_bTif16 = dialog.isTif16();
    if (m_sSavePath.isEmpty()) {
        saveBtn->setEnabled(true);
        return false;
    }
    m_pRenderWidget->stopColorPicker();
    SessionSettings::store(QStringLiteral("LastSavePath"), QFileInfo(m_sSavePath).path());

    const bool bSelectiveColour = m_pAdjustmentWidget->currentIndex() == CAdjustmentWidget::PageSelectiveColour;
    disableControls(0);
    // Noted before the request, because answerSave ignores answers while no save is running, and
    // an answer may come from inside the request.
    m_saveFlow.saveStarted();
    if (bSelectiveColour)
        requestSelectiveColourSave();
    else
        requestFastAdjustSave();
    // A request the client could not start a job for is answered here, as a failure, so
    // that the window does not wait for an answer that never comes.
    if (m_saveFlow.isSaving() && !Kelm::CKelmClient::isSaving()) {
        finishSave(false, bSelectiveColour);
        return false;
    }
    return true;
}

void CMainWindow::requestSelectiveColourSave()
{
    m_pColorBlotraViewWidget->startSaveWaitIcon();
    // The mask is taken from the layer this flag names, and the flag goes to the client with it,
    // so the two must come from the same moment.
    const bool bColorOnTop = m_pColorBlotraViewWidget->isColorOnTop();
    const QImage mask =
        bColorOnTop ? m_pColorBlotraViewWidget->getColorOnTopLayer() : m_pColorBlotraViewWidget->getGrayLayer();
    SSaveParams colorParams;
    SSaveParams grayParams;
    m_pColorBlotraPanel->getAdjustParams(colorParams.data(), grayParams.data());
    // Both layers get the same rotation, effect and frame; with different values they would no
    // longer fit on each other. The loop runs over pointers because it has to change the
    // originals, not copies.
    for (SSaveParams* pParams : {&colorParams, &grayParams}) {
        (*pParams)[PID_ROTATE] = m_pColorBlotraViewWidget->getRotation();
        (*pParams)[PID_EFFECT] = m_iEffectId;
        (*pParams)[PID_FRAME] = m_iFrameId;
    }
    g_kelmClient->saveApetureImage(mask, colorParams.data(), grayParams.data(), m_sImagePath, m_sSavePath, bColorOnTop,
                                   -1);
}

void CMainWindow::requestFastAdjustSave()
{
    m_pBasicViewWidget->startSaveWaiting();
    SSaveParams params;
    m_pBasicViewWidget->getSaveParams(params.data());
    // Written after getSaveParams, so the window's effect, frame and angle replace whatever the
    // view put in those places.
    params[PID_EFFECT] = m_iEffectId;
    params[PID_FRAME] = m_iFrameId;
    params[PID_ROTATE] = m_pBasicViewWidget->rotation();
    // The client gets the source path, the parameters and the size of the shown picture, but not
    // the shown pixels.
    const QSize shown = m_pBasicViewWidget->image().size();
    g_kelmClient->saveShiftImage(m_sImagePath, m_sSavePath, params.data(), shown.width(), shown.height(), -1);
}

void CMainWindow::onSaveApetureImageOK(int iCmdId, int iCode, const QString& sMsg)
{
    Q_UNUSED(iCmdId);
    answerSave(iCode, sMsg, true);
}

void CMainWindow::onSaveShiftImageOK(int iCmdId, int iCode, const QString& sMsg)
{
    Q_UNUSED(iCmdId);
    answerSave(iCode, sMsg, false);
}

void CMainWindow::answerSave(int iCode, const QString& sMsg, bool bSelectiveColour)
{
    // An answer that comes after the save was already ended, for instance as a failure in
    // onsaveFileAs, is dropped.
    if (!m_saveFlow.isSaving())
        return;
    if (iCode < 0)
        qCWarning(lcMainWindow, "The picture was not saved (%d): %s", iCode, qUtf8Printable(sMsg));
    // Negative codes mean failure; 0 and above count as saved.
    finishSave(iCode >= 0, bSelectiveColour);
}

void CMainWindow::finishSave(bool bOK, bool bSelectiveColour)
{
    // Closes the save in the flow first and learns whether an action has been waiting for it. From
    // here on refuseWhileProcessing no longer sees a running save.
    const bool bRunPending = m_saveFlow.saveFinished(bOK);
    // A failed save leaves the changes marked as unsaved, so the user is asked again before they
    // can be lost.
    if (bOK)
        setImageModified(false);
    if (bSelectiveColour)
        m_pColorBlotraViewWidget->stopSaveWaitIcon();
    else
        m_pBasicViewWidget->stopSaveWaiting();
    enableControls(m_iNavState);
    setEnabled(true);
    setWindowModified(m_bImageModified);
    if (!bOK) {
        showMessage(tr("Failed to save the image"), CInformationDlg::DialogFailure);
        return;
    }
    showMessage(tr("Image is saved successfully!"), CInformationDlg::DialogSuccess);
    // Runs last, because the action may open another picture or close the window. After a failure
    // the method has returned above and the action does not run.
    if (bRunPending)
        runPendingAction(m_saveFlow.pendingSender(), m_saveFlow.pendingAction());
}

// ---------------------------------------------------------------------------------------
// The save question, pending actions and closing

void CMainWindow::askToSave(QObject* pSender, int iAction)
{
    // The flow takes note of the action and its sender, and can decline, in which case no question
    // is shown.
    if (!m_saveFlow.ask(iAction, pSender))
        return;
    m_pIsSaveDlg->label->setText(
        iAction == SaveFlow::PendingSelectiveColourPage
            ? tr("One image is currently being edited, do you want to save the image and create another one")
            : tr("Do you want to save the image?"));
    // Yes and No run inside this call (the save dialog and the pending action with them).
    if (m_pIsSaveDlg->exec() == 0) {
        m_saveFlow.cancelled();
        return;
    }
    m_pRenderWidget->setImage(QImage(), true);
    if (iAction == SaveFlow::PendingSelectiveColourPage) {
        disableUndoRedo();
        m_bRenderModified = false;
        m_bBusy = false;
        clearSelection();
        resetNoImageState();
    }
}

void CMainWindow::onIsSaveYes()
{
    m_pIsSaveDlg->accept();
    // Noted before the request, so that an answer that comes at once finds it.
    m_saveFlow.answeredYes();
    // No save has started when the path dialog was cancelled or the request failed. The "Yes" is
    // taken back so that no action goes on waiting for an answer.
    if (!onsaveFileAs()) {
        m_saveFlow.saveNotStarted();
        setEnabled(true);
    }
}

void CMainWindow::onIsSaveNo()
{
    m_pRenderWidget->setImage(QImage(), true);
    // The question is put away before the action runs, which may open a file dialog of its own.
    m_pIsSaveDlg->accept();
    m_saveFlow.answeredNo();
    m_bRenderModified = false;
    if (m_pAdjustmentWidget->currentIndex() != CAdjustmentWidget::PageSplice)
        runPendingAction(m_saveFlow.pendingSender(), m_saveFlow.pendingAction());
}

// Carries out what was put off by the save question. It is reached after "No", after a successful
// save, and directly from stepPicture when there was nothing to ask.
void CMainWindow::runPendingAction(QObject* pSender, int iAction)
{
    switch (iAction) {
    case SaveFlow::PendingChangeImage:
        changeImage(pSender);
        break;
    case SaveFlow::PendingOpenFile:
        openFile();
        break;
    case SaveFlow::PendingLoadImageList:
        loadImageList();
        break;
    case SaveFlow::PendingSelectiveColourPage:
        m_pAdjustmentWidget->setCurrentIndex(CAdjustmentWidget::PageSelectiveColour);
        break;
    case SaveFlow::PendingReloadCanvas:
        // Tells confirmCanvasReload, which is still waiting for askToSave to return, that the
        // reload has been done.
        m_bCanvasReloaded = true;
        m_pAdjustmentWidget->reloadSelectiveColourPage();
        break;
    case SaveFlow::PendingRefresh:
        refresh();
        break;
    case SaveFlow::PendingOpenFolder:
        openDirectory(QString());
        break;
    case SaveFlow::PendingNextImage:
        nextImage();
        break;
    case SaveFlow::PendingPreviousImage:
        previousImage();
        break;
    case SaveFlow::PendingNothing: // the splice page's operation comes with that page
    case SaveFlow::PendingSplice:
        break;
    // After a save the close() below starts a new closeEvent, which finds the changes saved and
    // does not ask again. A new action needs its own case above, or it would end up here and close
    // the window.
    default: // PendingClose and any other number
        m_bRenderModified = false;
        writeSettings();
        close();
        break;
    }
}

void CMainWindow::closeEvent(QCloseEvent* pEvent)
{
    // Neither an import in progress nor a running save is interrupted by a close; the user gets a
    // message and the window stays.
    if (refuseWhileProcessing()) {
        pEvent->ignore();
        return;
    }
    // Remembered for the switch below, since the question may change the modified state in
    // between.
    const bool bAsked = m_bImageModified;
    if (bAsked) {
        askToSave(nullptr, SaveFlow::PendingClose);
        // Only "No" closes now; "Yes" has started a save whose answer closes, and Cancel
        // keeps the window.
        if (!m_saveFlow.closeConfirmed()) {
            if (!m_pIconTimer->isActive())
                m_pIconTimer->start();
            pEvent->ignore();
            return;
        }
    }
    // Stopped before the jobs are looked at, so that no new thumbnail request starts while the
    // window is closing.
    m_pIconTimer->stop();
    switch (m_saveFlow.closeWhileRunning(Kelm::CKelmClient::isIconLoading(), Kelm::CKelmClient::isImporting())) {
    case SaveFlow::WaitForIcons:
        if (bAsked)
            m_bRenderModified = false;
        // Its thumbnail is not wanted any more: the job stops early and its answer closes.
        Kelm::CKelmClient::cancelIconImport();
        pEvent->ignore();
        return;
    // The close is put off, not dropped: the import's answer reaches closeIfWaitingForImport,
    // which calls close() again.
    case SaveFlow::WaitForImport:
        Kelm::CKelmClient::cancelImport();
        pEvent->ignore();
        return;
    case SaveFlow::CloseNow:
        // The settings are written when the window really closes, while its geometry and layout
        // can still be read.
        writeSettings();
        pEvent->accept();
        return;
    }
}

void CMainWindow::closeIfWaitingForImport()
{
    if (m_saveFlow.importAnswered())
        close();
}

void CMainWindow::onLoadFullImageOK(int iCmdId, bool bNeedSave)
{
    Q_UNUSED(iCmdId);
    Q_UNUSED(bNeedSave);
    // When a close has been waiting for this load, the loaded picture is of no more use and the
    // close goes on at once.
    if (m_saveFlow.closeAfterImport()) {
        closeIfWaitingForImport();
        return;
    }
    m_bFullImageLoaded = true;
}

// ---------------------------------------------------------------------------------------
// The effect strip and the effect choice

void CMainWindow::fillEffectStrip(int iCategory)
{
    // The old tiles are removed first; fill() then makes those of the category and hands each one
    // over to be connected.
    clearImageStrip();
    m_effects.fill(iCategory, this, [this](CEffectThumnail* pTile, int) { connectEffectTile(pTile); });
}

void CMainWindow::connectEffectTile(CEffectThumnail* pTile)
{
    connect(pTile, &CEffectThumnail::pressClicked, this, &CMainWindow::onDoEffect);
}

void CMainWindow::checkCategoryButton(int iCategory)
{
    // Exclusive buttons cannot all be unchecked; category 0 has none of its own.
    m_pCategoryGroup->setExclusive(false);
    // A category that has no button leaves them all unchecked, which is why exclusiveness is
    // lifted around the loop.
    for (QAbstractButton* pButton : m_pCategoryGroup->buttons())
        pButton->setChecked(m_pCategoryGroup->id(pButton) == iCategory);
    m_pCategoryGroup->setExclusive(true);
}

void CMainWindow::onSwitchEffect(int iCategory)
{
    // The category bar stays hidden; the strip shows the tiles.
    showStripIfHidden();
    checkCategoryButton(iCategory);
    // A number outside the catalogue leaves the strip's tiles alone, though the panel below is
    // still told of it.
    if (iCategory >= EffectCatalogue::CategoryAll && iCategory < EffectCatalogue::kCategoryCount)
        fillEffectStrip(iCategory);
    m_pAdjustmentWidget->setFxType(isFastAdjustPage(), iCategory);
}

void CMainWindow::onDoEffect()
{
    // press() takes over the choice and says whether there is something to apply. Without that,
    // the picture is neither rendered again nor marked as modified.
    if (!m_effects.press(qobject_cast<CEffectThumnail*>(sender())))
        return;
    applyLook();
    setImageModified(true);
}

void CMainWindow::resetEffect()
{
    // Nothing chosen, and the shift pipeline already renders no look: nothing to take off.
    if (!m_effects.reset() && !(isFastAdjustPage() && !m_effects.shiftPipelineInStep()))
        return;
    applyLook();
}

void CMainWindow::applyLook()
{
    // The fast-adjust page sends the look as one value to the shift pipeline, while the canvas
    // takes the effect and frame ids separately.
    if (isFastAdjustPage()) {
        m_pBasicViewWidget->startWaiting();
        // Not skippable: a busy pipeline queues the choice.
        Kelm::CKelmClient::setShiftPipeline(PID_EFFECT, m_effects.look(), 11, false);
        // Noted as sent, so that bringShiftPipelineIntoStep finds nothing to do until the choice
        // changes or the pipeline is made anew.
        m_effects.shiftPipelineSent();
    } else {
        m_pColorBlotraViewWidget->applyEffect(m_iEffectId, m_iFrameId);
    }
}

void CMainWindow::bringShiftPipelineIntoStep()
{
    // While busy, or without a picture, there is nothing to send to; the import's answer calls
    // bringPipelinesIntoStep and catches up. A pipeline already in step is left alone, which
    // spares a needless render.
    if (m_bBusy || m_sImagePath.isEmpty() || m_effects.shiftPipelineInStep())
        return;
    m_pBasicViewWidget->startWaiting();
    Kelm::CKelmClient::setShiftPipeline(PID_EFFECT, m_effects.look(), 11, false);
    m_effects.shiftPipelineSent();
}

void CMainWindow::bringPipelinesIntoStep()
{
    // The canvas has just made its layer pipelines anew, at their defaults; a tile press
    // keeps the panel's sliders and the effect choice, so both go to the new pipelines.
    m_pColorBlotraPanel->sendAdjustments();
    if (m_effects.hasChoice() && !isFastAdjustPage())
        m_pColorBlotraViewWidget->applyEffect(m_iEffectId, m_iFrameId);
    // The client gives the new shift pipeline no look once this answer returns; the choice
    // follows it.
    m_effects.shiftPipelineRestarted();
    // The zero timer fires once the event loop runs again, after the client's handler has
    // returned. Sent directly, the look would be lost to the reset that follows this answer.
    if (m_effects.hasChoice() && isFastAdjustPage())
        QTimer::singleShot(0, this, &CMainWindow::bringShiftPipelineIntoStep);
}

// Effect thumbnails rendered by the engine: no flow of the window fills their queue, so the
// tiles keep their stored pictures.

void CMainWindow::requestEffectIcon(int iEffectId)
{
    const int i = int(m_effects.ids(EffectCatalogue::CategoryAll).indexOf(iEffectId));
    // The id carries the effect's place in the full list: with a base of 200, the effect at index
    // 5 gets id 205. The answer subtracts the base and finds index 5 again, so the list's order
    // must not change in between.
    if (i >= 0)
        g_kelmClient->loadEffectIcon(iEffectId, 0, 0, m_iCmdIdBase + i);
}

void CMainWindow::effctTimerLoop()
{
    // One job at a time, as for the picture thumbnails. The timer stops itself after taking the
    // last entry.
    if (Kelm::CKelmClient::isEffectIconLoading() || m_effectIconQueue.isEmpty())
        return;
    requestEffectIcon(m_effectIconQueue.takeFirst());
    if (m_effectIconQueue.isEmpty())
        m_pEffectTimer->stop();
}

void CMainWindow::onKelmClientUpdateEffectIcon(int iCmdId, const QImage& img, int iErr, int iSrcWidth, int iSrcHeight)
{
    Q_UNUSED(iSrcWidth);
    Q_UNUSED(iSrcHeight);
    // Answers from before the base was last moved on belong to older requests and are dropped.
    if (!isCurrentEffectIconId(iCmdId))
        return;
    // The id tells the effect (its place in the list of all effects); the tile showing that
    // effect gets the picture, wherever it sits in the row.
    const QVector<int>& all = m_effects.ids(EffectCatalogue::CategoryAll);
    const int i = iCmdId - m_iCmdIdBase;
    // The subtraction can still give a place past the end of the list, which must not be used as
    // an index.
    if (i >= all.size())
        return;
    if (CEffectThumnail* pTile = m_effects.effectTile(all.at(i)))
        pTile->setImage(iErr >= 0 ? img.copy() : QImage());
}

// ---------------------------------------------------------------------------------------
// The status tool bar: zoom, rotation and comparison

bool CMainWindow::isFastAdjustPage() const
{
    return m_pAdjustmentWidget->currentIndex() == CAdjustmentWidget::PageFastAdjust;
}

ActiveView CMainWindow::activeView() const
{
    // Made from the current page at each call. A stored one would go on addressing the old view
    // after a page switch.
    return ActiveView(m_pBasicViewWidget, m_pColorBlotraViewWidget, isFastAdjustPage());
}

void CMainWindow::onSetZoomValue(int iValue)
{
    const ActiveView view = activeView();
    // The slider holds whole per cents, 150 standing for a scale of 1.5. While a fit is being
    // made, its rounded value is passed over and the view works out the exact fit itself.
    if (m_bZoomFitting)
        view.zoomToFit();
    else
        view.setScale(iValue / 100.0);
}

void CMainWindow::onZoomFit()
{
    // Makes onSetZoomValue call zoomToFit instead of using the number. A fit of 0.337 puts 33 on
    // the slider, and taking 0.33 from it would leave the picture a little too small.
    m_bZoomFitting = true;
    const int v = int(activeView().fitScale() * 100);
    // The view has shown its fit on the slider already: refit it all the same.
    if (v == m_pZoomSlider->value())
        onSetZoomValue(v);
    else
        m_pZoomSlider->setValue(v);
    m_bZoomFitting = false;
}

// QSlider emits valueChanged just when the value really changes, so a slider that already shows
// 100 has its slot called directly.
void CMainWindow::onZoomOriginal()
{
    // A zoom that only rounds to 100 is brought to 1:1 as well.
    if (m_pZoomSlider->value() == 100)
        onSetZoomValue(100);
    else
        m_pZoomSlider->setValue(100);
    activeView().centreForOriginalSize();
}

void CMainWindow::onMinSize()
{
    // A step from 50 goes to 49 and the signal applies 0.49. At the lower end the slider keeps its
    // value and sends no signal, so the zoom is applied directly.
    const int iBefore = m_pZoomSlider->value();
    m_pZoomSlider->setValue(iBefore - 1);
    if (m_pZoomSlider->value() == iBefore)
        onSetZoomValue(iBefore);
}

void CMainWindow::onMaxSize()
{
    // The same as onMinSize in the other direction; at the upper end the present value is applied
    // again.
    const int iBefore = m_pZoomSlider->value();
    m_pZoomSlider->setValue(iBefore + 1);
    if (m_pZoomSlider->value() == iBefore)
        onSetZoomValue(iBefore);
}

void CMainWindow::onRotateClockwise()
{
    turnPicture(-90);
}

void CMainWindow::onRotateCounterClockwise()
{
    turnPicture(90);
}

void CMainWindow::turnPicture(int iDegrees)
{
    // Each view keeps its own angle: the new one comes from the view that turns.
    m_iRotation = activeView().turn(iDegrees);
    // A turn counts as an unsaved change, because the angle goes into the saved file through
    // PID_ROTATE.
    setImageModified(true);
}

void CMainWindow::onComparewithSrc(bool bOn)
{
    const ActiveView view = activeView();
    if (!bOn) {
        m_pCompareWidget->hide();
        // The view that was hidden comes back, provided the page is still the same as when the
        // comparison began; view is made anew from the current page.
        view.widget()->show();
        m_compare.end();
        return;
    }
    if (m_compare.isOn())
        return;
    // A source the client cannot give as a plain picture leaves the before half empty.
    const QSize size = view.viewSize();
    const QImage before = CompareMode::fitIntoHalf(g_kelmClient->getSourceImage(), view.angle(), size);
    // The source comes from the client and is given the view's angle. The view's own picture is
    // passed with angle 0, as no further turn is wanted for it.
    const QImage after = CompareMode::fitIntoHalf(view.picture(), 0, size);
    qCDebug(lcMainWindow, "compare %dx%d with %dx%d", before.width(), before.height(), after.width(), after.height());
    // Hidden after its size and picture have been read, since both halves are fitted to the size
    // the view had on screen.
    view.widget()->hide();
    m_pCompareWidget->show();
    m_pCompareWidget->setCompareImages(before, after);
    // These controls are handed over for as long as the comparison lasts, until end(). The compare
    // action is not among them, because it is the way back.
    m_compare.begin({openfileBtn, saveBtn, m_pZoomSlider, m_pDirScrollArea, m_pFastAdjustWidget, m_pColorBlotraPanel,
                     m_pAdjustmentWidget},
                    {m_tool.pFit, m_tool.pOneToOne, m_tool.pRotateClockwise, m_tool.pRotateCounterClockwise,
                     m_tool.pZoomIn, m_tool.pZoomOut, m_menu.pOpenFile, m_menu.pExport, m_menu.pRotateClockwise,
                     m_menu.pRotateCounterClockwise, m_menu.pFit, m_menu.pOriginalSize, m_menu.pMinimize,
                     m_menu.pZoom});
}

// Actions that no widget carries.

void CMainWindow::onUndo()
{
    // An undo makes a redo possible. The state is set before undo() is called, so whatever the
    // canvas reports from inside that call has the last word.
    if (!m_tool.pRedo->isEnabled()) {
        m_tool.pRedo->setEnabled(true);
        m_bRedoEnabled = true;
    }
    m_pColorBlotraViewWidget->undo();
}

void CMainWindow::onRedo()
{
    // The counterpart of onUndo: a redone step can be undone, so undo is made available first.
    if (!m_tool.pUndo->isEnabled()) {
        m_tool.pUndo->setEnabled(true);
        m_bUndoEnabled = true;
    }
    m_pColorBlotraViewWidget->redo();
}

void CMainWindow::onShowZoom()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void CMainWindow::onShowMinimize()
{
    showMinimized();
}

void CMainWindow::onHideBottomWidget()
{
    // A hidden strip gives true and is shown, a visible one gives false and is hidden, so the
    // action works as a toggle.
    showBottomWidget(m_pDirScrollArea->isHidden());
}

void CMainWindow::onAboutZentari()
{
    CAboutApplicationDlg about;
    about.exec();
}

// ---------------------------------------------------------------------------------------
// Not wired to behaviour yet: the render view's modes and the plain Save come with their
// own work; their actions are connected here already. There is no home page address and no
// user manual to open.

void CMainWindow::onSwitch() {}
void CMainWindow::onHomePage() {}
void CMainWindow::onOpenUserManual() {}
void CMainWindow::onResetAll() {}
void CMainWindow::onShare() {}
// The plain Save and its answer belong to the full-parameter save, which has no job yet;
// no widget carries the Save action.
void CMainWindow::onsaveFile() {}
void CMainWindow::onKelmClientSaveFile(int iCmdId, bool bOK) { Q_UNUSED(iCmdId); Q_UNUSED(bOK); }
