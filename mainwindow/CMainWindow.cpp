#include "mainwindow/CMainWindow.h"

#include "common/AppGlobals.h"
#include "engine_client/CKelmClient.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/CBase.h"
#include "kelm/CConsole.h"
#include "mainwindow/ActionLabel.h"
#include "mainwindow/CEffectThumnail.h"
#include "mainwindow/CInformationDlg.h"
#include "mainwindow/CIsSave.h"
#include "mainwindow/CScrollArea.h"
#include "mainwindow/SessionSettings.h"
#include "selective_colour/CColorBlotra.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CAdjustmentWidget.h"
#include "views/CBasicWidget.h"
#include "views/CCompareSrcWidget.h"
#include "views/CFastAdjustWidget.h"
#include "views/CRenderViewWidget.h"
#include "views/ImageFormats.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

ActionLabel* g_pCurrentTile = nullptr;

namespace {

const char* const kOpenFilter =
    "Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf *.sr2 *.pef "
    "*.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc *.hdr *.exr *.fff);; JPEG files (*.jpg *.jpeg *.jpe);; Windows "
    "Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format (*.tif *.tiff);; Portable Network "
    "Graphics files (*.png);; Canon RAWs (*.crw, *.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; "
    "Pentax RAWs (*.pef);; Olympus RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital "
    "Negative (*.dng);; Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs (*.kdc);; Hasselblad RAWs (*.fff);; "
    "Imacon RAWs (*.fff);; HDR File (*.hdr *.exr)";

const char* const kImages = ":/res/umbrix/Images/";

// Pending action of the save question asked before the selective-colour page reloads the
// canvas (after the rows 0 to 10 of the save question's table).
constexpr int kActionReloadCanvas = 11;

QIcon imageIcon(const char* pRelative)
{
    return QIcon(QLatin1String(kImages) + QLatin1String(pRelative));
}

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

    {
        const std::unique_ptr<QSettings> settings = openSettings();
        settings->beginGroup(QLatin1String(SessionSettings::kGroup));
        m_iColorSpace = SessionSettings::readInt(*settings, QStringLiteral("colorspce"), 0, 0, 2);
        m_iIntent = SessionSettings::readInt(*settings, QStringLiteral("intent"), 0, 0, 3);
        m_iQuality = SessionSettings::readInt(*settings, QStringLiteral("quality"), 1, 0, 2);
    }

    setContextMenuPolicy(Qt::ActionsContextMenu);
    // "[*]" is where Qt shows the modified mark; the title itself is the product and version.
    setWindowTitle(tr("Tessaly") + tr(" v%1.%2.%3").arg(1).arg(0).arg(0) + QStringLiteral("[*]"));

    createViews();
    connectKelmClient();
    createActions();
    createStatusBar();
    initFormatLists();
    readSettings();
    createDialogs();
    resetNoImageState();

    m_pRenderWidget->setHasFiles(false);
    m_pDirScrollArea->hide();
    bottomWidget->hide();
    label_7->hide();
    label_8->hide();
    m_tool.pShowHideThumbnails->setIcon(imageIcon("ToolBar/ShowIcon.png"));

    m_maxSize = maximumSize();
    m_minSize = minimumSize();
    m_previewSize = QSize(2000, 900);

    if (isConsoleEnabled()) {
        m_pCmdTimer = new QTimer(this);
        m_pCmdTimer->setInterval(100);
        connect(m_pCmdTimer, &QTimer::timeout, this, &CMainWindow::cmdTimerLoop);
        m_pCmdTimer->start();
        m_commandThread.start(QThread::InheritPriority);
    }

    m_pIconTimer = new QTimer(this);
    m_pIconTimer->setInterval(100);
    connect(m_pIconTimer, &QTimer::timeout, this, &CMainWindow::iconTimerLoop);
    m_pIconTimer->start();
    m_pEffectTimer = new QTimer(this);
    m_pEffectTimer->setInterval(500);
    connect(m_pEffectTimer, &QTimer::timeout, this, &CMainWindow::effctTimerLoop);

    initEffectTables();

    m_pCategoryGroup = new QButtonGroup();
    m_pCategoryGroup->addButton(classicBtn, EffectCatalogue::CategoryClassic);
    m_pCategoryGroup->addButton(artBtn, EffectCatalogue::CategoryArt);
    m_pCategoryGroup->addButton(BWBtn, EffectCatalogue::CategoryBW);
    m_pCategoryGroup->addButton(LomoBtn, EffectCatalogue::CategoryLomo);
    m_pCategoryGroup->addButton(frameBtn, EffectCatalogue::CategoryFrames);
    switchEffectWidget->setEnabled(false);
    switchEffectWidget->hide();
    m_tool.pShowHideThumbnails->setEnabled(false);
}

CMainWindow::~CMainWindow()
{
    // The panel refers to the views, so it goes first.
    delete m_pAdjustmentWidget;
    m_pAdjustmentWidget = nullptr;
    m_pFastAdjustWidget = nullptr;
    m_pColorBlotraPanel = nullptr;
    delete m_pRenderWidget;
    m_pRenderWidget = nullptr;
    delete m_pColorBlotraViewWidget;
    m_pColorBlotraViewWidget = nullptr;
    delete m_pBasicViewWidget;
    m_pBasicViewWidget = nullptr;
    delete m_pShutdownDlg;
    m_pShutdownDlg = nullptr;
    delete m_pCategoryGroup;
    // The console reader may be waiting for a line: wake it and let it end.
    m_commandThread.stop();
    g_pCurrentTile = nullptr;
}

bool CMainWindow::isConsoleEnabled() const
{
    return getKelmBase() && getKelmBase()->getConfigValue(QStringLiteral("Kelm"), QStringLiteral("Console")).toBool();
}

void CMainWindow::createViews()
{
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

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

    m_pDirScrollAreaWidget = new QWidget();
    m_pDirScrollAreaWidget->setObjectName(QStringLiteral("m_pDirScrollAreaWidget"));
    m_pDirScrollAreaWidget->setFixedHeight(74);
    m_IconhLayout->addWidget(m_pDirScrollArea, 0);
    m_pDirScrollArea->setWidget(m_pDirScrollAreaWidget);
    m_pStripLayout = new QHBoxLayout(m_pDirScrollAreaWidget);
    m_pStripLayout->setSpacing(0);
    m_pDirScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_pAdjustmentWidget = new CAdjustmentWidget(this, this, m_pRenderWidget, m_pColorBlotraViewWidget);
    m_pAdjustmentWidget->setObjectName(QStringLiteral("m_pAdjustmentWidget"));
    m_pAdjustmentWidget->setFixedWidth(269);
    m_AlgorithmsWidgetLayout->addWidget(m_pAdjustmentWidget);
    m_pAdjustmentWidget->setEnabled(false);
    m_pFastAdjustWidget = m_pAdjustmentWidget->fastAdjustPanel();
    m_pColorBlotraPanel = m_pAdjustmentWidget->colorBlotraPanel();

    m_pCompareWidget = new CCompareSrcWidget(this);
    m_pCompareWidget->hide();
    m_horizontalLayout->addWidget(m_pCompareWidget, 0);
    connect(this, &CMainWindow::updateCompareImage, m_pCompareWidget, &CCompareSrcWidget::onUpdateCompareImage);
}

void CMainWindow::connectKelmClient()
{
    Kelm::CKelmClient* pClient = g_kelmClient;
    if (!pClient)
        return;
    connect(pClient, &Kelm::CKelmClient::updateImportImg, this, &CMainWindow::onUpdateImage);
    connect(pClient, &Kelm::CKelmClient::updateEffectIcon, this, &CMainWindow::onKelmClientUpdateEffectIcon);
    connect(pClient, &Kelm::CKelmClient::updatePreview, this, &CMainWindow::onKelmClientUpdateResultImg);
    connect(pClient, &Kelm::CKelmClient::resetOK, this, &CMainWindow::onKelmClientResetServerOK);
    connect(pClient, &Kelm::CKelmClient::updateIcon, this, &CMainWindow::onKelmClientUpdateIcon);
    connect(pClient, &Kelm::CKelmClient::saveOK, this, &CMainWindow::onKelmClientSaveFile);
    connect(pClient, &Kelm::CKelmClient::loadFullOK, this, &CMainWindow::onLoadFullImageOK);
    connect(pClient,
            qOverload<int, int, int, int, int, int, QString, bool, QVector<QString>, bool>(
                &Kelm::CKelmClient::updateWorkingImg),
            this, &CMainWindow::onKelmClientUpdateWorkingImg);
    connect(pClient, &Kelm::CKelmClient::saveApetureImageOK, this, &CMainWindow::onSaveApetureImageOK);
    connect(pClient, &Kelm::CKelmClient::saveShiftImageOK, this, &CMainWindow::onSaveShiftImageOK);
}

void CMainWindow::createActions()
{
    auto makeAction = [this](const QString& sText, const QKeySequence& shortcut, const char* pIcon, bool bEnabled) {
        auto* pAction = new QAction(sText, this);
        if (!shortcut.isEmpty())
            pAction->setShortcut(shortcut);
        if (pIcon)
            pAction->setIcon(imageIcon(pIcon));
        pAction->setEnabled(bEnabled);
        return pAction;
    };
    const QKeySequence none;
    const QKeySequence openDir(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    const QKeySequence ctrlM(Qt::CTRL | Qt::Key_M);

    SMenuActions& m = m_menu;
    m.pAbout = makeAction(tr("About Gravelin"), none, nullptr, true);
    connect(m.pAbout, &QAction::triggered, this, &CMainWindow::onAboutZentari);
    m.pOpenFile = makeAction(tr("Open a File"), QKeySequence::Open, nullptr, true);
    connect(m.pOpenFile, &QAction::triggered, this, &CMainWindow::onOpenFile);
    m.pOpenDir = makeAction(tr("Open a Folder"), openDir, nullptr, true);
    connect(m.pOpenDir, &QAction::triggered, this, &CMainWindow::onOpenDir);
    m.pRefresh = makeAction(tr("Refresh"), QKeySequence::Refresh, nullptr, false);
    connect(m.pRefresh, &QAction::triggered, this, &CMainWindow::onFresh);
    m.pSave = makeAction(tr("Save"), QKeySequence::Save, nullptr, false);
    connect(m.pSave, &QAction::triggered, this, &CMainWindow::onsaveFile);
    m.pExport = makeAction(tr("Export"), QKeySequence::SaveAs, nullptr, false);
    connect(m.pExport, &QAction::triggered, this, &CMainWindow::onsaveFileAs);
    m.pRotateClockwise = makeAction(tr("Rotate (Clockwise)"), none, nullptr, false);
    connect(m.pRotateClockwise, &QAction::triggered, this, &CMainWindow::onRotateClockwise);
    m.pRotateCounterClockwise = makeAction(tr("Rotate (Counter-Clockwise)"), none, nullptr, false);
    connect(m.pRotateCounterClockwise, &QAction::triggered, this, &CMainWindow::onRotateCounterClockwise);
    m.pSwitch = makeAction(tr("Switch between original and processed images"), none, nullptr, false);
    connect(m.pSwitch, &QAction::triggered, this, &CMainWindow::onSwitch);
    m.pUndo = makeAction(tr("Undo"), QKeySequence::Undo, nullptr, false);
    connect(m.pUndo, &QAction::triggered, this, &CMainWindow::onUndo);
    m.pRedo = makeAction(tr("Redo"), QKeySequence::Redo, nullptr, false);
    connect(m.pRedo, &QAction::triggered, this, &CMainWindow::onRedo);
    m.pPreviousImage = makeAction(tr("Previous Image"), none, nullptr, false);
    connect(m.pPreviousImage, &QAction::triggered, this, &CMainWindow::onPreviousImage);
    m.pNextImage = makeAction(tr("Next Image"), none, nullptr, false);
    connect(m.pNextImage, &QAction::triggered, this, &CMainWindow::onNextImage);
    m.pZoom = makeAction(tr("Zoom"), none, nullptr, true);
    connect(m.pZoom, &QAction::triggered, this, &CMainWindow::onShowZoom);
    m.pMinimize = makeAction(tr("Minimize"), ctrlM, nullptr, true);
    connect(m.pMinimize, &QAction::triggered, this, &CMainWindow::onShowMinimize);
    m.pPreferences = makeAction(tr("Preferences..."), none, nullptr, true);
    connect(m.pPreferences, &QAction::triggered, this, &CMainWindow::showSettings);
    m.pHomePage = makeAction(tr("Visit Quorvex's Homepage"), none, nullptr, true);
    connect(m.pHomePage, &QAction::triggered, this, &CMainWindow::onHomePage);
    m.pFit = makeAction(tr("Fit to Window Size"), none, nullptr, false);
    connect(m.pFit, &QAction::triggered, this, &CMainWindow::onZoomFit);
    m.pOriginalSize = makeAction(tr("Original Size"), none, nullptr, false);
    connect(m.pOriginalSize, &QAction::triggered, this, &CMainWindow::onZoomOriginal);

    connect(openfileBtn, &QPushButton::clicked, this, &CMainWindow::onOpenFile);
    connect(saveBtn, &QPushButton::clicked, this, &CMainWindow::onsaveFileAs);
    saveBtn->setEnabled(false);
    connect(shareBtn, &QPushButton::clicked, this, &CMainWindow::onShare);
    shareBtn->hide();

    SToolActions& t = m_tool;
    t.pSetting = makeAction(QString(), none, "ToolBar/setting.png", true);
    connect(t.pSetting, &QAction::triggered, this, &CMainWindow::showSettings);
    t.pOpenFile = makeAction(tr("Open a File"), QKeySequence::Open, "ToolBar/openOneImage.png", true);
    connect(t.pOpenFile, &QAction::triggered, this, &CMainWindow::onOpenFile);
    t.pOpenDir = makeAction(tr("Open a Folder"), openDir, "ToolBar/opendir.png", true);
    connect(t.pOpenDir, &QAction::triggered, this, &CMainWindow::onOpenDir);
    t.pAddFiles = makeAction(tr("Add Files"), none, "ToolBar/addImage.png", true);
    connect(t.pAddFiles, &QAction::triggered, this, &CMainWindow::onAddFiles);
    t.pAddNetImage = makeAction(tr("Add Net Image"), none, "ToolBar/opennetimage.png", true);
    t.pRefresh = makeAction(tr("Refresh"), QKeySequence::Refresh, "ToolBar/fresh.png", false);
    connect(t.pRefresh, &QAction::triggered, this, &CMainWindow::onFresh);
    t.pSave = makeAction(tr("Save"), QKeySequence::Save, "ToolBar/filesave.png", false);
    connect(t.pSave, &QAction::triggered, this, &CMainWindow::onsaveFile);
    t.pSaveAs = makeAction(tr("Save As"), QKeySequence::SaveAs, "ToolBar/filesaveas.png", false);
    connect(t.pSaveAs, &QAction::triggered, this, &CMainWindow::onsaveFileAs);
    t.pRotateClockwise = makeAction(tr("Rotate (Clockwise)"), none, "Statusbar/rotateclockwise.png", false);
    connect(t.pRotateClockwise, &QAction::triggered, this, &CMainWindow::onRotateClockwise);
    t.pRotateCounterClockwise =
        makeAction(tr("Rotate (Counter-Clockwise)"), none, "Statusbar/rotatecounterclockwise.png", false);
    connect(t.pRotateCounterClockwise, &QAction::triggered, this, &CMainWindow::onRotateCounterClockwise);
    t.pCompare = makeAction(tr("Compare"), none, "Statusbar/compareSrc.png", false);
    t.pCompare->setCheckable(true);
    connect(t.pCompare, &QAction::triggered, this, &CMainWindow::onComparewithSrc);
    t.pUndo = makeAction(tr("Undo"), QKeySequence::Undo, "ToolBar/undo.png", false);
    connect(t.pUndo, &QAction::triggered, this, &CMainWindow::onUndo);
    t.pRedo = makeAction(tr("Redo"), QKeySequence::Redo, "ToolBar/redo.png", false);
    connect(t.pRedo, &QAction::triggered, this, &CMainWindow::onRedo);
    t.pSettings = makeAction(tr("Settings"), none, "ToolBar/about.png", false);
    connect(t.pSettings, &QAction::triggered, this, &CMainWindow::showSettings);
    t.pUserManual = makeAction(tr("User Manual"), none, "ToolBar/about.png", true);
    connect(t.pUserManual, &QAction::triggered, this, &CMainWindow::onOpenUserManual);
    t.pPreviousImage = makeAction(tr("Previous image"), none, "ToolBar/status_previous.png", false);
    connect(t.pPreviousImage, &QAction::triggered, this, &CMainWindow::onPreviousImage);
    t.pNextImage = makeAction(tr("Next image"), none, "ToolBar/status_next.png", false);
    connect(t.pNextImage, &QAction::triggered, this, &CMainWindow::onNextImage);
    t.pFit = makeAction(tr("Fit to Window Size"), none, "Statusbar/fit.png", false);
    connect(t.pFit, &QAction::triggered, this, &CMainWindow::onZoomFit);
    t.pOneToOne = makeAction(tr("1:1"), none, "Statusbar/org.png", false);
    connect(t.pOneToOne, &QAction::triggered, this, &CMainWindow::onZoomOriginal);
    t.pZoomIn = makeAction(tr("Zoom in"), none, "ToolBar/minsize.png", true);
    connect(t.pZoomIn, &QAction::triggered, this, &CMainWindow::onMinSize);
    t.pZoomOut = makeAction(tr("Zoom out"), none, "ToolBar/maxsize.png", true);
    connect(t.pZoomOut, &QAction::triggered, this, &CMainWindow::onMaxSize);
    t.pMaxSize = makeAction(tr("MaxSize"), ctrlM, "ToolBar/maxsize.png", true);
    connect(t.pMaxSize, &QAction::triggered, this, &CMainWindow::onMaxSize);
    t.pShowHideThumbnails = makeAction(tr("Show or Hide thumbnails"), none, "ToolBar/HideIcon.png", true);
    connect(t.pShowHideThumbnails, &QAction::triggered, this, &CMainWindow::onHideBottomWidget);
    t.pFlickr = makeAction(tr("Flickr"), none, "ToolBar/flickr_disabled.png", false);
    t.pFacebook = makeAction(tr("Facebook"), none, "ToolBar/facebook_disabled.png", false);
    t.pResetAll = makeAction(tr("Reset All"), none, nullptr, true);
    connect(t.pResetAll, &QAction::triggered, this, &CMainWindow::onResetAll);
    t.pClearHdrAll = makeAction(tr("Clear HDR All"), none, "ToolBar/clearAll.png", false);
    t.pClearHdrAll->setVisible(false);
    t.pShowFullScreen = makeAction(tr("Show FullScreen"), none, "ToolBar/fullScreenBrowser.png", true);
    t.pShowFullScreen->setVisible(false);
    t.pCompareSrcImage = makeAction(tr("Compare SrcImage"), none, "ToolBar/compareSrc.png", false);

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
    m_pZoomSlider->setEnabled(false);
    m_pZoomSlider->setRange(1, 200);
    m_pZoomSlider->setPageStep((m_pZoomSlider->maximum() - m_pZoomSlider->minimum()) / 10);
    m_pZoomSlider->setFixedSize(160, 22);
    m_pZoomSlider->setValue(100);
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

void CMainWindow::initFormatLists()
{
    m_standardFormats = ImageFormats::standardFormats();
    m_rawFormats = ImageFormats::rawFormats();
    m_hdrFormats = ImageFormats::hdrFormats();
    m_saveFormats = ImageFormats::saveFormats();
}

void CMainWindow::initEffectTables()
{
    for (int i = 0; i < EffectCatalogue::kCategoryCount; ++i) {
        m_effectIds[i] = EffectCatalogue::ids(i);
        m_effectNames[i] = EffectCatalogue::names(i);
    }
}

void CMainWindow::createDialogs()
{
    m_pShutdownDlg = new CInformationDlg(this, tr("Shutting down, please wait ..."), -1);
    m_pShutdownDlg->setDialogType(3);
    m_pShutdownDlg->hideButton1();
    m_pShutdownDlg->hide();

    m_pIsSaveDlg = new CIsSave(this);
    connect(m_pIsSaveDlg->btn_Yes, &QPushButton::clicked, this, &CMainWindow::onIsSaveYes);
    connect(m_pIsSaveDlg->btn_No, &QPushButton::clicked, this, &CMainWindow::onIsSaveNo);
}

void CMainWindow::installAppEventFilter(QApplication* pApp)
{
    m_pApp = pApp;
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
    const bool bOnAScreen = std::any_of(screens.cbegin(), screens.cend(), [&geometry](const QScreen* pScreen) {
        return pScreen->availableGeometry().intersects(geometry);
    });
    if (!bOnAScreen && !screens.isEmpty())
        geometry.moveTopLeft(screens.first()->availableGeometry().topLeft());
    if (bMaximized) {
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
    m_iColorSpace = iColorSpace;
    m_iIntent = iIntent;
    m_iQuality = iQuality;
    m_iPrecision = iPrecision;
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(SessionSettings::kGroup));
    settings->setValue(QStringLiteral("colorspce"), iColorSpace);
    settings->setValue(QStringLiteral("intent"), iIntent);
    settings->setValue(QStringLiteral("quality"), iQuality);
    settings->setValue(QStringLiteral("showstartup"), !bHideStartup);
    settings->setValue(QStringLiteral("precision"), iPrecision);
}

void CMainWindow::showSettings()
{
    // The Preferences dialog is not part of the window yet.
}

// ---------------------------------------------------------------------------------------
// Calls back from the views and panels

void CMainWindow::setImageModified(bool bModified)
{
    m_bImageModified = bModified;
    setWindowModified(bModified);
}

void CMainWindow::setUndoEnabled(bool bEnabled)
{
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

void CMainWindow::showBottomWidget(bool bShow)
{
    if (bShow) {
        showStrip();
        switchEffectWidget->show();
    } else {
        m_pDirScrollArea->hide();
        bottomWidget->hide();
        label_7->hide();
        label_8->hide();
        m_tool.pShowHideThumbnails->setIcon(imageIcon("ToolBar/ShowIcon.png"));
        switchEffectWidget->hide();
    }
}

void CMainWindow::showBasicView(bool bShow)
{
    if (bShow) {
        m_pColorBlotraViewWidget->hide();
        m_pBasicViewWidget->show();
    } else {
        m_pBasicViewWidget->hide();
        m_pColorBlotraViewWidget->show();
        m_iEffectId = 0;
        m_iFrameId = 0;
    }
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
    if (!m_bImageModified || !m_pColorBlotraViewWidget->history().canUndo())
        return ECanvasReload::Now;
    m_bCanvasReloaded = false;
    askToSave(nullptr, kActionReloadCanvas);
    // "No" has reloaded already; "Yes" started a save whose answer reloads; anything else
    // (the question or the save dialog cancelled) keeps the page.
    if (m_bCanvasReloaded || (m_bSaving && !m_bNoPendingAction))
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
    // Only the display follows: the view that reports its zoom must not be zoomed again.
    disconnect(m_pZoomSlider, &QSlider::valueChanged, this, &CMainWindow::onSetZoomValue);
    m_pZoomSlider->setValue(int(dZoom * 100));
    connect(m_pZoomSlider, &QSlider::valueChanged, this, &CMainWindow::onSetZoomValue);
}

void CMainWindow::setImageTypeFromSuffix(const QString& sPath)
{
    m_sImageSuffix = ImageFormats::upperSuffix(sPath);
    if (m_standardFormats.contains(m_sImageSuffix))
        m_sImageClass = QStringLiteral("LDR");
    else if (m_rawFormats.contains(m_sImageSuffix))
        m_sImageClass = QStringLiteral("RAW");
    else
        m_sImageClass = QStringLiteral("HDR");
}

void CMainWindow::setRenderImage(int iCmdId, const QImage& img)
{
    Q_UNUSED(iCmdId);
    m_pRenderWidget->setSourceImage(nullptr, img);
    m_pRenderWidget->centerImage();
}

// ---------------------------------------------------------------------------------------
// Busy state

void CMainWindow::disableControls(int iMode)
{
    openfileBtn->setEnabled(false);
    saveBtn->setEnabled(false);
    setMinimumSize(size());
    setMaximumSize(size());
    for (QAction* pAction : {m_menu.pOpenFile, m_menu.pExport, m_menu.pRotateClockwise, m_menu.pRotateCounterClockwise,
                             m_menu.pFit, m_menu.pOriginalSize, m_tool.pOpenFile, m_tool.pOpenDir, m_tool.pRefresh,
                             m_tool.pSave, m_tool.pSaveAs, m_tool.pAddFiles, m_tool.pRotateClockwise,
                             m_tool.pRotateCounterClockwise, m_tool.pUndo, m_tool.pRedo, m_tool.pPreviousImage,
                             m_tool.pNextImage, m_tool.pSettings, m_tool.pFit, m_tool.pOneToOne, m_tool.pZoomIn,
                             m_tool.pZoomOut, m_tool.pCompareSrcImage})
        pAction->setEnabled(false);
    m_pZoomSlider->setEnabled(false);
    m_tool.pShowFullScreen->setVisible(false);
    m_tool.pCompare->setEnabled(iMode == 1);
    m_pAdjustmentWidget->setEnabled(false);
    m_pDirScrollArea->setEnabled(false);
}

void CMainWindow::enableControls(int iNavState)
{
    m_pDirScrollArea->setEnabled(true);
    openfileBtn->setEnabled(true);
    saveBtn->setEnabled(true);
    setMinimumSize(m_minSize);
    setMaximumSize(m_maxSize);
    for (QAction* pAction : {m_tool.pSetting, m_tool.pAddFiles, m_tool.pAddNetImage, m_tool.pSave, m_tool.pSaveAs,
                             m_tool.pOpenFile, m_tool.pOpenDir, m_tool.pRefresh, m_tool.pRotateClockwise,
                             m_tool.pRotateCounterClockwise, m_tool.pSettings, m_tool.pFit, m_tool.pOneToOne,
                             m_tool.pZoomIn, m_tool.pZoomOut, m_tool.pCompareSrcImage, m_tool.pFlickr,
                             m_tool.pFacebook, m_menu.pExport, m_menu.pOpenFile, m_menu.pOpenDir,
                             m_menu.pRotateClockwise, m_menu.pRotateCounterClockwise, m_menu.pFit,
                             m_menu.pOriginalSize})
        pAction->setEnabled(true);
    m_pStatusTextToolBar->setEnabled(true);
    m_pZoomSlider->setEnabled(true);
    m_tool.pShowFullScreen->setVisible(true);
    m_tool.pRedo->setEnabled(m_bRedoEnabled);
    m_tool.pUndo->setEnabled(m_bUndoEnabled);
    m_tool.pCompare->setEnabled(true);
    m_tool.pPreviousImage->setEnabled(iNavState != 3 && iNavState != 2);
    m_tool.pNextImage->setEnabled(iNavState != 3 && iNavState != 1);
    m_pAdjustmentWidget->setEnabled(true);
    m_tool.pShowHideThumbnails->setEnabled(true);
}

void CMainWindow::beginBusy()
{
    disableControls(0);
    m_pBasicViewWidget->startWaiting();
    m_bBusy = true;
}

// ---------------------------------------------------------------------------------------
// Console

void CMainWindow::cmdTimerLoop()
{
    if (m_bExitRequested)
        return;
    QString sCommand;
    if (!m_commandThread.takeCommand(&sCommand) || sCommand.isEmpty())
        return;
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
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CMainWindow::resizeEvent(QResizeEvent* pEvent)
{
    m_pDirScrollArea->updateButtonPos();
    QMainWindow::resizeEvent(pEvent);
    emit updateCompareImage();
}

void CMainWindow::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::WindowStateChange) {
        const bool bMinimized = isMinimized();
        Q_UNUSED(bMinimized);
    }
}

void CMainWindow::showMessage(const QString& sMsg, int iType)
{
    CInformationDlg dlg(this, sMsg, -1);
    dlg.setDialogType(iType);
    dlg.exec();
}

// ---------------------------------------------------------------------------------------
// Saving, the save question, pending actions and closing

namespace {

const char* const kSaveAsFilter = "JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File "
                                  "(*.png);;Tagged Image File Format (*.tif)";
const char* const kTif16Filter = "Tiff File 16-bit (*.tif)";

// The suffix a save-dialog filter such as "JPEG File (*.jpg)" names ("jpg"); empty when none.
QString filterSuffix(const QString& sFilter)
{
    static const QRegularExpression suffix(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = suffix.match(sFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

bool CMainWindow::refuseWhileProcessing()
{
    if (!m_bBusy && !m_bSaving)
        return false;
    showMessage(tr("Image is being processed, please wait ..."), 2);
    return true;
}

QString CMainWindow::askSavePath(const QString& sFilter)
{
    QString sStart =
        SessionSettings::storedFolder(QStringLiteral("LastSavePath")) + QStringLiteral("/untitled");
    QString sSelectedFilter;
    for (;;) {
        m_pIconTimer->stop();
        QString sPath = QFileDialog::getSaveFileName(this, tr("Save File"), sStart, sFilter, &sSelectedFilter);
        m_pIconTimer->start();
        m_bTif16 = sSelectedFilter == QLatin1String(kTif16Filter);
        if (sPath.isEmpty())
            return QString();
        // The dialog leaves a name without suffix as typed, and the suffix picks the format.
        if (!QFileInfo(sPath).suffix().isEmpty())
            return sPath;
        QString sSuffix = filterSuffix(sSelectedFilter);
        if (sSuffix.isEmpty())
            sSuffix = filterSuffix(sFilter);
        if (!sPath.endsWith(QLatin1Char('.')))
            sPath += QLatin1Char('.');
        sPath += sSuffix;
        // The dialog asked about replacing the name as typed, not the one completed here.
        if (!QFileInfo::exists(sPath))
            return sPath;
        CInformationDlg replace(this, QString(), -1);
        // The message box holds two short lines: a long name is shortened in its middle.
        const QString sName = QFontMetrics(replace.informationLabel->font())
                                  .elidedText(QFileInfo(sPath).fileName(), Qt::ElideMiddle, 150);
        replace.setMessage(tr("Replace %1?").arg(sName.toHtmlEscaped()));
        replace.setDialogType(2);
        replace.showButton2();
        if (replace.exec() == QDialog::Accepted)
            return sPath;
        sStart = sPath;
    }
}

bool CMainWindow::onsaveFileAs()
{
    saveBtn->setEnabled(false);
    m_sSavePath = askSavePath(tr(kSaveAsFilter));
    if (m_sSavePath.isEmpty()) {
        saveBtn->setEnabled(true);
        return false;
    }
    m_pRenderWidget->stopColorPicker();
    {
        const std::unique_ptr<QSettings> settings = openSettings();
        settings->beginGroup(QLatin1String(SessionSettings::kGroup));
        settings->setValue(QStringLiteral("LastSavePath"), QFileInfo(m_sSavePath).path());
    }

    const bool bSelectiveColour = m_pAdjustmentWidget->currentIndex() == 1;
    disableControls(0);
    m_bSaving = true;
    if (bSelectiveColour) {
        m_pColorBlotraViewWidget->startSaveWaitIcon();
        const bool bColorOnTop = m_pColorBlotraViewWidget->isColorOnTop();
        const QImage mask = bColorOnTop ? m_pColorBlotraViewWidget->getColorOnTopLayer()
                                        : m_pColorBlotraViewWidget->getGrayLayer();
        SSaveParams colorParams;
        SSaveParams grayParams;
        m_pColorBlotraPanel->getAdjustParams(colorParams.data(), grayParams.data());
        for (SSaveParams* pParams : {&colorParams, &grayParams}) {
            (*pParams)[PID_ROTATE] = m_pColorBlotraViewWidget->getRotation();
            (*pParams)[PID_EFFECT] = m_iEffectId;
            (*pParams)[PID_FRAME] = m_iFrameId;
        }
        g_kelmClient->saveApetureImage(mask, colorParams.data(), grayParams.data(), m_sImagePath, m_sSavePath,
                                       bColorOnTop, -1);
    } else {
        m_pBasicViewWidget->startSaveWaiting();
        SSaveParams params;
        m_pBasicViewWidget->getSaveParams(params.data());
        params[PID_EFFECT] = m_iEffectId;
        params[PID_FRAME] = m_iFrameId;
        params[PID_ROTATE] = m_pBasicViewWidget->rotation();
        const QSize shown = m_pBasicViewWidget->image().size();
        g_kelmClient->saveShiftImage(m_sImagePath, m_sSavePath, params.data(), shown.width(), shown.height(), -1);
    }
    // A request the client could not start a job for is answered here, as a failure, so
    // that the window does not wait for an answer that never comes.
    if (m_bSaving && !Kelm::CKelmClient::isSaving()) {
        finishSave(false, bSelectiveColour);
        return false;
    }
    return true;
}

void CMainWindow::onSaveApetureImageOK(int iCmdId, int iCode, const QString& sMsg)
{
    Q_UNUSED(iCmdId);
    if (!m_bSaving)
        return;
    if (iCode < 0)
        qWarning("The picture was not saved (%d): %s", iCode, qUtf8Printable(sMsg));
    finishSave(iCode >= 0, true);
}

void CMainWindow::onSaveShiftImageOK(int iCmdId)
{
    Q_UNUSED(iCmdId);
    if (m_bSaving)
        finishSave(true, false);
}

void CMainWindow::finishSave(bool bOK, bool bSelectiveColour)
{
    m_bSaving = false;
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
        showMessage(tr("Failed to save the image"), 1);
        // The action that asked would lose the edits that were not saved.
        m_bNoPendingAction = true;
        return;
    }
    showMessage(tr("Image is saved successfully!"), 0);
    if (m_bNoPendingAction)
        return;
    // One question, one action: a later save from the save button runs nothing.
    m_bNoPendingAction = true;
    runPendingAction(m_pPendingSender, m_iPendingAction);
}

void CMainWindow::askToSave(QObject* pSender, int iAction)
{
    // Any earlier "No" is for an earlier question; only this one's answer may close.
    m_bCloseConfirmed = false;
    // A close that waited for a job can come back while the question is up (its answer
    // arrives in the question's loop): the question on screen is answered first.
    if (m_pIsSaveDlg->isVisible())
        return;
    m_iPendingAction = iAction;
    m_pPendingSender = pSender;
    m_pIsSaveDlg->label->setText(
        iAction == 9 ? tr("One image is currently being edited, do you want to save the image and create another one")
                     : tr("Do you want to save the image?"));
    // Yes and No run inside this call (the save dialog and the pending action with them).
    if (m_pIsSaveDlg->exec() == 0)
        return;
    m_pRenderWidget->setImage(QImage(), true);
    if (iAction == 9) {
        m_tool.pUndo->setEnabled(false);
        m_tool.pRedo->setEnabled(false);
        m_bUndoEnabled = false;
        m_bRedoEnabled = false;
        m_bRenderModified = false;
        m_bBusy = false;
        clearSelection();
        resetNoImageState();
    }
}

void CMainWindow::onIsSaveYes()
{
    m_pIsSaveDlg->accept();
    // Cleared before the request, so that an answer that comes at once finds it.
    m_bNoPendingAction = false;
    if (onsaveFileAs()) {
        m_bCloseConfirmed = false;
    } else {
        m_bNoPendingAction = true;
        setEnabled(true);
    }
}

void CMainWindow::onIsSaveNo()
{
    m_pRenderWidget->setImage(QImage(), true);
    m_pIsSaveDlg->accept();
    if (m_iPendingAction == 0)
        m_bCloseConfirmed = true;
    m_bRenderModified = false;
    if (m_pAdjustmentWidget->currentIndex() != 7)
        runPendingAction(m_pPendingSender, m_iPendingAction);
}

void CMainWindow::runPendingAction(QObject* pSender, int iAction)
{
    switch (iAction) {
    case 1:
        changeImage(pSender);
        break;
    case 4:
        openFile();
        break;
    case 8:
        loadImageList();
        break;
    case 9:
        m_pAdjustmentWidget->setCurrentIndex(1);
        break;
    case kActionReloadCanvas:
        m_bCanvasReloaded = true;
        m_pAdjustmentWidget->reloadSelectiveColourPage();
        break;
    case 2: // refresh, open a folder, next and previous picture, splice: their operations
    case 3: // come with the list operations; nothing asks the question for them
    case 5:
    case 6:
    case 7:
    case 10:
        break;
    default:
        m_bRenderModified = false;
        writeSettings();
        close();
        break;
    }
}

void CMainWindow::closeEvent(QCloseEvent* pEvent)
{
    if (refuseWhileProcessing()) {
        pEvent->ignore();
        return;
    }
    bool bAsked = false;
    if (m_bImageModified) {
        askToSave(nullptr, 0);
        // Only "No" closes now; "Yes" has started a save whose answer closes, and Cancel
        // keeps the window.
        if (!m_bCloseConfirmed) {
            if (!m_pIconTimer->isActive())
                m_pIconTimer->start();
            pEvent->ignore();
            return;
        }
        bAsked = true;
    }
    m_pIconTimer->stop();
    if (Kelm::CKelmClient::isIconLoading()) {
        m_bCloseAfterIcons = true;
        if (bAsked)
            m_bRenderModified = false;
        pEvent->ignore();
        return;
    }
    if (Kelm::CKelmClient::isImporting()) {
        m_bCloseAfterImport = true;
        Kelm::CKelmClient::cancelImport();
        pEvent->ignore();
        return;
    }
    writeSettings();
    pEvent->accept();
}

void CMainWindow::closeIfWaitingForImport()
{
    if (!m_bCloseAfterImport)
        return;
    m_bCloseAfterImport = false;
    close();
}

void CMainWindow::onLoadFullImageOK(int iCmdId, bool bNeedSave)
{
    Q_UNUSED(iCmdId);
    Q_UNUSED(bNeedSave);
    if (m_bCloseAfterImport) {
        closeIfWaitingForImport();
        return;
    }
    m_bFullImageLoaded = true;
}

// ---------------------------------------------------------------------------------------
// Opening pictures

void CMainWindow::advanceCmdIdBase()
{
    m_iCmdIdBase += m_iCmdIdStep;
    if (m_iCmdIdBase > 10000)
        m_iCmdIdBase = 1000;
}

bool CMainWindow::isCurrentThumbnailId(int iCmdId) const
{
    return m_iCmdIdBase <= iCmdId && iCmdId - m_iCmdIdBase < m_iCmdIdBase;
}

bool CMainWindow::isCurrentEffectIconId(int iCmdId) const
{
    return m_iCmdIdBase <= iCmdId && iCmdId <= 9999 && iCmdId - m_iCmdIdBase < m_iCmdIdBase;
}

void CMainWindow::onOpenFile()
{
    if (refuseWhileProcessing())
        return;
    // Unsaved edits are asked about first; the open resumes as pending action 4.
    if (m_bImageModified)
        askToSave(nullptr, 4);
    else
        openFile();
    m_tool.pOpenFile->setIcon(imageIcon("ToolBar/openOneImage.png"));
}

bool CMainWindow::openFile()
{
    m_pIconTimer->stop();
    m_pEffectTimer->stop();
    const QString sFile = QFileDialog::getOpenFileName(this, tr("Open File"), SessionSettings::lastOpenFolder(),
                                                       tr(kOpenFilter));
    m_pEffectTimer->start();
    m_pIconTimer->start();
    if (!sFile.isEmpty())
        openImagePath(sFile);
    return false;
}

void CMainWindow::openImagePath(const QString& sPath)
{
    {
        const std::unique_ptr<QSettings> settings = openSettings();
        settings->beginGroup(QLatin1String(SessionSettings::kGroup));
        settings->setValue(QStringLiteral("lastopenpath"), sPath);
        settings->setValue(QStringLiteral("recentlyfileflag"), false);
    }
    m_pAdjustmentWidget->reset();
    m_pBasicViewWidget->resetEffects();
    m_pBasicViewWidget->setRotationAngle(0);
    clearImageStrip();
    advanceCmdIdBase();
    m_iRotation = 0;
    m_iEffectId = 0;
    m_iFrameId = 0;
    m_iEffectCategory = EffectCatalogue::CategoryClassic;
    m_bNoPendingAction = true;
    m_bSavedOnce = false;
    m_sPendingPath = sPath;
    // The client answers from inside the call: the import starts in onKelmClientResetServerOK.
    g_kelmClient->reset(-1, QString(), 0);
}

void CMainWindow::startImport()
{
    m_tool.pUndo->setEnabled(false);
    m_tool.pRedo->setEnabled(false);
    m_bUndoEnabled = false;
    m_bRedoEnabled = false;
    // Every new picture comes unturned: the fast-adjust view's angle and the window's go back
    // (nothing is sent; the shift pipeline is made anew for the import).
    m_pBasicViewWidget->newPicture();
    m_iRotation = 0;
    disableControls(0);
    m_pBasicViewWidget->startWaiting();
    m_bBusy = true;
    g_kelmClient->loadImage(m_sImagePath, false, false, -1, m_iColorSpace, m_iIntent, 1, m_previewSize.width(),
                            m_previewSize.height(), false);
    g_kelmClient->setInitialised(true);
}

void CMainWindow::onKelmClientResetServerOK(int iCmdId)
{
    Q_UNUSED(iCmdId);
    if (m_sPendingPath.isEmpty())
        return;
    if (!m_pDirScrollArea->isHidden()) {
        m_pDirScrollArea->hide();
        bottomWidget->hide();
        label_7->hide();
        label_8->hide();
        m_tool.pShowHideThumbnails->setIcon(imageIcon("ToolBar/ShowIcon.png"));
    }
    m_iNavState = 2;

    const QVector<int>& ids = m_effectIds[EffectCatalogue::CategoryClassic];
    const QStringList& names = m_effectNames[EffectCatalogue::CategoryClassic];
    m_pStripLayout->setContentsMargins(0, 0, 0, 0);
    m_pStripLayout->setSpacing(5);
    m_pStripLayout->addStretch();
    m_pDirScrollAreaWidget->setMinimumWidth(int(ids.size()) * 75);
    for (int i = 0; i < ids.size(); ++i) {
        auto* pTile = new CEffectThumnail(this, QStringLiteral("JPG"), QStringLiteral("LDR"), false, 1);
        pTile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        pTile->setProperty("src_positionNumbers", ids.at(i));
        m_pStripLayout->insertWidget(m_pStripLayout->count() - 1, pTile, 0, Qt::AlignLeft | Qt::AlignVCenter);
        pTile->setToolTipText(names.at(i));
        pTile->setImage(QImage(EffectCatalogue::picturePath(EffectCatalogue::CategoryClassic, ids.at(i))));
        connect(pTile, &CEffectThumnail::pressClicked, this, &CMainWindow::onDoEffect);
        if (i == 0) {
            m_sImagePath = m_sPendingPath;
            startImport();
        }
    }

    classicBtn->setChecked(true);
    for (QPushButton* pButton : {artBtn, BWBtn, LomoBtn, frameBtn})
        pButton->setChecked(false);
    m_pAdjustmentWidget->setFxType(m_pAdjustmentWidget->currentIndex() == 0, EffectCatalogue::CategoryClassic);
    m_pEffectTimer->stop();
    m_pDirScrollArea->horizontalScrollBar()->setValue(0);
    {
        const std::unique_ptr<QSettings> settings = openSettings();
        settings->beginGroup(QLatin1String(SessionSettings::kGroup));
        settings->setValue(QStringLiteral("lastloadimages"), m_imageList);
    }
    m_sPendingPath.clear();
}

void CMainWindow::onUpdateImage(int iCmdId, const QImage& img)
{
    Q_UNUSED(iCmdId);
    if (!img.isNull()) {
        m_pColorBlotraViewWidget->loadImage();
        enableControls(m_iNavState);
        m_bBusy = false;
        m_pAdjustmentWidget->setEnabled(true);
        // The no-picture state disabled both panels; a picture that came by a drop (not
        // through the open flow's reset) must be editable too.
        m_pAdjustmentWidget->setPanelsEnabled(true);
        closeIfWaitingForImport();
        return;
    }
    // A close that cancelled this import carries on below; the cancelled picture is no news.
    if (!m_bCloseAfterImport)
        showMessage(tr("Image cannot be loaded"), 1);
    m_bBusy = false;
    enableControls(m_iNavState);
    // The failed import emptied the engine's picture: there is no working picture any more,
    // so nothing may be saved and the canvas must not go on showing the old one.
    m_sImagePath.clear();
    m_pColorBlotraViewWidget->loadImage();
    m_pBasicViewWidget->setImage(QImage());
    setImageModified(false);
    resetNoImageState();
    m_pBasicViewWidget->stopWaiting();
    closeIfWaitingForImport();
}

void CMainWindow::resetNoImageState()
{
    for (QAction* pAction : {m_tool.pAddNetImage, m_tool.pOpenFile, m_tool.pOpenDir})
        pAction->setEnabled(true);
    for (QAction* pAction : {m_tool.pRefresh, m_tool.pCompare, m_tool.pSave, m_tool.pSaveAs,
                             m_tool.pRotateClockwise, m_tool.pRotateCounterClockwise, m_tool.pUndo, m_tool.pRedo,
                             m_tool.pFit, m_tool.pOneToOne, m_tool.pZoomIn, m_tool.pZoomOut,
                             m_tool.pCompareSrcImage, m_menu.pExport})
        pAction->setEnabled(false);
    m_pZoomSlider->setEnabled(false);
    // Without a picture there is nothing to save.
    saveBtn->setEnabled(false);
    m_bRenderModified = false;
    m_pAdjustmentWidget->reset();
    m_pAdjustmentWidget->setPanelsEnabled(false);
    m_pAdjustmentWidget->updateWorkingInfo(QVector<QString>(7), QString(), QString(), false);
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
    const int n = int(m_dropList.size());
    if (n == 0)
        return;
    if (!m_imageList.isEmpty()) {
        for (const QString& sPath : std::as_const(m_dropList)) {
            if (m_imageList.contains(sPath)) {
                showMessage(tr("Same picture exists"), 2);
                return;
            }
        }
    }
    QScrollBar* pBar = m_pDirScrollArea->horizontalScrollBar();
    if (pBar->isVisible())
        pBar->setValue(pBar->maximum());

    const bool bEmptyRow = m_pStripLayout->count() == 0;
    if (bEmptyRow) {
        if (m_pDirScrollArea->isHidden()) {
            showStrip();
            m_pDirScrollArea->updateButtonPos();
        }
        m_pRenderWidget->setHasFiles(true);
        m_pDirScrollAreaWidget->setMinimumWidth((n + 5) * 70);
        m_pStripLayout->addStretch();
        m_pStripLayout->setContentsMargins(0, 0, 0, 0);
        m_pRenderWidget->clearImage(false);
        m_iNavState = n == 1 ? 3 : 2;
    } else {
        m_pDirScrollAreaWidget->setMinimumWidth((n + m_pStripLayout->count() + 4) * 70);
        const int p = g_pCurrentTile ? g_pCurrentTile->property("src_positionNumbers").toInt() : 0;
        if (p > 1) {
            m_iNavState = 0;
            setNavigationIcons(true, true);
        } else {
            m_iNavState = 2;
            setNavigationIcons(false, true);
        }
    }

    for (int i = 0; i < n; ++i) {
        const QString& sPath = m_dropList.at(i);
        m_imageList.append(sPath);
        setImageTypeFromSuffix(sPath);
        auto* pTile = new ActionLabel(m_pDirScrollArea, this, m_sImageSuffix, m_sImageClass);
        pTile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        pTile->setProperty("src_path", sPath);
        pTile->setProperty("src_positionNumbers", m_pStripLayout->count());
        m_pStripLayout->insertWidget(m_pStripLayout->count() - 1, pTile, 0, Qt::AlignLeft | Qt::AlignVCenter);
        connect(pTile, &ActionLabel::pressClicked, this, &CMainWindow::onChangeImage);
        connect(pTile, &ActionLabel::allPress, this, &CMainWindow::onDragImagesOfAlignment);
        if (i == 0 && bEmptyRow) {
            m_sImagePath = sPath;
            g_pCurrentTile = pTile;
            pTile->setNormalState(false);
            m_pLastClickedTile = pTile;
            m_pAnchorTile = pTile;
            m_selection.insert(pTile);
            startImport();
        }
    }

    if (m_pDirScrollArea->isHidden()) {
        showStrip();
        m_pDirScrollArea->updateButtonPos();
    }
    m_iconQueue.append(m_dropList);
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(SessionSettings::kGroup));
    settings->setValue(QStringLiteral("lastloadimages"), m_imageList);
}

void CMainWindow::onChangeImage()
{
    if (m_bBusy || m_bSaving)
        return;
    // Another picture would replace the painted one: unsaved edits are asked about first.
    if (m_bRenderModified || m_bImageModified) {
        askToSave(sender(), 1);
        m_bSavedOnce = false;
        return;
    }
    // Tab 7 is a page the adjustment panel does not have; kept so a tile press never
    // reloads a picture from such a page.
    if (m_pAdjustmentWidget->currentIndex() == 7)
        return;
    changeImage(sender());
    m_bSavedOnce = false;
}

void CMainWindow::changeImage(QObject* pItem)
{
    auto* pTile = qobject_cast<ActionLabel*>(pItem);
    if (!pTile)
        return;
    m_pRenderWidget->stopColorPicker();
    clearSelection();
    m_tool.pUndo->setEnabled(false);
    m_tool.pRedo->setEnabled(false);
    m_bUndoEnabled = false;
    m_bRedoEnabled = false;
    m_pRenderWidget->resetEffects();
    m_bNoPendingAction = true;
    setRenderImage(-1, pTile->image());
    m_sImagePath = pTile->property("src_path").toString();
    g_kelmClient->reset(-1, QString(), 0);
    startImport();
    pTile->setNormalState(false);
    g_pCurrentTile = pTile;
    m_selection.insert(pTile);
    const int c = m_pStripLayout->count() - 1;
    const int p = pTile->property("src_positionNumbers").toInt();
    if (c <= 1)
        m_iNavState = 3;
    else if (p == 1)
        m_iNavState = 2;
    else if (p == c)
        m_iNavState = 1;
    else
        m_iNavState = 0;
}

void CMainWindow::clearSelection()
{
    for (ActionLabel* pTile : std::as_const(m_selection))
        pTile->setNormalState(true);
    m_selection.clear();
}

void CMainWindow::clearImageStrip()
{
    m_pRenderWidget->clearSourceObject();
    while (m_pStripLayout->count() > 0) {
        QLayoutItem* pItem = m_pStripLayout->takeAt(0);
        if (QWidget* pWidget = pItem->widget()) {
            if (pWidget == m_pPendingSender)
                m_pPendingSender = nullptr;
            delete pWidget;
        }
        delete pItem;
    }
    m_imageList.clear();
    m_iconQueue.clear();
    m_selection.clear();
    m_tileList.clear();
    g_pCurrentTile = nullptr;
    m_pLastClickedTile = nullptr;
    m_pAnchorTile = nullptr;
    m_pRenderWidget->setRotationAngle(0);
    m_pRenderWidget->setImage(QImage(), true);
    m_pRenderWidget->centerImage();
}

ActionLabel* CMainWindow::tileForPath(const QString& sPath) const
{
    for (int i = 0; i < m_pStripLayout->count(); ++i) {
        auto* pTile = qobject_cast<ActionLabel*>(m_pStripLayout->itemAt(i)->widget());
        if (pTile && pTile->property("src_path").toString() == sPath)
            return pTile;
    }
    return nullptr;
}

void CMainWindow::iconTimerLoop()
{
    if (m_bExitRequested || Kelm::CKelmClient::isIconLoading())
        return;
    if (!m_iconQueue.isEmpty())
        requestThumbnail(m_iconQueue.takeFirst());
    m_pDirScrollArea->updateButtonPos();
    QScrollBar* pBar = m_pDirScrollArea->horizontalScrollBar();
    if (pBar->isVisible()) {
        m_pDirScrollArea->setButtonsVisible(true);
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
    if (sPath.isEmpty())
        return;
    const int i = int(m_imageList.indexOf(sPath));
    if (i >= 0)
        g_kelmClient->loadIcon(sPath, 500, 500, m_iCmdIdBase + i, 0);
}

void CMainWindow::onKelmClientUpdateIcon(int iCmdId, const QImage& img, int iErr, int iSrcWidth, int iSrcHeight)
{
    Q_UNUSED(iSrcWidth);
    Q_UNUSED(iSrcHeight);
    if (m_bCloseAfterIcons) {
        // The close that waited for this thumbnail job goes on (asking again when there are
        // unsaved edits); the thumbnail itself is not used.
        m_bCloseAfterIcons = false;
        if (Kelm::CKelmClient::isImporting()) {
            m_bCloseAfterImport = true;
            Kelm::CKelmClient::cancelImport();
        } else {
            close();
        }
        return;
    }
    if (!isCurrentThumbnailId(iCmdId))
        return;
    const int i = iCmdId - m_iCmdIdBase;
    if (i >= m_imageList.size())
        return;
    if (ActionLabel* pTile = tileForPath(m_imageList.at(i)))
        pTile->setImage(iErr >= 0 ? img : QImage(), true);
}

void CMainWindow::onMoveToLeft()
{
    QScrollBar* pBar = m_pDirScrollArea->horizontalScrollBar();
    if (!pBar->isVisible())
        return;
    int v = pBar->value() - 70;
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
    if (pBar->maximum() <= v) {
        m_pDirScrollArea->onCloseMove();
        v = pBar->maximum();
    }
    pBar->setValue(v);
}

void CMainWindow::setScrollBarValue(int iValue)
{
    if (m_pAdjustmentWidget->currentIndex() == 1)
        m_iBlotraScrollValue = iValue;
    else
        m_iScrollValue = iValue;
}

// ---------------------------------------------------------------------------------------
// Effect thumbnails (nothing fills their queue yet)

void CMainWindow::requestEffectIcon(int iEffectId)
{
    const int i = int(m_effectIds[EffectCatalogue::CategoryAll].indexOf(iEffectId));
    if (i >= 0)
        g_kelmClient->loadEffectIcon(iEffectId, 0, 0, m_iCmdIdBase + i);
}

void CMainWindow::effctTimerLoop()
{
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
    if (!isCurrentEffectIconId(iCmdId))
        return;
    const int i = iCmdId - m_iCmdIdBase;
    if (i >= m_pStripLayout->count())
        return;
    if (auto* pTile = qobject_cast<CEffectThumnail*>(m_pStripLayout->itemAt(i)->widget()))
        pTile->setImage(iErr >= 0 ? img.copy() : QImage());
}

// ---------------------------------------------------------------------------------------
// Not wired to behaviour yet: the effect choice, the status tool bar's zoom, rotation and
// comparison, the list operations and the plain Save come with their own work. Their actions and
// buttons are connected here already.

void CMainWindow::onSwitchEffect(int iCategory) { Q_UNUSED(iCategory); }
void CMainWindow::resetEffect() {}
void CMainWindow::onDoEffect() {}
void CMainWindow::onAboutZentari() {}
void CMainWindow::onOpenDir() {}
void CMainWindow::onFresh() {}
void CMainWindow::onAddFiles() {}
void CMainWindow::onPreviousImage() {}
void CMainWindow::onNextImage() {}
void CMainWindow::onRotateClockwise() {}
void CMainWindow::onRotateCounterClockwise() {}
void CMainWindow::onSwitch() {}
void CMainWindow::onUndo() {}
void CMainWindow::onRedo() {}
void CMainWindow::onShowZoom() {}
void CMainWindow::onShowMinimize() {}
void CMainWindow::onHomePage() {}
void CMainWindow::onZoomFit() {}
void CMainWindow::onZoomOriginal() {}
void CMainWindow::onComparewithSrc(bool bOn) { Q_UNUSED(bOn); }
void CMainWindow::onOpenUserManual() {}
void CMainWindow::onMinSize() {}
void CMainWindow::onMaxSize() {}
void CMainWindow::onHideBottomWidget() {}
void CMainWindow::onResetAll() {}
void CMainWindow::onShare() {}
void CMainWindow::onSetZoomValue(int iValue) { Q_UNUSED(iValue); }
void CMainWindow::onWheelChange() {}
void CMainWindow::onDragImagesOfAlignment() {}
// The plain Save and its answer belong to the full-parameter save, which has no job yet;
// no widget carries the Save action.
void CMainWindow::onsaveFile() {}
void CMainWindow::onKelmClientSaveFile(int iCmdId, bool bOK) { Q_UNUSED(iCmdId); Q_UNUSED(bOK); }
void CMainWindow::onKelmClientUpdateResultImg(int iCmdId, const QImage& img) { Q_UNUSED(iCmdId); Q_UNUSED(img); }
void CMainWindow::onKelmClientUpdateWorkingImg(int, int, int, int, int, int, const QString&, bool,
                                               const QVector<QString>&, bool)
{
}
