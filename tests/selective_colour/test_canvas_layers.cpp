// The canvas's layers: what a load builds, the fit rule, the grey and red conversions,
// quarter turns, and the exchange with the two layer pipelines.

#include "tests/selective_colour/ScFakes.h"

#include "common/AppGlobals.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/ImageConvert.h"
#include "kelm/PixelBasics.h"
#include "selective_colour/LatestImageWriter.h"
#include "selective_colour/LayerImaging.h"

#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>

#include <mutex>
#include <QTransform>

using namespace SelectiveColour;

// Some tests call the conversion, turning and file-writing helpers directly; the rest drive a
// canvas through the fixture and play the engine's part by handing it renders.
class TestCanvasLayers : public QObject
{
    Q_OBJECT
private slots:
    void loadBuildsGreyDisplayAndRedLayer();
    void fitRule_data();
    void fitRule();
    void allGreyPictureGivesCopies();
    void conversionsCoverEveryRow();
    void quarterTurnsMatchQtAndTheSave_data();
    void quarterTurnsMatchQtAndTheSave();
    void greyAndCompositeMatchTheSave();
    void quarterTurnsKeepExactSizes_data();
    void quarterTurnsKeepExactSizes();
    void rendersOfAnotherSizeAreIgnored_data();
    void rendersOfAnotherSizeAreIgnored();
    void rendersReplaceLayersAndKeepPaintedAlpha();
    void renderFileIsPlainSrgb_data();
    void renderFileIsPlainSrgb();
    void effectRendersTwice();
    void failedLoadBlanksCanvas();
    void fullColourDisplayFeedsColourBase();
    void saveAnimationCyclesIcons();
};

void TestCanvasLayers::loadBuildsGreyDisplayAndRedLayer()
{
    const QImage picture = gradientPicture(200, 150);
    CanvasFixture f(QSize(400, 300), picture);
    CColorBlotraViewWidget& c = f.canvas;

    QCOMPARE(c.colorLayer().size(), QSize(200, 150));
    QVERIFY(c.isShowRed());
    QCOMPARE(f.pipelines.threadStarts, 1);
    // The load stores an entry of its own, but that is the starting state, with nothing before it
    // to go back to.
    QVERIFY(!f.window.undoEnabled);
    QVERIFY(!f.window.redoEnabled);
    QVERIFY(f.window.zoomValues.contains(1.0));

    const QImage grey = c.getGrayLayer();
    const QImage red = c.redLayer();
    const QImage mask = c.seedMask();
    const QImage display = c.getDisplayImage();
    // The first pixel, one inside and the last one, so that a conversion that stops a row or
    // column early fails.
    for (const QPoint& p : {QPoint(0, 0), QPoint(57, 33), QPoint(199, 149)}) {
        const QRgb src = picture.pixel(p);
        // The weighted sum is cut off, not rounded: (57, 33) is (143, 165, 90), which gives 149.87
        // and so 149.
        const int g = int(0.299 * qRed(src) + 0.587 * qGreen(src) + 0.114 * qBlue(src));
        QCOMPARE(grey.pixel(p), qRgba(g, g, g, 255));
        QCOMPARE(red.pixel(p), qRgba(qRed(src), 0, 0, 255));
        QCOMPARE(mask.pixel(p), qRgba(0, 0, 0, 255));
        // Nothing painted yet: the whole picture shows grey.
        QCOMPARE(display.pixel(p), qRgba(g, g, g, 255));
    }
    // The colour pipeline starts on the red layer, the grey one on the grey layer (BGR).
    QCOMPARE(f.pipelines.orgInputs.size(), 1);
    QCOMPARE(f.pipelines.blurInputs.size(), 1);
    // OpenCV takes the row first, so (33, 57) is the picture point (57, 33). Blue is channel 0 and
    // must be empty in the red layer.
    const cv::Vec3b org = f.pipelines.orgInputs[0].at<cv::Vec3b>(33, 57);
    QCOMPARE(int(org[0]), 0);
    QCOMPARE(int(org[2]), qRed(picture.pixel(57, 33)));
    const cv::Vec3b blur = f.pipelines.blurInputs[0].at<cv::Vec3b>(33, 57);
    QCOMPARE(int(blur[1]), qGreen(grey.pixel(57, 33)));
    QCOMPARE(c.history().size(), 1);
    QCOMPARE(c.history().index(), 0);
}

void TestCanvasLayers::fitRule_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("layers");
    QTest::addColumn<double>("zoom");
    // View 400 x 300: reduced only when both sides exceed it.
    QTest::newRow("smaller") << QSize(300, 200) << QSize(300, 200) << 1.0;
    // Reduced pictures keep their proportions by the smaller factor and are then shown at zoom 1.
    // For 1000 x 450 that is 0.4 from the width, not 0.67 from the height, giving 400 x 180.
    QTest::newRow("both larger") << QSize(800, 600) << QSize(400, 300) << 1.0;
    QTest::newRow("both larger, wide") << QSize(1000, 450) << QSize(400, 180) << 1.0;
    // With one side too long the layers keep the full size and the zoom does the fitting: 400 /
    // 800 = 0.5 here, and 300 / 600 in the next row.
    QTest::newRow("wider only") << QSize(800, 200) << QSize(800, 200) << 0.5;
    QTest::newRow("taller only") << QSize(300, 600) << QSize(300, 600) << 0.5;
}

void TestCanvasLayers::fitRule()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, layers);
    QFETCH(double, zoom);
    CanvasFixture f(QSize(400, 300), gradientPicture(picture.width(), picture.height()));
    QCOMPARE(f.canvas.colorLayer().size(), layers);
    QCOMPARE(f.canvas.getGrayLayer().size(), layers);
    QCOMPARE(f.canvas.seedMask().size(), layers);
    QCOMPARE(f.canvas.getScale(), zoom);
    // The slider's last value counts, since a load may set it more than once.
    QCOMPARE(f.window.zoomValues.last(), zoom);
}

void TestCanvasLayers::allGreyPictureGivesCopies()
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    // x * 6 reaches 234 at most, so no channel overflows and each pixel has three equal channels.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(x * 6, x * 6, x * 6));
    QVERIFY(isAllGrey(picture));
    QCOMPARE(toGreyImage(picture), picture);
    QCOMPARE(toRedImage(picture), picture); // no red tint
    // A difference of one level in the very last pixel is enough: the test for grey has no
    // tolerance and must look at the whole picture.
    picture.setPixel(39, 29, qRgb(10, 11, 10));
    QVERIFY(!isAllGrey(picture));
}

void TestCanvasLayers::conversionsCoverEveryRow()
{
    // Row 8 is the last one, and the odd width and height leave a remainder for any loop that
    // works in blocks.
    const QImage picture = gradientPicture(17, 9);
    const QImage grey = toGreyImage(picture);
    const QImage red = toRedImage(picture);
    for (int x = 0; x < 17; ++x) {
        const QRgb src = picture.pixel(x, 8);
        const int g = int(0.299 * qRed(src) + 0.587 * qGreen(src) + 0.114 * qBlue(src));
        QCOMPARE(grey.pixel(x, 8), qRgba(g, g, g, 255));
        QCOMPARE(red.pixel(x, 8), qRgba(qRed(src), 0, 0, 255));
    }
}

void TestCanvasLayers::quarterTurnsMatchQtAndTheSave_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("degrees");
    // The formats run from one bit to 64 bits per pixel, so the turn can't assume a pixel of four
    // bytes, or even of a whole byte.
    const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                      QImage::Format_Grayscale8, QImage::Format_RGB888, QImage::Format_RGB16,
                                      QImage::Format_RGBA64, QImage::Format_Mono};
    // -90 and 450 must act as 270 and 90, so negative angles and those above a full turn are
    // reduced correctly.
    for (const QImage::Format format : formats)
        for (const int degrees : {90, 180, 270, -90, 450})
            QTest::addRow("format %d, %d degrees", int(format), degrees) << int(format) << degrees;
}

// The canvas turns its layers with the engine's quarter turn: the pixels of Qt's exact quarter
// turn (counter-clockwise by the angle is clockwise by 360 minus it), and of the save's turn
// of the same picture as BGR.
void TestCanvasLayers::quarterTurnsMatchQtAndTheSave()
{
    QFETCH(int, format);
    QFETCH(int, degrees);
    // Unequal sides and different steps per channel make a mirrored or wrongly directed turn
    // visible.
    QImage picture(13, 7, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 19, y * 31, (x * y) & 255, 40 + x * 15));
    picture = picture.convertToFormat(QImage::Format(format));
    const QImage turned = turnedImage(picture, degrees);
    QTransform clockwise;
    // The second 360 keeps the result from going negative: for 450, (360 - 450) % 360 is -90 in
    // C++, and adding 360 gives 270 clockwise.
    clockwise.rotate(((360 - degrees) % 360 + 360) % 360);
    // The fast mode copies pixels without blending neighbours, so an exact comparison is possible.
    const QImage byQt = picture.transformed(clockwise, Qt::FastTransformation);
    QCOMPARE(turned.format(), picture.format());
    QCOMPARE(turned, byQt);
    cv::Mat saved;
    Kelm::turnCounterClockwise(Kelm::matFromQImage(picture), saved, Kelm::quarterTurns(degrees));
    // NORM_INF is the largest difference of any channel, so 0 means that every byte agrees.
    QCOMPARE(cv::norm(saved, Kelm::matFromQImage(turned), cv::NORM_INF), 0.0);
    QCOMPARE(turnedImage(picture, 360 + 720), picture); // whole turns leave it as it is
}

// The canvas's grey layer is the save's grey copy, and its composite over an opaque colour
// layer is the save's blend, byte for byte, through the hand-over of Qt's 32-bit pixels.
void TestCanvasLayers::greyAndCompositeMatchTheSave()
{
    const QImage picture = gradientPicture(64, 40);
    const QImage grey = toGreyImage(picture);
    cv::Mat savedGrey;
    Kelm::greyPixels(Kelm::matFromQImage(picture), savedGrey);
    QCOMPARE(cv::norm(savedGrey, Kelm::matFromQImage(grey), cv::NORM_INF), 0.0);

    // Every alpha level over the grey layer, the colour layer opaque below it.
    QImage top = grey;
    cv::Mat weights(picture.height(), picture.width(), CV_8UC1);
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x) {
            // The 64 columns step through the multiples of 4, and since 37 leaves 1 when divided
            // by 4, any four rows in succession supply the values between. That reaches all 256
            // levels.
            const int a = (x * 4 + y * 37) & 255;
            // Replaces the top byte, the alpha, and leaves the colour as it was.
            top.setPixel(x, y, (top.pixel(x, y) & 0x00ffffffu) | (QRgb(a) << 24));
            weights.at<uchar>(y, x) = uchar(a);
        }
    // Converting from RGB32 makes alpha 255 throughout, which the composite needs to come out
    // opaque.
    const QImage bottom = picture.convertToFormat(QImage::Format_ARGB32);
    // Premultiplied and plain pixels are the same when alpha is 255, so the result can be compared
    // with the save's BGR bytes directly.
    QImage display(picture.size(), QImage::Format_ARGB32_Premultiplied);
    composeOver(display, top, bottom, display.rect());
    // Taken from the grey picture and not from top, because the alpha goes to the blend separately
    // through weights.
    const cv::Mat topBgr = Kelm::matFromQImage(grey), bottomBgr = Kelm::matFromQImage(bottom);
    cv::Mat savedBlend(picture.height(), picture.width(), CV_8UC3);
    for (int y = 0; y < picture.height(); ++y)
        Kelm::blendPixels(topBgr.ptr(y), bottomBgr.ptr(y), weights.ptr(y), savedBlend.ptr(y), picture.width());
    QCOMPARE(cv::norm(savedBlend, Kelm::matFromQImage(display), cv::NORM_INF), 0.0);
    for (int x = 0; x < display.width(); ++x)
        QCOMPARE(qAlpha(display.pixel(x, 5)), 255);
}

// The angle adds up with its sign and is not reduced to one turn: four turns give 360, not 0, and
// five clockwise ones -450.
void TestCanvasLayers::quarterTurnsKeepExactSizes_data()
{
    QTest::addColumn<QVector<int>>("turns");
    QTest::addColumn<int>("total");
    QTest::newRow("one clockwise") << QVector<int>{-90} << -90;
    QTest::newRow("one counter-clockwise") << QVector<int>{90} << 90;
    QTest::newRow("twice ccw, once cw") << QVector<int>{90, 90, -90} << 90;
    QTest::newRow("four ccw") << QVector<int>{90, 90, 90, 90} << 360;
    QTest::newRow("five cw") << QVector<int>{-90, -90, -90, -90, -90} << -450;
    QTest::newRow("mixed") << QVector<int>{-90, 90, -90, -90, 90, 90, 90} << 90;
}

void TestCanvasLayers::quarterTurnsKeepExactSizes()
{
    QFETCH(QVector<int>, turns);
    QFETCH(int, total);
    const QImage picture = gradientPicture(120, 70);
    CanvasFixture f(QSize(400, 300), picture);
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    // Paints near one corner, which gives the mask some seeds to carry through the turns and
    // leaves the opposite corner untouched.
    c.paintStroke(70, QPoint(10, 10), QPoint(10, 10));

    int quarter = 0;
    for (int t : turns) {
        c.rotate(t);
        quarter += t;
    }
    QCOMPARE(c.getRotation(), total);
    // Compared with 0 and not with 1, because -450 / 90 = -5 and -5 % 2 is -1 in C++.
    const bool swapped = ((quarter / 90) % 2) != 0;
    const QSize expected = swapped ? QSize(70, 120) : QSize(120, 70);
    for (const QImage& layer : {c.colorLayer(), c.getGrayLayer(), c.redLayer(), c.colorBase(), c.grayBase(),
                                c.redBase(), c.graySource(), c.seedMask(), c.getDisplayImage()})
        QCOMPARE(layer.size(), expected);
    // No transparent rim from a turn that was not a quarter turn: the grey layer's far
    // corner is as opaque as before, and the mask holds only its two values.
    const QImage grey = c.getGrayLayer();
    const QImage mask = c.seedMask();
    int painted1 = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb m = mask.pixel(x, y);
            QVERIFY(m == qRgba(0, 0, 0, 255) || m == qRgba(1, 1, 1, 255));
            painted1 += qBlue(m);
        }
    // Without painted pixels the check of the two values would prove little.
    QVERIFY(painted1 > 0);
    // The picture's first pixel travels with the turns: find it in the right corner.
    const int q = ((quarter / 90) % 4 + 4) % 4; // counter-clockwise quarter turns on screen
    const QPoint corners[] = {QPoint(0, 0), QPoint(0, expected.height() - 1),
                              QPoint(expected.width() - 1, expected.height() - 1), QPoint(expected.width() - 1, 0)};
    QCOMPARE(c.colorLayer().pixel(corners[q]), picture.pixel(0, 0) | 0xff000000u);
    // Two places further on is the opposite corner, where the stroke does not reach.
    QCOMPARE(qAlpha(grey.pixel(corners[(q + 2) % 4])), 255);
    // Every turn gives the pipelines pictures of the turned size.
    QCOMPARE(f.pipelines.orgInputs.last().cols, expected.width());
    QCOMPARE(f.pipelines.blurInputs.last().rows, expected.height());
}

void TestCanvasLayers::rendersOfAnotherSizeAreIgnored_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<QSize>("size");
    // Off by one column, and by one row in the grey case, so a check of just one side or of a
    // rough size would let a row through.
    QTest::newRow("colour, larger") << true << QSize(101, 80);
    QTest::newRow("colour, null") << true << QSize();
    QTest::newRow("grey, smaller") << false << QSize(100, 79);
    QTest::newRow("grey, null") << false << QSize();
}

void TestCanvasLayers::rendersOfAnotherSizeAreIgnored()
{
    QFETCH(bool, colour);
    QFETCH(QSize, size);
    CanvasFixture f(QSize(400, 300), gradientPicture(100, 80));
    CColorBlotraViewWidget& c = f.canvas;
    const QImage redBefore = c.redLayer();
    const QImage greyBefore = c.getGrayLayer();
    QImage render;
    // A default QSize is invalid, which leaves the render a null image for those rows.
    if (size.isValid()) {
        render = QImage(size, QImage::Format_RGB32);
        // Neither layer can hold this colour: the red layer has no green, and the grey layer has
        // equal channels. A render that got through would therefore show.
        render.fill(qRgb(9, 200, 9));
    }
    // The test also fails if the warning never comes, so this proves that the render was refused
    // and not just without effect.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("render ignored"));
    if (colour)
        c.onUpdateApetureOrgImg(-1, render);
    else
        c.onUpdateApetureBlurImg(-1, render);
    QCOMPARE(c.redLayer(), redBefore);
    QCOMPARE(c.getGrayLayer(), greyBefore);
}

void TestCanvasLayers::rendersReplaceLayersAndKeepPaintedAlpha()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(100, 80));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    c.paintStroke(20, QPoint(50, 40), QPoint(50, 40));
    QCOMPARE(alphaAt(c.getGrayLayer(), 50, 40), 0);

    // A file left by an earlier run could otherwise pass the checks below.
    QFile::remove(writableDataPath("img.png"));
    QImage colourRender(100, 80, QImage::Format_RGB32);
    colourRender.fill(qRgb(200, 30, 40));
    c.onUpdateApetureOrgImg(-1, colourRender);
    // In the red-channel display the render replaces the red layer; the painted spot shows it.
    QCOMPARE(c.redLayer().pixel(3, 3), qRgba(200, 30, 40, 255));
    // The painted spot is transparent in the grey layer, so the new colour layer is seen through
    // it without any further stroke.
    QCOMPARE(c.getDisplayImage().pixel(50, 40), qRgba(200, 30, 40, 255));
    // The file is written apart from the call, so the test has to wait before it reads it.
    c.waitForRenderFile();
    QImage written(writableDataPath("img.png"));
    QCOMPARE(written.size(), QSize(100, 80));
    QCOMPARE(written.pixel(10, 10), qRgb(200, 30, 40));
    // Every colour render rewrites it.
    colourRender.fill(qRgb(5, 6, 7));
    c.onUpdateApetureOrgImg(-1, colourRender);
    c.waitForRenderFile();
    QCOMPARE(QImage(writableDataPath("img.png")).pixel(10, 10), qRgb(5, 6, 7));
    colourRender.fill(qRgb(200, 30, 40));
    c.onUpdateApetureOrgImg(-1, colourRender);

    QImage greyRender(100, 80, QImage::Format_RGB32);
    greyRender.fill(qRgb(90, 90, 90));
    c.onUpdateApetureBlurImg(-1, greyRender);
    QCOMPARE(c.getGrayLayer().pixel(0, 0), qRgba(90, 90, 90, 255));
    QCOMPARE(alphaAt(c.getGrayLayer(), 50, 40), 0); // the stroke survives the render
    // The grey source keeps the render as it came, opaque even under the stroke; the painted alpha
    // lives in the grey layer alone.
    QCOMPARE(c.graySource().pixel(50, 40), qRgba(90, 90, 90, 255));
    QCOMPARE(c.getDisplayImage().pixel(0, 0), qRgba(90, 90, 90, 255));
}

// Tagged as sRGB, tagged as another space, and untagged: the first needs its tag dropped without
// changing the pixels, the second needs converting, the third neither.
void TestCanvasLayers::renderFileIsPlainSrgb_data()
{
    QTest::addColumn<QString>("photo");
    QTest::newRow("an sRGB profile of its own") << QStringLiteral("chelsea.png");
    QTest::newRow("an Adobe RGB profile") << QStringLiteral("rocket.jpg");
    QTest::newRow("no profile") << QStringLiteral("coffee.png");
}

namespace {
// A message handler runs on whichever thread logs, so the list is locked while it is added to.
std::mutex g_messageMutex;
QStringList g_messages;
// Qt takes a plain function here, not an object with state, so the messages go into a global list.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& sMsg)
{
    std::lock_guard<std::mutex> lock(g_messageMutex);
    g_messages << sMsg;
}
} // namespace

// The render file takes a picture with a colour profile without a word from libpng: sRGB
// pixels and no profile chunk, converted where the picture was in another colour space.
void TestCanvasLayers::renderFileIsPlainSrgb()
{
    QFETCH(QString, photo);
    // The photos are looked up in the folder named by FENNIC_SAMPLES. A photo that can't be read
    // fails at the null check, before anything is written.
    const QImage picture(QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(photo));
    QVERIFY(!picture.isNull());
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("img.png"));
    // The list outlives a row of the table, so it is emptied each time. The photo is loaded before
    // the handler goes in, which keeps messages from reading it out of the count.
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    {
        // The inner block destroys the writer while the handler is still installed, so anything it
        // logs at the end is caught too.
        CLatestImageWriter writer(sPath);
        writer.write(picture);
        writer.waitIdle();
    }
    qInstallMessageHandler(previous);
    QCOMPARE(g_messages, QStringList());
    QFile file(sPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // iCCP is the name of the PNG chunk that holds an embedded profile. It is searched for in the
    // raw bytes because a loaded image would not tell which chunk its colour space came from.
    QVERIFY(!file.readAll().contains("iCCP"));
    QImage expected = picture;
    if (expected.colorSpace().isValid())
        expected.convertToColorSpace(QColorSpace::SRgb);
    QImage written(sPath);
    // An untagged file and one marked as sRGB are both accepted, since either means plain sRGB
    // pixels.
    QVERIFY(!written.colorSpace().isValid() || written.colorSpace() == QColorSpace(QColorSpace::SRgb));
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32).pixel(7, 5), expected.convertToFormat(QImage::Format_RGB32).pixel(7, 5));
    QCOMPARE(written.size(), picture.size());
}

void TestCanvasLayers::effectRendersTwice()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(100, 80));
    CColorBlotraViewWidget& c = f.canvas;
    // Drops what the load sent, so the command counts below belong to the effect.
    f.pipelines.forget();
    c.applyEffect(12, 3);
    QVERIFY(c.isWaitInfoShown());
    // One command at first: the grey render is requested when the colour render has arrived, not
    // together with it.
    QCOMPARE(f.pipelines.commands.size(), 1);
    FakePipelines::SCommand first = f.pipelines.commands[0];
    QCOMPARE(first.pid, int(PID_EFFECT));
    QCOMPARE(first.values, (QVector<int>{12, 3, 0}));
    QVERIFY(first.bOrg);
    QCOMPARE(first.iCmdId, 1);
    QVERIFY(!first.bSkipIfBusy);

    // Kept to show that the first of the two renders does not reach the display by itself.
    const QImage displayBefore = c.getDisplayImage();
    QImage colourRender(100, 80, QImage::Format_RGB32);
    colourRender.fill(qRgb(1, 2, 3));
    c.onUpdateApetureOrgImg(-1, colourRender);
    QCOMPARE(f.pipelines.commands.size(), 2);
    const FakePipelines::SCommand second = f.pipelines.commands[1];
    QCOMPARE(second.pid, int(PID_EFFECT));
    // The grey command keeps the 3 but has 0 in place of 12, and goes to the other pipeline, with
    // bOrg false.
    QCOMPARE(second.values, (QVector<int>{0, 3, 0}));
    QVERIFY(!second.bOrg);
    QCOMPARE(c.getDisplayImage(), displayBefore); // not recomposed yet
    QVERIFY(c.isWaitInfoShown());

    QImage greyRender(100, 80, QImage::Format_RGB32);
    greyRender.fill(qRgb(7, 7, 7));
    c.onUpdateApetureBlurImg(-1, greyRender);
    // With both renders in, the display is composed once. Nothing was painted, so the grey render
    // covers the picture.
    QCOMPARE(c.getDisplayImage().pixel(10, 10), qRgba(7, 7, 7, 255));
    QVERIFY(!c.isWaitInfoShown());
    // The grey render ends the sequence; a third command would mean that the two renders trigger
    // each other in a loop.
    QCOMPARE(f.pipelines.commands.size(), 2);
}

void TestCanvasLayers::failedLoadBlanksCanvas()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(100, 80));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    // A stroke first, so that the failed load has a real entry to clear and Undo to switch off.
    QTest::mouseClick(&c, Qt::LeftButton, {}, f.viewPos(QPoint(50, 40)));
    QCOMPARE(c.history().size(), 2);

    f.pipelines.source = QImage();
    f.pipelines.forget();
    // A null source picture makes the load return false and empties the layers instead of keeping
    // the previous picture.
    QVERIFY(!c.loadImage());
    QVERIFY(c.colorLayer().isNull());
    QVERIFY(c.getGrayLayer().isNull());
    QVERIFY(c.getDisplayImage().isNull());
    QCOMPARE(c.history().size(), 0);
    QVERIFY(!f.window.undoEnabled);

    // Input is ignored until the next good load; a release hands nothing to the engine.
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(200, 150));
    // These calls would reach into layers and history that are now empty, so each has to do
    // nothing.
    c.undo();
    c.redo();
    c.applyAuto();
    c.rotate(90);
    QCOMPARE(c.history().size(), 0);
    QVERIFY(f.pipelines.blurInputs.isEmpty());
    QVERIFY(f.pipelines.orgInputs.isEmpty());

    // A different size from the first picture, so leftovers of the old layers would show. The
    // history starts again with the load's single entry.
    f.pipelines.source = gradientPicture(60, 50);
    QVERIFY(c.loadImage());
    QCOMPARE(c.colorLayer().size(), QSize(60, 50));
    QCOMPARE(c.history().size(), 1);
}

void TestCanvasLayers::fullColourDisplayFeedsColourBase()
{
    const QImage picture = gradientPicture(100, 80);
    CanvasFixture f(QSize(400, 300), picture);
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    c.paintStroke(20, QPoint(50, 40), QPoint(50, 40));
    // The switch of display must itself hand over a picture, so the earlier ones are dropped.
    f.pipelines.forget();
    c.setShowRed(false);
    QVERIFY(!c.isShowRed());
    QCOMPARE(f.pipelines.orgInputs.size(), 1);
    const cv::Vec3b org = f.pipelines.orgInputs[0].at<cv::Vec3b>(40, 50);
    // Green is 200 at this point. The red layer would have 0 there, so the value tells which of
    // the two was handed over.
    QCOMPARE(int(org[1]), qGreen(picture.pixel(50, 40)));
    QCOMPARE(c.getDisplayImage().pixel(50, 40), picture.pixel(50, 40) | 0xff000000u);
    c.setShowRed(true);
    // Switching back shows (94, 0, 0) again, so the red layer was kept or rebuilt correctly and
    // the stroke is still there.
    QCOMPARE(c.getDisplayImage().pixel(50, 40), qRgba(qRed(picture.pixel(50, 40)), 0, 0, 255));
}

void TestCanvasLayers::saveAnimationCyclesIcons()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(100, 80));
    CColorBlotraViewWidget& c = f.canvas;
    c.startSaveWaitIcon();
    QVERIFY(c.isSaveAnimationRunning());
    QCOMPARE(c.waitIconIndex(), 0);
    // Stepping by hand keeps the count exact: the index is 11 after eleven steps and back at 0
    // after the twelfth.
    for (int i = 1; i <= 12; ++i) {
        c.onSaveWaitIcon();
        QCOMPARE(c.waitIconIndex(), i % 12);
    }
    // While it runs, a press paints nothing and the release stores no entry.
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    QTest::mouseClick(&c, Qt::LeftButton, {}, f.viewPos(QPoint(50, 40)));
    // Alpha 255 means that the grey layer is untouched, and the one history entry is the load's.
    QCOMPARE(alphaAt(c.getGrayLayer(), 50, 40), 255);
    QCOMPARE(c.history().size(), 1);
    c.repaint(); // the animation paints without trouble
    c.stopSaveWaitIcon();
    QVERIFY(!c.isSaveAnimationRunning());
}

QTEST_MAIN(TestCanvasLayers)
#include "test_canvas_layers.moc"
