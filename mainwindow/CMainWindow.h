#pragma once

#include "common/IMainWindow.h"
#include "engine_client/CCommandThread.h"
#include "kelm/CKelmElement.h"
#include "mainwindow/ActionTable.h"
#include "mainwindow/ActiveView.h"
#include "mainwindow/CompareMode.h"
#include "mainwindow/ControlStates.h"
#include "mainwindow/EffectCatalogue.h"
#include "mainwindow/EffectChoice.h"
#include "mainwindow/PictureStrip.h"
#include "mainwindow/ReadThrough.h"
#include "mainwindow/SaveFlow.h"
#include "mainwindow/ui_CMainWindow.h"

#include <QImage>
#include <QMainWindow>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class ActionLabel;
class CAdjustmentWidget;
class CBasicWidget;
class CColorBlotra;
class CColorBlotraViewWidget;
class CCompareSrcWidget;
class CEffectThumnail;
class CFastAdjustWidget;
class CInformationDlg;
class CIsSave;
class CRenderViewWidget;
class CScrollArea;
class CSettingsDlg;
class QAction;
class QApplication;
class QButtonGroup;
class QHBoxLayout;
class QSlider;
class QTimer;
class QToolBar;

// The application's single top-level window: the left tool column with the open and save
// buttons, the picture views (one visible at a time), the right-hand adjustment panel, the
// status tool bar with the zoom slider, and the bottom strip of effect and picture tiles.
// It holds the state the views and panels share, opens pictures, keeps the settings and
// polls the engine console. Its flows live in classes of their own: the strip's row and
// command ids (PictureStrip), the effect choice and its tiles (EffectChoice), the save
// question, pending action and close rules (SaveFlow), the actions (ActionTable), the
// controls of each state (ControlStates), the view the status bar works on (ActiveView),
// the zoom slider's mouse rules (ZoomSlider) and the comparison (CompareMode).
class CMainWindow : public QMainWindow, public Kelm::CKelmElement, public Ui::MainWindow, public IMainWindow
{
    Q_OBJECT
    friend class TestMainWindow;

public:
    // pBase: the engine client's own instance; the string is not used.
    CMainWindow(Kelm::CBase* pBase, const QString& sUnused, QWidget* pParent = nullptr);
    ~CMainWindow() override;

    void installAppEventFilter(QApplication* pApp);
    // Opens a picture without a dialog (the file chosen in the start-up dialog).
    void openImagePath(const QString& sPath);

    // IMainWindow
    void setZoomSliderValue(double dZoom) override;
    void setUndoEnabled(bool bEnabled) override;
    void setRedoEnabled(bool bEnabled) override;
    void setImageModified(bool bModified) override;
    void showBottomWidget(bool bShow) override;
    void onSwitchEffect(int iCategory) override;
    void resetEffect() override;
    void clearCurrentEffect() override;
    int getEffectCategory() const override { return m_iEffectCategory; }
    void showBasicView(bool bShow) override;
    // The fast-adjust panel's tilt-shift controls, forwarded to the fast-adjust view.
    void showCircleTiltShift(bool bOn) override;
    void showLineTiltShift(bool bOn) override;
    void setTiltShiftStrength(int iStrength) override;
    void setTiltShiftAngle(int iAngle) override;
    void setShiftStyle(int iStyle) override;
    void hideTiltShift() override;
    int tiltShiftStrength() const override;
    void resetTiltShiftButtons() override;
    void refreshFastAdjust();
    // Before the selective-colour page reloads the canvas: unsaved strokes are asked about.
    ECanvasReload confirmCanvasReload() override;

    // Upper-cased suffix and class ("LDR", "RAW" or "HDR") of a path, kept for the tiles.
    void setImageTypeFromSuffix(const QString& sPath);
    QString imageSuffix() const { return m_sImageSuffix; }
    QString imageClass() const { return m_sImageClass; }

    void readSettings();
    void writeSettings();
    void saveSettings(int iColorSpace, int iIntent, int iQuality, bool bHideStartup, int iPrecision);

    // Busy state: controls disabled and the window's size frozen, or everything back.
    void disableControls(int iMode);
    void enableControls(int iNavState);
    void beginBusy();

    void setRenderImage(int iCmdId, const QImage& img);

    // Opening pictures and the strip.
    bool openFile();
    void loadImageList();
    void changeImage(QObject* pItem);
    void clearSelection();
    void clearImageStrip();
    void requestThumbnail(const QString& sPath);
    void resetNoImageState();

    // Folders and lists: open a folder (the strip is emptied; its pictures are not read),
    // reload the strip from the drop list or the pictures remembered last, step to the next
    // or previous picture, raise the window and open a picture. Nothing in the window starts
    // them yet.
    void openDirectory(const QString& sDir);
    void refresh();
    void reloadLastImages();
    void nextImage();
    void previousImage();
    void activateAndOpen(const QString& sPath);
    // The selected pictures could be handled as one (no HDR or EXR, one suffix).
    bool selectionIsUniform() const { return m_strip.selectionIsUniform(); }
    // Whether a thumbnail answer with this id belongs to the current command-id range.
    bool isCurrentThumbnailId(int iCmdId) const { return m_strip.isCurrentThumbnailId(iCmdId); }
    bool isCurrentEffectIconId(int iCmdId) const { return m_strip.isCurrentEffectIconId(iCmdId); }
    void requestEffectIcon(int iEffectId);
    // The strip shows one category's effect tiles (or the frames), the current choice pressed.
    void fillEffectStrip(int iCategory);

    // The save question before an action that would lose unsaved changes; the action (a
    // row of the pending-action table) runs after "No" at once, after "Yes" when the save
    // has succeeded. Runs the question's own event loop.
    void askToSave(QObject* pSender, int iAction);
    void runPendingAction(QObject* pSender, int iAction);
    // A save job runs (from the request until its answer).
    bool isSaving() const { return m_saveFlow.isSaving(); }

signals:
    void updateCompareImage();

public slots:
    void showSettings();
    void cmdTimerLoop();

    // Opening pictures, drops and the strip.
    void onOpenFile();
    void onKelmClientResetServerOK(int iCmdId);
    void onUpdateImage(int iCmdId, const QImage& img);
    void onDropUpdate(QStringList urlList);
    void onChangeImage();
    void iconTimerLoop();
    void onKelmClientUpdateIcon(int iCmdId, const QImage& img, int iErr, int iSrcWidth, int iSrcHeight);
    void onMoveToLeft();
    void onMoveToRight();
    void setScrollBarValue(int iValue);

    // Effect tiles and effect thumbnails.
    void onDoEffect();
    void effctTimerLoop();
    void onKelmClientUpdateEffectIcon(int iCmdId, const QImage& img, int iErr, int iSrcWidth, int iSrcHeight);

    // Tool actions, zoom and rotation.
    void onAboutZentari();
    void onOpenDir();
    void onFresh();
    void onAddFiles();
    void onPreviousImage();
    void onNextImage();
    void onRotateClockwise();
    void onRotateCounterClockwise();
    void onSwitch();
    void onUndo();
    void onRedo();
    void onShowZoom();
    void onShowMinimize();
    void onHomePage();
    void onZoomFit();
    void onZoomOriginal();
    void onComparewithSrc(bool bOn);
    void onOpenUserManual();
    void onMinSize();
    void onMaxSize();
    void onHideBottomWidget();
    void onResetAll();
    void onShare();
    void onSetZoomValue(int iValue);
    void onWheelChange();
    void onScroolBarChange();
    void onDragImagesOfAlignment();
    void onCtrlSelectImages();
    void onShiftSelectImages();
    // Opens the share service's log-in page for the account in "share.xml".
    void onWeb();

    // Saving and the engine's other answers.
    void onsaveFile();
    // Save As: asks for the file and starts the save of the current mode; true when a save
    // was started.
    bool onsaveFileAs();
    // iCode: the job's result, negative when nothing was written (sMsg says why).
    void onSaveApetureImageOK(int iCmdId, int iCode, const QString& sMsg);
    void onSaveShiftImageOK(int iCmdId, int iCode, const QString& sMsg);
    void onIsSaveYes();
    void onIsSaveNo();
    void onKelmClientSaveFile(int iCmdId, bool bOK);
    void onLoadFullImageOK(int iCmdId, bool bNeedSave);
    void onKelmClientUpdateResultImg(int iCmdId, const QImage& img);
    void onKelmClientUpdateWorkingImg(int iCmdId, int iSrcWidth, int iSrcHeight, int iOrgWidth, int iOrgHeight,
                                      int iErr, const QString& sErr, bool bTif16, const QVector<QString>& exif,
                                      bool bLoad);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void createViews();
    void createPictureViews();
    void createStrip();
    void createAdjustmentPanel();
    void connectKelmClient();
    void createActions();
    void createStatusBar();
    void initFormatLists();
    void initEffectTables();
    void connectEffectTile(CEffectThumnail* pTile);
    // Checks the hidden category button of a category, unchecking the others (all of them
    // for a value that has none).
    void checkCategoryButton(int iCategory);
    bool isFastAdjustPage() const;
    ActiveView activeView() const;
    // Applies the effect choice to the current page's view: the shift pipeline on the
    // fast-adjust page, the canvas's two layer passes on the other.
    void applyLook();
    // Gives the shift pipeline the window's choice when it renders another look.
    void bringShiftPipelineIntoStep();
    // After a new picture's import: the fresh pipelines get what the panel and the effect
    // choice still show.
    void bringPipelinesIntoStep();
    void turnPicture(int iDegrees);
    void createDialogs();
    void createCategoryGroup();
    void initControlStates();
    void readColourSettings();
    void startTimers();
    void startConsole();
    void advanceCmdIdBase() { m_strip.advanceCmdIdBase(); }
    bool isConsoleEnabled() const;
    // Shows a modal message of the given type.
    void showMessage(const QString& sMsg, int iType);
    // Shows "Image is being processed, please wait ..." and gives true while an import or a
    // save runs: nothing may start another meanwhile.
    bool refuseWhileProcessing();
    // The save dialog of Save As: the chosen path with the suffix of the chosen filter added
    // when the name has none; empty when cancelled.
    QString askSavePath(const QString& sFilter);
    // Ends a save in the window: stops the animation of the view that saved, enables the
    // window again and reports; only a successful save clears the modified flag and runs
    // the action that asked the save question.
    void finishSave(bool bOK, bool bSelectiveColour);
    // A save's answer: a failure is reported and the edits are kept.
    void answerSave(int iCode, const QString& sMsg, bool bSelectiveColour);
    // Carries out a close that waited for the import which has just answered.
    void closeIfWaitingForImport();
    // Shows or hides the strip with its side pieces and gives the thumbnails action the
    // icon that offers the other.
    void showStrip();
    void hideStrip();
    void showStripIfHidden();
    // Makes room in the row for a drop of n pictures and sets the navigation state; true
    // when the row was empty (the drop's first picture is then imported).
    bool prepareRowForDrop(int n);
    // The Classic effect tiles of a new picture; the import starts after the first.
    void fillClassicTiles();
    void initNameFilters();
    // Adds picture tiles for the paths (a drop, or files chosen to add); with bRecordOpenPath
    // the first becomes "lastopenpath".
    void addPictures(const QStringList& paths, bool bRecordOpenPath);
    // Next or previous picture (iAction: its pending action), after the save question when
    // there are unsaved edits.
    void stepPicture(int iAction);
    // Makes the step's tile the working picture's and imports its picture.
    void goToPicture(const PictureStrip::SStep& step);
    // Starts the import of m_sImagePath in the busy state.
    void startImport();
    void disableUndoRedo();
    void setNavigationIcons(bool bPreviousEnabled, bool bNextEnabled);
    // The selective-colour save and the fast-adjust save of Save As.
    void requestSelectiveColourSave();
    void requestFastAdjustSave();

    // Shared window state.
    bool m_bBusy = false;
    bool m_bImageModified = false;
    bool m_bRenderModified = false;
    int m_iRotation = 0;
    int m_iNavState = 0;
    bool m_bUndoEnabled = false;
    bool m_bRedoEnabled = false;
    bool m_bZoomFitting = false;
    int m_iColorSpace = 0;
    int m_iIntent = 0;
    int m_iQuality = 1;
    int m_iPrecision = 0;
    QSize m_previewSize = QSize(2000, 900);
    QSize m_minSize;
    QSize m_maxSize;
    bool m_bExitRequested = false;
    bool m_bFullImageLoaded = false;
    // Set by the pending action that reloads the canvas for the selective-colour page.
    bool m_bCanvasReloaded = false;
    QString m_sSavePath;
    bool m_bTif16 = false;
    int m_iScrollValue = 0;
    int m_iBlotraScrollValue = 0;
    QApplication* m_pApp = nullptr;

    // Timers and the console reader.
    QTimer* m_pIconTimer = nullptr;
    QTimer* m_pEffectTimer = nullptr;
    QTimer* m_pCmdTimer = nullptr;
    QTimer* m_pWheelTimer = nullptr;
    Kelm::CCommandThread m_commandThread;

    // Children.
    CRenderViewWidget* m_pRenderWidget = nullptr;
    CBasicWidget* m_pBasicViewWidget = nullptr;
    CColorBlotraViewWidget* m_pColorBlotraViewWidget = nullptr;
    CCompareSrcWidget* m_pCompareWidget = nullptr;
    CScrollArea* m_pDirScrollArea = nullptr;
    QWidget* m_pDirScrollAreaWidget = nullptr;
    QHBoxLayout* m_pStripLayout = nullptr;
    CAdjustmentWidget* m_pAdjustmentWidget = nullptr;
    CFastAdjustWidget* m_pFastAdjustWidget = nullptr;
    CColorBlotra* m_pColorBlotraPanel = nullptr;
    QToolBar* m_pStatusTextToolBar = nullptr;
    QSlider* m_pZoomSlider = nullptr;
    std::unique_ptr<QButtonGroup> m_pCategoryGroup;
    CSettingsDlg* m_pSettingsDlg = nullptr;
    CIsSave* m_pIsSaveDlg = nullptr;
    CInformationDlg* m_pShutdownDlg = nullptr;
    SMenuActions m_menu;
    SToolActions m_tool;
    ControlStates m_controls;
    CompareMode m_compare;

    // The save question, its pending action and the close rules, and the window's names
    // for their state.
    SaveFlow m_saveFlow;
    ReadThrough<SaveFlow, bool> m_bNoPendingAction{m_saveFlow, &SaveFlow::noPendingAction};
    ReadThrough<SaveFlow, int> m_iPendingAction{m_saveFlow, &SaveFlow::pendingAction};
    ReadThrough<SaveFlow, QObject*> m_pPendingSender{m_saveFlow, &SaveFlow::pendingSender};
    ReadThrough<SaveFlow, bool> m_bCloseConfirmed{m_saveFlow, &SaveFlow::closeConfirmed};
    ReadThrough<SaveFlow, bool> m_bCloseAfterIcons{m_saveFlow, &SaveFlow::closeAfterIcons};
    ReadThrough<SaveFlow, bool> m_bCloseAfterImport{m_saveFlow, &SaveFlow::closeAfterImport};
    ReadThrough<SaveFlow, bool> m_bSavedOnce{m_saveFlow, &SaveFlow::savedOnce};

    // Pictures and the strip: the row and what it holds, and the window's names for them.
    PictureStrip m_strip;
    QStringList& m_imageList = m_strip.imageList();
    QStringList& m_iconQueue = m_strip.iconQueue();
    QSet<ActionLabel*>& m_selection = m_strip.selection();
    QList<ActionLabel*>& m_tileList = m_strip.tileList();
    int& m_iCmdIdBase = m_strip.cmdIdBase();
    int& m_iCmdIdStep = m_strip.cmdIdStep();
    QString m_sImageSuffix;
    QString m_sImageClass;
    QString m_sPendingPath;
    QString m_sImagePath;
    QStringList m_dropList;
    // Folders and lists.
    QStringList m_nameFilters;
    QString m_sPendingFolder;
    QStringList m_loadList;
    bool m_bListFromDrop = false;
    QString m_sActivatePath;
    bool m_bNoActivate = false;
    int m_iLastScrollValue = 0;
    // The last answer about a working picture of the render view: its error and message, and
    // the picture information it brought.
    int m_iWorkingErr = -1;
    QString m_sWorkingErr;
    QVector<QString> m_workingInfo;
    QStringList m_standardFormats;
    QStringList m_rawFormats;
    QStringList m_hdrFormats;
    QStringList m_saveFormats;

    // The effect catalogue, the strip's category and the effect choice, and the window's
    // names for them; effect thumbnails still to request.
    EffectChoice m_effects{m_strip};
    int& m_iEffectCategory = m_effects.category();
    int& m_iEffectId = m_effects.effectId();
    int& m_iFrameId = m_effects.frameId();
    QList<int> m_effectIconQueue;
};
