/*
 * Builds the picture on screen by compositing a partly transparent top layer over a bottom one,
 * and keeps those layers in step with strokes, engine renders, rotation and undo. loadImage()
 * fills the layers and commits the first history entry; strokes then change the grey layer's alpha
 * and the seed mask, and composeDisplay() refreshes the picture that paintEvent() draws. Untouched
 * base copies go to the engine, and the renders come back through the two onUpdateApeture slots,
 * which put the painted alpha back on. The layers must share one size, so rotate() turns them
 * together and acceptRender() drops renders that do not fit.
 */
#include "selective_colour/CColorBlotraViewWidget.h"
#include "selective_colour/ui_CColorBlotraViewWidget.h"

#include "common/AppGlobals.h"
#include "common/IMainWindow.h"
#include "engine_client/PipelineTypes.h"
#include "graphcut/GraphCutSelect.h"
#include "selective_colour/BrushStamps.h"
#include "selective_colour/CUndoCommand.h"
#include "selective_colour/LatestImageWriter.h"
#include "selective_colour/LayerImaging.h"
#include "selective_colour/LayerPipelines.h"
#include "selective_colour/Logging.h"

#include <QAction>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QTimer>
#include <QUndoStack>

#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace SelectiveColour;

namespace {

// The two mask values differ in their colour bytes and not in alpha, so a pixel is classified by
// its blue byte: 1 is selected, 0 is not. restoreEntry() relies on this.
constexpr QRgb kSelected = 0xff010101u;   // (1,1,1,255)
constexpr QRgb kUnselected = 0xff000000u; // (0,0,0,255)
// Longest side, in pixels, of the picture handed to the graph cut; larger pictures are reduced
// first.
constexpr int kGraphCutSide = 1024;

QImage newSeedMask(const QSize& size)
{
    QImage mask(size, QImage::Format_ARGB32);
    mask.fill(kUnselected);
    return mask;
}

} // namespace

// Everything the slots and event handlers touch is created here, and the child timers, movie and
// undo stack belong to this widget through their parent pointer. The main window pointer may be
// null, which is why each use of it in this class is tested first.
CColorBlotraViewWidget::CColorBlotraViewWidget(QWidget* parent, IMainWindow* pMainWindow)
    : QWidget(parent)
    , m_pUi(std::make_unique<Ui::ColorBlotraViewWidget>())
    , m_pMainWindow(pMainWindow)
    , m_wait(this, QStringLiteral(":/res/umbrix/Images/WaitInfo/"))
{
    m_pUi->setupUi(this);
    m_view.setViewSize(size());

    connectEngineRenders(this);

    m_pSetImageTimer = new QTimer(this);
    connect(m_wait.waitTimer(), &QTimer::timeout, this, &CColorBlotraViewWidget::onChangeWaitIcon);
    connect(m_wait.saveTimer(), &QTimer::timeout, this, &CColorBlotraViewWidget::onSaveWaitIcon);
    connect(m_pSetImageTimer, &QTimer::timeout, this, &CColorBlotraViewWidget::onSetBlotraImage);

    m_brushBackground = QPixmap(QStringLiteral(":/res/umbrix/Images/Advanced/brushback.png"));

    m_pWaitMovie = new QMovie(QStringLiteral(":/res/umbrix/Images/WaitInfo/wait.gif"), QByteArray(), this);
    m_pUi->m_pGifLabel->setMovie(m_pWaitMovie);
    m_pWaitMovie->stop();
    m_pUi->m_pGifLabel->hide();
    m_pUi->m_pWaitInfo->hide();

    m_pUndoStack = new QUndoStack(this);
    m_pRenderFile = std::make_unique<CLatestImageWriter>(writableDataPath(QStringLiteral("img.png")));

    // Usable before the panel sets its brush: the panel's defaults.
    setBrush(m_iDiameter, m_iSoftness, m_iOpacity);
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their complete definitions.
CColorBlotraViewWidget::~CColorBlotraViewWidget() = default;

// ---------------------------------------------------------------------------------------------
// Loading and layers

bool CColorBlotraViewWidget::loadImage()
{
    // The total must be zero before initLayers() commits the first history entry, since that entry
    // records the rotation it was taken at.
    m_iRotation = 0;
    if (m_pMainWindow) {
        m_pMainWindow->setUndoEnabled(false);
        m_pMainWindow->setRedoEnabled(false);
    }
    m_history.clear();

    m_bShowRed = true;
    m_bBrushPreview = false;
    m_bGrayBrush = false;
    m_bPan = false;
    m_bColorOnTop = false;
    m_bSecondPassPending = false;
    m_view.setPanOffset(QPoint());

    QImage source = layerPipelines()->getSourceImage();
    if (source.isNull()) {
        // The importer could not read the file: nothing of the previous picture may stay
        // editable, since its history is gone.
        blankCanvas();
        return false;
    }
    const QSize view = m_view.viewSize();
    // Reduces the picture only when both sides exceed the view. In an 800x600 view a 4000x3000
    // source becomes 800x600, while a 4000x500 source keeps its full size and is handled by the
    // zoom alone.
    if (source.width() > view.width() && source.height() > view.height())
        source = source.scaled(view, Qt::KeepAspectRatio, Qt::FastTransformation);
    m_colorLayer = source.convertToFormat(QImage::Format_ARGB32);

    // The geometry needs the picture size before zoomFit() below can work out a scale from it.
    m_view.setPictureSize(m_colorLayer.size());
    if (m_pMainWindow)
        m_pMainWindow->setZoomSliderValue(1.0);
    zoomFit();
    m_displayImage = m_colorLayer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    initLayers();
    return true;
}

// Null layers are the "no picture" state: strokes, renders, history restores and automatic
// selection test for them and return early.
void CColorBlotraViewWidget::blankCanvas()
{
    for (QImage* layer : {&m_colorLayer, &m_grayLayer, &m_redLayer, &m_colorBase, &m_grayBase, &m_redBase,
                          &m_graySource, &m_seedMask, &m_displayImage, &m_colorOnTopRed, &m_colorOnTopColor,
                          &m_colorOnTopGray, &m_colorOnTopColorSource, &m_colorOnTopRedSource})
        *layer = QImage();
    m_view.setPictureSize(QSize());
    // Ends a stroke in progress, so a mouse release that follows does not commit a history entry.
    m_bPressed = false;
    hideWaitInfo();
    update();
}

// Rebuilds the whole stack from m_colorLayer, so that layer must be set first. The assignments
// share pixel data until one side is written to, when QImage makes its own copy; painting a layer
// therefore leaves its base intact.
void CColorBlotraViewWidget::initLayers()
{
    if (m_colorLayer.isNull())
        return;
    // The threads are started before the pictures are handed over, in the same order as in
    // clear().
    layerPipelines()->startApetureThreads();
    m_colorBase = m_colorLayer;
    m_colorOnTopColor = m_colorLayer;
    m_grayLayer = toGreyImage(m_colorLayer).convertToFormat(QImage::Format_ARGB32);
    m_grayBase = m_grayLayer;
    m_colorOnTopGray = m_grayLayer;
    m_redLayer = toRedImage(m_colorLayer).convertToFormat(QImage::Format_ARGB32);
    sendOrgImage(m_redLayer);
    sendBlurImage(m_grayLayer);
    m_colorOnTopRed = m_redLayer;
    m_redBase = m_redLayer;
    m_colorOnTopColorSource = m_colorLayer;
    m_colorOnTopRedSource = m_redBase;
    m_graySource = m_grayBase;
    m_seedMask = newSeedMask(m_colorLayer.size());
    composeDisplay();
    // The history restarts with the unpainted state as entry 0. undo() can go back to it but no
    // further, and treats index 0 as the point where the undo button goes off.
    m_history.clear();
    m_history.commit(m_grayLayer, m_seedMask, m_iRotation);
}

void CColorBlotraViewWidget::sendOrgImage(const QImage& image)
{
    if (!image.isNull())
        layerPipelines()->setApetureOrgImage(bgrMat(image));
}

void CColorBlotraViewWidget::sendBlurImage(const QImage& image)
{
    if (!image.isNull())
        layerPipelines()->setApetureBlurImage(bgrMat(image));
}

void CColorBlotraViewWidget::setShowRed(bool b)
{
    m_bShowRed = b;
    if (m_colorLayer.isNull())
        return;
    // The bases are sent instead of the current layers, so the engine starts from the plain
    // picture and not from its own earlier render. The display is composed at once from the layers
    // at hand and again when renders arrive.
    sendOrgImage(b ? m_redBase : m_colorBase);
    sendBlurImage(m_grayBase);
    composeDisplay();
}

void CColorBlotraViewWidget::setShiftStyle(int iStyle)
{
    Q_UNUSED(iStyle);
    updateGrayLayer();
    if (m_pMainWindow)
        m_pMainWindow->setImageModified(true);
}

void CColorBlotraViewWidget::setApertureStrength(int id)
{
    Q_UNUSED(id);
    updateGrayLayer();
}

void CColorBlotraViewWidget::showBottomWidget(bool b)
{
    if (m_pMainWindow)
        m_pMainWindow->showBottomWidget(b);
}

// Recomputes the grey pixels from the colour base while keeping what has been painted. The display
// is not composed here; that follows when the engine returns a grey-layer render.
void CColorBlotraViewWidget::updateGrayLayer()
{
    if (m_colorBase.isNull())
        return;
    const QImage g = toGreyImage(m_colorBase).convertToFormat(QImage::Format_ARGB32);
    m_grayBase = g;
    QImage layer = g;
    // The fresh grey takes the alpha of the current layer, so strokes survive. If the alpha cannot
    // be taken over, the current layer stays as it is.
    if (takeAlpha(layer, m_grayLayer))
        m_grayLayer = layer;
    sendBlurImage(m_grayLayer);
}

void CColorBlotraViewWidget::setColorOnTop(bool b)
{
    m_bColorOnTop = b;
    // Makes the next accepted render store its layer without composing; that render sets the flag
    // again and the one after it composes. With two pictures sent below, this avoids showing one
    // new layer together with one old one.
    m_bRecompose = false;
    if (m_colorLayer.isNull())
        return;
    sendBlurImage(m_grayBase);
    sendOrgImage(m_bShowRed ? m_redBase : m_colorLayer);
}

void CColorBlotraViewWidget::clear()
{
    emit resetForClear();
    if (m_pMainWindow)
        m_pMainWindow->setImageModified(false);
    if (m_colorBase.isNull())
        return;
    // The layers go back to the bases, which drops the painted transparency and the effect renders
    // together. The screen follows later, once the renders requested below have come in.
    m_colorLayer = m_colorBase;
    m_grayLayer = m_grayBase;
    m_redLayer = m_redBase;
    m_colorOnTopRed = m_redBase;
    m_colorOnTopColor = m_colorBase;
    m_seedMask = newSeedMask(m_colorBase.size());
    m_bRecompose = false;
    layerPipelines()->startApetureThreads();
    sendBlurImage(m_grayBase);
    sendOrgImage(m_redBase);
}

// ---------------------------------------------------------------------------------------------
// Pipelines

void CColorBlotraViewWidget::applyEffect(int iEffect, int iFrame)
{
    // The message stays up until composeDisplay() hides it, which the first pass of an effect does
    // not reach through the colour-layer slot.
    showWaitInfo(10);
    m_iEffectId = iEffect;
    m_iFrameId = iFrame;
    // An effect takes two requests. applyEffect(5, 3) sends {5, 3, 0} now; when its colour-layer
    // render is accepted, onUpdateApetureOrgImg() clears this flag and sends {0, 3, 0}. The flag
    // must be set before the request, so that a quick answer already finds it.
    m_bSecondPassPending = true;
    layerPipelines()->setApeturePipeline(PID_EFFECT, QVector<int>{iEffect, iFrame, 0}, true, 1, false);
}

// Keeps the one-size rule for layers. A render can be out of date when it arrives: one requested
// at 800x600 no longer fits after a quarter turn has made the layers 600x800, and storing it would
// break the per-pixel work between layers.
bool CColorBlotraViewWidget::acceptRender(const QImage& img, const char* sWhich) const
{
    if (m_grayLayer.isNull()) {
        qCWarning(lcSelectiveColour, "%s render ignored: the canvas has no picture", sWhich);
        return false;
    }
    if (img.isNull() || img.size() != m_grayLayer.size()) {
        qCWarning(lcSelectiveColour, "%s render ignored: %dx%d does not match the layers' %dx%d", sWhich, img.width(), img.height(),
                 m_grayLayer.width(), m_grayLayer.height());
        return false;
    }
    return true;
}

void CColorBlotraViewWidget::onUpdateApetureOrgImg(int iCmdId, QImage& img)
{
    Q_UNUSED(iCmdId);
    // The file is written before the size check, so a render that the canvas refuses still reaches
    // the disk.
    if (!img.isNull())
        m_pRenderFile->write(img);
    if (!acceptRender(img, "Colour-layer"))
        return;
    QImage render = img.convertToFormat(QImage::Format_ARGB32);
    // With colour on top this layer carries the transparency, so the old alpha is moved onto the
    // render before it replaces the layer. Otherwise the colour or red layer lies at the bottom
    // and the render is stored unchanged.
    if (m_bColorOnTop) {
        QImage& target = m_bShowRed ? m_colorOnTopRed : m_colorOnTopColor;
        takeAlpha(render, target);
        target = render;
    } else {
        (m_bShowRed ? m_redLayer : m_colorLayer) = render;
    }
    // The first pass ends here without composing or touching m_bRecompose, so the display waits
    // for a later render.
    if (m_bSecondPassPending) {
        m_bSecondPassPending = false;
        layerPipelines()->setApeturePipeline(PID_EFFECT, QVector<int>{0, m_iFrameId, 0}, false, 1, false);
        return;
    }
    if (m_bRecompose)
        composeDisplay();
    m_bRecompose = true;
}

void CColorBlotraViewWidget::onUpdateApetureBlurImg(int iCmdId, QImage& img)
{
    Q_UNUSED(iCmdId);
    if (!acceptRender(img, "Grey-layer"))
        return;
    QImage render = img.convertToFormat(QImage::Format_ARGB32);
    // Stored before takeAlpha() so that the grey brush has a source without the painted holes. The
    // change of alpha below detaches render from this copy.
    m_graySource = render;
    if (m_bColorOnTop) {
        m_colorOnTopGray = render;
    } else {
        // The transparency painted so far survives the render.
        takeAlpha(render, m_grayLayer);
        m_grayLayer = render;
    }
    if (m_bRecompose)
        composeDisplay();
    m_bRecompose = true;
}

void CColorBlotraViewWidget::onWaitInfo(int iCmdId, int icode, QString sMsg)
{
    Q_UNUSED(iCmdId);
    m_iLastProgressCode = icode;
    m_sLastProgress = sMsg;
}

void CColorBlotraViewWidget::onSetBlotraImage()
{
    m_pSetImageTimer->stop();
    initLayers();
}

// ---------------------------------------------------------------------------------------------
// Composition and painting

void CColorBlotraViewWidget::composeDisplay(const QRect& rect)
{
    // Without layers the old picture must be dropped too, or paintEvent() would go on drawing it.
    if (m_grayLayer.isNull()) {
        m_displayImage = QImage();
        hideWaitInfo();
        update();
        return;
    }
    // The mode decides which layer has the holes: normally grey lies over colour or red, and with
    // colour on top the order is reversed and grey shows through.
    const QImage& top = m_bColorOnTop ? (m_bShowRed ? m_colorOnTopRed : m_colorOnTopColor) : m_grayLayer;
    const QImage& bottom = m_bColorOnTop ? m_colorOnTopGray : (m_bShowRed ? m_redLayer : m_colorLayer);
    // A partial update is valid only if the rest of the display picture is already right. A new
    // size or format, for example after setImageForUndo(), forces a full composition even when a
    // rectangle was given.
    const bool bWhole = rect.isNull() || m_displayImage.size() != m_grayLayer.size()
                        || m_displayImage.format() != QImage::Format_ARGB32_Premultiplied;
    if (bWhole && (m_displayImage.size() != m_grayLayer.size()
                   || m_displayImage.format() != QImage::Format_ARGB32_Premultiplied))
        m_displayImage = QImage(m_grayLayer.size(), QImage::Format_ARGB32_Premultiplied);
    const QRect area = bWhole ? m_displayImage.rect() : rect;
    composeOver(m_displayImage, top, bottom, area);
    hideWaitInfo();
    if (bWhole)
        update();
    else
        update(viewRectOf(area));
}

QRect CColorBlotraViewWidget::viewRectOf(const QRect& imageRect) const
{
    // Two extra pixels on each side: a view rectangle at (10, 10) of 20x20 is repainted as (8, 8)
    // of 24x24, which covers edge pixels that a scaled picture blends across the border.
    return m_view.viewRectOf(imageRect).adjusted(-2, -2, 2, 2);
}

void CColorBlotraViewWidget::paintEvent(QPaintEvent* event)
{
    if (!isVisible()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect view(QPoint(0, 0), m_view.viewSize());
    painter.setClipRect(view);
    painter.fillRect(view, QColor(52, 52, 52));

    if (!m_displayImage.isNull()) {
        // The picture's centre lands on the centre point plus the pan offset.
        painter.save();
        painter.setTransform(m_view.pictureToView(), true);
        painter.drawImage(0, 0, m_displayImage);
        // The brush preview and save overlay below are placed in widget coordinates; without the
        // restore they would be zoomed and moved with the picture.
        painter.restore();
    }

    if (m_bBrushPreview) {
        painter.drawPixmap((width() - m_brushBackground.width()) / 2, (height() - m_brushBackground.height()) / 2,
                           m_brushBackground);
        painter.drawPixmap((width() - m_brushCursor.width()) / 2, (height() - m_brushCursor.height()) / 2,
                           m_brushCursor);
    }

    if (m_wait.isSaving()) {
        QFont font(QStringLiteral("Arial"), 11);
        font.setStyleStrategy(QFont::PreferAntialias);
        m_wait.draw(painter, m_view.viewSize(), WaitOverlay::text(WaitOverlay::WaitSaveAndRendering), font);
    }
}

void CColorBlotraViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The new size must be in place before zoomFit(), which then replaces the user's zoom with the
    // fitting one.
    m_view.setViewSize(size());
    zoomFit();
    update();
}

// ---------------------------------------------------------------------------------------------
// Zoom, placement and rotation

double CColorBlotraViewWidget::fitScale()
{
    // Computes the fit and moves the slider, but leaves the view's own scale alone; zoomFit()
    // applies the result through setScale().
    const double z = m_view.fitScale();
    if (m_pMainWindow)
        m_pMainWindow->setZoomSliderValue(z);
    return z;
}

void CColorBlotraViewWidget::setScale(double dScale)
{
    m_view.setScale(dScale);
    update();
}

void CColorBlotraViewWidget::updateOffset()
{
    m_view.updateOriginFromCentre();
}

void CColorBlotraViewWidget::centerImage()
{
    m_view.placeCentred();
    update();
}

void CColorBlotraViewWidget::zoomFit()
{
    m_view.placeCentred();
    setScale(fitScale());
}

void CColorBlotraViewWidget::rotate(int iAngle)
{
    // History entries are not turned here. They keep the total they were taken at, and
    // restoreEntry() makes up the difference.
    m_iRotation += iAngle;
    // Counter-clockwise on screen, as the save turns the picture by the rotation total.
    for (QImage* layer : {&m_colorLayer, &m_grayLayer, &m_grayBase, &m_redLayer, &m_redBase, &m_seedMask,
                          &m_colorOnTopRed, &m_colorOnTopColor, &m_colorBase, &m_graySource,
                          &m_colorOnTopColorSource, &m_colorOnTopGray, &m_colorOnTopRedSource, &m_displayImage})
        *layer = turnedImage(*layer, iAngle);
    m_view.setPictureSize(m_colorLayer.size());
    // A quarter turn swaps width and height, so the origin is worked out again from the centre
    // point, which stays where it was.
    updateOffset();
    // The engine needs the turned pictures as well; otherwise its next render would come back in
    // the old orientation.
    if (!m_colorLayer.isNull()) {
        sendOrgImage(m_bShowRed ? m_redBase : m_colorBase);
        sendBlurImage(m_grayBase);
    }
    update();
}

// ---------------------------------------------------------------------------------------------
// Animations and wait messages

void CColorBlotraViewWidget::startSaveWaitIcon()
{
    // While saving runs, mouse presses and moves return early, so no stroke changes the layers,
    // and paintEvent() draws the overlay.
    m_wait.startSaving();
}

void CColorBlotraViewWidget::stopSaveWaitIcon()
{
    m_wait.stopSaving();
    update();
}

bool CColorBlotraViewWidget::isSaveAnimationRunning() const
{
    return m_wait.isSaving();
}

void CColorBlotraViewWidget::onSaveWaitIcon()
{
    m_wait.advance();
    update();
}

void CColorBlotraViewWidget::onChangeWaitIcon()
{
    m_wait.advance();
    update();
}

void CColorBlotraViewWidget::startWaitIcon()
{
    m_wait.startWaiting();
}

void CColorBlotraViewWidget::stopWaitIcon()
{
    m_wait.stopWaiting();
}

void CColorBlotraViewWidget::showWaitInfo(int iType)
{
    m_pWaitMovie->start();
    m_pUi->m_pGifLabel->show();
    m_pUi->m_pWaitInfo->show();
    const QString sText = WaitOverlay::text(iType);
    // A type without text leaves the label's previous wording in place.
    if (!sText.isEmpty())
        m_pUi->m_pWaitInfo->setText(sText);
}

void CColorBlotraViewWidget::hideWaitInfo()
{
    m_pWaitMovie->stop();
    m_pUi->m_pGifLabel->hide();
    m_pUi->m_pWaitInfo->hide();
}

bool CColorBlotraViewWidget::isWaitInfoShown() const
{
    // isHidden() reflects the label's own state, so the answer is also right while the canvas
    // itself is not on screen; isVisible() would be false then.
    return !m_pUi->m_pWaitInfo->isHidden();
}

// ---------------------------------------------------------------------------------------------
// Brush and strokes

void CColorBlotraViewWidget::setBrush(int iDiameter, int iSoftness, int iOpacity)
{
    // Below 5 the stamp spacing trunc(d / 5) is 0 and a stroke would never advance.
    m_iDiameter = qMax(iDiameter, kMinBrushDiameter);
    m_iSoftness = iSoftness;
    m_iOpacity = iOpacity;
    // The stamps are prepared once per brush setting, so a stroke only has to apply them.
    m_brushCursor = makeBrushCursor(m_iDiameter, m_iSoftness, m_iOpacity);
    m_eraseStamp = makeEraseStamp(m_iDiameter, m_iSoftness, m_iOpacity);
    m_discStamp = makeDiscStamp(m_iDiameter, m_iOpacity);
    // No real cursor side is -1, so the next updateBrushCursor() rebuilds the cursor even if the
    // diameter is unchanged and just the softness or opacity differs.
    m_iScaledCursorSide = -1;
    update();
}

void CColorBlotraViewWidget::setBrushType(int iType)
{
    // At most one tool flag is set. A number outside the three tools clears them all, and
    // brushType() then reports -1.
    m_bColorBrush = iType == BRUSH_COLOR;
    m_bGrayBrush = iType == BRUSH_GRAY;
    m_bPan = iType == BRUSH_PAN;
    if (!m_bGrayBrush)
        return;
    // The grey brush lays back what the grey layer shows now, opaque.
    auto opaqueCopy = [](const QImage& from) {
        QImage to = from.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < to.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(to.scanLine(y));
            // Sets alpha to 255 and keeps the colour: 0x40102030 becomes 0xff102030.
            for (int x = 0; x < to.width(); ++x)
                line[x] |= 0xff000000u;
        }
        return to;
    };
    if (!m_grayLayer.isNull())
        m_graySource = opaqueCopy(m_grayLayer);
    if (m_bColorOnTop) {
        if (m_bShowRed)
            m_colorOnTopRedSource = opaqueCopy(m_colorOnTopRed);
        else
            m_colorOnTopColorSource = opaqueCopy(m_colorOnTopColor);
    }
}

void CColorBlotraViewWidget::setBrushPreview(bool bShow)
{
    m_bBrushPreview = bShow;
    update();
}

// Cuts the piece of grey the brush lays down around (x, y) and gives it the brush's softness as
// alpha.
QImage CColorBlotraViewWidget::grayPatchAt(int x, int y) const
{
    const int d = m_iDiameter;
    const int r = d / 2;
    // QImage::copy() fills the part outside the source with zero pixels, so the patch is still d x
    // d near an edge and lines up with the stamp.
    QImage patch = m_graySource.copy(x - r, y - r, d, d).convertToFormat(QImage::Format_ARGB32);
    for (int j = 0; j < patch.height() && j < m_eraseStamp.height(); ++j) {
        QRgb* line = reinterpret_cast<QRgb*>(patch.scanLine(j));
        const QRgb* stamp = reinterpret_cast<const QRgb*>(m_eraseStamp.constScanLine(j));
        // The patch's alpha is the inverse of the erase stamp's: a stamp alpha of 55 gives 200.
        // Where the colour brush would remove most grey, the grey brush puts most back.
        for (int i = 0; i < patch.width() && i < m_eraseStamp.width(); ++i)
            line[i] = (line[i] & 0x00ffffffu) | ((255u - (stamp[i] >> 24)) << 24);
    }
    return patch;
}

// Both brushes work on the grey layer: colour lowers its alpha so the layer below shows, grey
// blends pixels back over it. iDiameter sets just the spacing of the stamps; their size comes from
// m_iDiameter.
void CColorBlotraViewWidget::paintStroke(int iDiameter, const QPoint& from, const QPoint& to)
{
    if (m_grayLayer.isNull() || (!m_bColorBrush && !m_bGrayBrush))
        return;
    const QVector<QPoint> points = rasteriseSegment(from, to);
    const QVector<int> stamps = stampIndices(int(points.size()), iDiameter);
    const int r = m_iDiameter / 2;
    QRect changed;
    for (int i : stamps) {
        const QPoint p = points.at(i);
        // Centres the stamp on the point: with diameter 70, r is 35 and a stamp at (100, 80)
        // starts at (65, 45).
        const QPoint topLeft = p - QPoint(r, r);
        if (m_bColorBrush)
            changed |= multiplyAlpha(m_grayLayer, m_eraseStamp, topLeft);
        else
            changed |= blendOver(m_grayLayer, grayPatchAt(p.x(), p.y()), topLeft);
    }
    // The seed mask records the same stroke as hard discs without softness, since the graph cut
    // reads it as selected or not.
    for (int i : stamps)
        changed |= fillDisc(m_seedMask, points.at(i), r, m_bColorBrush ? kSelected : kUnselected);
    // The test is needed because composeDisplay() takes a null rectangle to mean the whole
    // picture; a stroke that changed nothing would otherwise cause a full composition.
    if (!changed.isEmpty())
        composeDisplay(changed);
}

void CColorBlotraViewWidget::waitForRenderFile()
{
    m_pRenderFile->waitIdle();
}

QPoint CColorBlotraViewWidget::mapToImage(const QPoint& widgetPos) const
{
    // toPoint() rounds to the nearest pixel, so (10.6, 3.4) becomes (11, 3).
    return m_view.viewToPicture(QPointF(widgetPos)).toPoint();
}

bool CColorBlotraViewWidget::updateBrushCursor()
{
    // The cursor shows the brush at its size on screen: diameter 70 at scale 0.5 gives a side of
    // 35.
    const int side = int(std::lround(m_iDiameter * m_view.scale()));
    if (side == m_iScaledCursorSide)
        return false;
    m_iScaledCursorSide = side;
    // At a small zoom the side can round to 0, as with 5 * 0.05, and scaling to 0 would give a
    // null pixmap; 1 is the least used.
    const QPixmap scaled = m_brushCursor.scaled(qMax(side, 1), qMax(side, 1), Qt::KeepAspectRatio,
                                                Qt::FastTransformation);
    m_scaledCursor = QCursor(scaled, scaled.width() / 2, scaled.height() / 2);
    return true;
}

void CColorBlotraViewWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_wait.isSaving())
        return;
    m_view.setPanOffset(QPoint());
    m_pressPoint = event->position().toPoint();
    m_lastPoint = m_pressPoint;
    m_bPressed = true;
    if (m_colorLayer.isNull() || (!m_bColorBrush && !m_bGrayBrush))
        return;
    if (m_pMainWindow)
        m_pMainWindow->setImageModified(true);
    // A segment from a point to itself places a dab at once, so a click without movement also
    // paints.
    const QPoint p = mapToImage(m_pressPoint);
    paintStroke(m_iDiameter, p, p);
}

void CColorBlotraViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_wait.isSaving() || m_colorLayer.isNull())
        return;
    const QPoint pos = event->position().toPoint();
    if (!m_bPressed || m_bPan) {
        // The offset is measured from the press point and not added up: a press at (100, 100) and
        // a move to (130, 90) give (30, -10). It stays provisional until the button is released.
        m_view.setPanOffset(pos - m_pressPoint);
        update();
        return;
    }
    if (m_bColorBrush || m_bGrayBrush) {
        // Rebuilding and setting the cursor on every move would cost more than the stamp.
        if (updateBrushCursor() || cursor().shape() != Qt::BitmapCursor)
            setCursor(m_scaledCursor);
        // Joining the previous position to this one keeps the stroke unbroken when the mouse moves
        // faster than its events arrive.
        paintStroke(m_iDiameter, mapToImage(m_lastPoint), mapToImage(pos));
    }
    m_lastPoint = pos;
}

void CColorBlotraViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // One press-to-release stroke makes one history entry, however many segments it had. This must
    // come before m_bPressed is cleared.
    if (m_bPressed && !m_bPan && (m_bColorBrush || m_bGrayBrush) && !m_colorLayer.isNull())
        commitHistory();
    m_bPressed = false;
    // The drag becomes part of the picture's position before the offset is zeroed; in the other
    // order the picture would jump back.
    if (m_bPan)
        m_view.moveBy(m_view.panOffset());
    m_view.setPanOffset(QPoint());
    if (m_colorLayer.isNull())
        return; // nothing to hand to the engine
    // In the normal mode the grey base is sent without the strokes; onUpdateApetureBlurImg() puts
    // the painted alpha back on the render that returns.
    if (m_bColorOnTop)
        sendOrgImage(m_bShowRed ? m_redBase : m_colorLayer);
    else
        sendBlurImage(m_grayBase);
    update();
}

void CColorBlotraViewWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!isEnabled() || m_wait.isSaving())
        return;
    if ((!m_bColorBrush && !m_bGrayBrush) || m_bPan || m_colorLayer.isNull()) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    // The result is ignored because leaveEvent() set an arrow: the brush cursor has to be set
    // again even when it was not rebuilt.
    updateBrushCursor();
    setCursor(m_scaledCursor);
}

void CColorBlotraViewWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (isEnabled())
        setCursor(Qt::ArrowCursor);
    update();
}

void CColorBlotraViewWidget::wheelEvent(QWheelEvent* event) { QWidget::wheelEvent(event); }
void CColorBlotraViewWidget::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }
void CColorBlotraViewWidget::keyReleaseEvent(QKeyEvent* event) { QWidget::keyReleaseEvent(event); }
void CColorBlotraViewWidget::focusInEvent(QFocusEvent* event) { QWidget::focusInEvent(event); }
void CColorBlotraViewWidget::focusOutEvent(QFocusEvent* event) { QWidget::focusOutEvent(event); }
// Drags are accepted without reading their data, which also keeps Qt from offering them to the
// parent widget.
void CColorBlotraViewWidget::dragEnterEvent(QDragEnterEvent* event) { event->accept(); }
void CColorBlotraViewWidget::dragMoveEvent(QDragMoveEvent* event) { event->accept(); }
void CColorBlotraViewWidget::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }
void CColorBlotraViewWidget::dropEvent(QDropEvent* event) { event->accept(); }

// ---------------------------------------------------------------------------------------------
// History

void CColorBlotraViewWidget::commitHistory()
{
    // The rotation total is stored with the pixels so that the entry can be brought back after
    // later turns.
    m_history.commit(m_grayLayer, m_seedMask, m_iRotation);
    if (m_pMainWindow) {
        m_pMainWindow->setUndoEnabled(true);
        m_pMainWindow->setRedoEnabled(false);
    }
}

void CColorBlotraViewWidget::undo()
{
    const int i = m_history.undo();
    if (i < 0)
        return;
    // Entry 0 is the state committed on loading. After two strokes the entries are 0, 1 and 2: the
    // first undo shows 1, the second shows 0 and switches the button off.
    if (i == 0 && m_pMainWindow)
        m_pMainWindow->setUndoEnabled(false);
    restoreEntry(i);
}

void CColorBlotraViewWidget::redo()
{
    const int i = m_history.redo();
    if (i < 0)
        return;
    // Checked after the step, so the button goes off as soon as the newest entry is on screen.
    if (m_history.isAtLast() && m_pMainWindow)
        m_pMainWindow->setRedoEnabled(false);
    restoreEntry(i);
}

// Brings back what was painted and not how the picture looked: the alpha and the seed mask come
// from the entry, while the grey pixels stay those of the current render.
void CColorBlotraViewWidget::restoreEntry(int i)
{
    if (m_grayLayer.isNull() || i < 0 || i >= m_history.size())
        return;
    const CStrokeHistory::SEntry& e = m_history.entry(i);
    // Layers turn counter-clockwise by the angle of every rotate(angle) since the snapshot.
    const int turn = m_iRotation - e.iRotation;
    // An entry taken at a total of 90 and restored at 180 is turned by 90 more. The scaling then
    // guarantees the layer's exact size, which copying alpha pixel by pixel needs.
    const QImage grey = turnedImage(e.grey, turn).scaled(m_grayLayer.size(), Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation);
    takeAlpha(m_grayLayer, grey);
    QImage mask = turnedImage(e.mask, turn)
                      .scaled(m_grayLayer.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    // Smooth scaling leaves 0 or 1 in the blue byte; keep the mask to its two pixel values.
    for (int y = 0; y < mask.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            line[x] = (line[x] & 0xffu) ? kSelected : kUnselected;
    }
    m_seedMask = mask;
    composeDisplay();
}

QAction* CColorBlotraViewWidget::createUndoAction(QObject* pParent) const
{
    return m_pUndoStack->createUndoAction(pParent, tr("Undo"));
}

QAction* CColorBlotraViewWidget::createRedoAction(QObject* pParent) const
{
    return m_pUndoStack->createRedoAction(pParent, tr("Redo"));
}

void CColorBlotraViewWidget::setImageForUndo(const QImage& image)
{
    // Replaces just the displayed picture; the layers are untouched, so the next full composition
    // overwrites it.
    m_displayImage = image;
    update();
}

void CColorBlotraViewWidget::setImageForRedo(const QImage& image)
{
    m_displayImage = image;
    update();
}

// ---------------------------------------------------------------------------------------------
// Automatic selection

void CColorBlotraViewWidget::applyAuto()
{
    if (m_colorBase.isNull() || m_seedMask.isNull())
        return;
    // The colour base is used so that effects do not influence the cut; the seed mask brings in
    // what the brushes have marked.
    const cv::Mat color = bgrMat(m_colorBase);
    cv::Mat mask = seedMaskMat(m_seedMask);
    autoSegment(color, mask);
    composeDisplay();
    commitHistory();
}

QSize CColorBlotraViewWidget::graphCutSize(const QSize& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= kGraphCutSide && h <= kGraphCutSide)
        return picture;
    // Integer division truncates: 4000x3001 becomes 1024x768. A square picture takes the last
    // branch and ends as 1024x1024.
    if (w > h)
        return QSize(kGraphCutSide, h * kGraphCutSide / w);
    return QSize(w * kGraphCutSide / h, kGraphCutSide);
}

// Writes its result straight into the layers and the seed mask. Composing and committing are left
// to the caller, as applyAuto() does.
void CColorBlotraViewWidget::autoSegment(const cv::Mat& pColor, cv::Mat& pMask)
{
    const QSize reduced = graphCutSize(QSize(pColor.cols, pColor.rows));
    const int w2 = reduced.width();
    const int h2 = reduced.height();
    cv::Mat smallColor;
    cv::Mat smallMask;
    cv::resize(pColor, smallColor, cv::Size(w2, h2), 0, 0, cv::INTER_LINEAR);
    cv::resize(pMask, smallMask, cv::Size(w2, h2), 0, 0, cv::INTER_LINEAR);
    const int M = graphCutSelect(smallColor, smallMask);
    qCDebug(lcSelectiveColour) << "graph cut feather maximum" << double(M);
    // A maximum of 0 means nothing was selected. Leaving here keeps the layers as they are and
    // protects the division by M below.
    if (M == 0)
        return;
    // The answer is enlarged to the mask's full size; linear interpolation gives values between
    // those of neighbouring pixels and so smooths the enlarged edge.
    cv::resize(smallMask, pMask, pMask.size(), 0, 0, cv::INTER_LINEAR);

    // The grey layer's alpha of every mask value: a soft rim from 255 - v / M * 255.
    quint32 alphaOf[256];
    // With M = 50, value 50 gives alpha 0 and the colour shows fully, 25 gives 127, and 0 gives
    // 255. A table saves the floating-point work for each pixel.
    for (int v = 0; v < 256; ++v) {
        const double a = 255.0 - double(v) / double(M) * 255.0;
        alphaOf[v] = quint32(qBound(0, int(a), 255)) << 24;
    }
    m_colorOnTopColor = m_colorBase.copy();
    // The red on-top layer is written row by row alongside the grey one, so it is left out unless
    // the sizes match.
    const bool bOnTopRed = m_colorOnTopRed.size() == m_grayLayer.size();
    for (int y = 0; y < pMask.rows && y < m_grayLayer.height(); ++y) {
        const uchar* in = pMask.ptr<uchar>(y);
        // The non-const scanLine() detaches a layer from copies that share its pixels, so writing
        // here does not reach the bases.
        QRgb* seed = reinterpret_cast<QRgb*>(m_seedMask.scanLine(y));
        QRgb* grey = reinterpret_cast<QRgb*>(m_grayLayer.scanLine(y));
        QRgb* topColor = reinterpret_cast<QRgb*>(m_colorOnTopColor.scanLine(y));
        QRgb* topRed = bOnTopRed ? reinterpret_cast<QRgb*>(m_colorOnTopRed.scanLine(y)) : nullptr;
        for (int x = 0; x < pMask.cols && x < m_grayLayer.width(); ++x) {
            const int v = in[x];
            const quint32 a = v ? alphaOf[v] : 0xff000000u;
            // Any value above 0 counts as selected, so the seed edge is hard where the alpha is
            // soft: value 3 of 50 gives alpha 239 yet still marks the pixel as selected.
            seed[x] = v ? kSelected : kUnselected;
            grey[x] = (grey[x] & 0x00ffffffu) | a;
            topColor[x] = (topColor[x] & 0x00ffffffu) | a;
            if (topRed)
                topRed[x] = (topRed[x] & 0x00ffffffu) | a;
        }
    }
}
