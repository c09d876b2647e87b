// The selective-colour save through the engine client: round trips in every output format,
// rotation totals, mask scaling and its uncovered edge, sources of every kind, each layer's own
// settings, colour on top, and the failures (each reported with a negative code and a message,
// nothing left half-written, an existing file kept).

#include "common/AppGlobals.h"
#include "engine_client/CApetureSaveThread.h"
#include "engine_client/CKelmClient.h"
#include "engine_client/COriginalKeeper.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/Looks.h"
#include "tests/engine_client/TestSupport.h"
#include "tests/kelm/objects/PictureFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTransform>
#include <QtEndian>
#include <QtTest>

#include <FreeImage.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <memory>

#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace Kelm;
using fennictest::folderEntries;

namespace {

constexpr int kSaveTimeout = 120000;

// A smooth picture whose colours change differently along x and y, so that a turn or a
// mirror shows.
cv::Mat testPicture(int iWidth, int iHeight)
{
    cv::Mat bgr(iHeight, iWidth, CV_8UC3);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
            bgr.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(30 + 190 * (x + y) / (iWidth + iHeight)),
                                                 uchar(230 - 200 * y / iHeight), uchar(40 + 200 * x / iWidth));
    return bgr;
}

bool writePicture(const QString& sPath, const cv::Mat& bgr, FREE_IMAGE_FORMAT fif = FIF_PNG)
{
    FIBITMAP* pDib = FreeImage_Allocate(bgr.cols, bgr.rows, 24);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(FreeImage_GetScanLine(pDib, unsigned(bgr.rows - 1 - y)), bgr.ptr(y), size_t(bgr.cols) * 3);
    const bool bOk = FreeImage_Save(fif, pDib, QFile::encodeName(sPath).constData(), 0);
    FreeImage_Unload(pDib);
    return bOk;
}

// The grey copy as the save defines it, in double precision and truncated.
cv::Mat greyOf(const cv::Mat& bgr)
{
    cv::Mat grey(bgr.size(), CV_8UC3);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            const uchar g = uchar(int(0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0]));
            grey.at<cv::Vec3b>(y, x) = cv::Vec3b(g, g, g);
        }
    return grey;
}

// a/255 of the masked render plus (255 - a)/255 of the plain one, unrounded; the alpha is
// 8-bit or double.
cv::Mat composite(const cv::Mat& masked, const cv::Mat& plain, const cv::Mat& alpha)
{
    cv::Mat out(masked.size(), CV_64FC3);
    cv::Mat levels;
    alpha.convertTo(levels, CV_64FC1);
    for (int y = 0; y < masked.rows; ++y)
        for (int x = 0; x < masked.cols; ++x) {
            const double a = levels.at<double>(y, x) / 255.0;
            for (int c = 0; c < 3; ++c)
                out.at<cv::Vec3d>(y, x)[c] = a * masked.at<cv::Vec3b>(y, x)[c] + (1.0 - a) * plain.at<cv::Vec3b>(y, x)[c];
        }
    return out;
}

double maxDeviation(const cv::Mat& actual, const cv::Mat& expected)
{
    if (actual.size() != expected.size() || actual.type() != CV_8UC3)
        return 1e9;
    cv::Mat actual64;
    actual.convertTo(actual64, CV_64FC3);
    return cv::norm(actual64, expected, cv::NORM_INF);
}

double meanDeviation(const cv::Mat& actual, const cv::Mat& expected)
{
    cv::Mat actual64;
    actual.convertTo(actual64, CV_64FC3);
    const cv::Scalar mean = cv::mean(cv::abs(actual64 - expected));
    return (mean[0] + mean[1] + mean[2]) / 3.0;
}

// The canvas's grey layer for an alpha: only the alpha counts.
QImage maskOf(const cv::Mat& alpha)
{
    QImage mask(alpha.cols, alpha.rows, QImage::Format_ARGB32);
    for (int y = 0; y < alpha.rows; ++y) {
        QRgb* p = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < alpha.cols; ++x)
            p[x] = qRgba(90, 90, 90, alpha.at<uchar>(y, x));
    }
    return mask;
}

// Grey (255) everywhere but a painted rectangle (0) and a band of every level in between.
cv::Mat paintedAlpha(int iWidth, int iHeight)
{
    cv::Mat alpha(iHeight, iWidth, CV_8UC1, cv::Scalar(255));
    alpha(cv::Rect(iWidth / 8, iHeight / 6, iWidth / 3, iHeight / 2)).setTo(0);
    for (int x = 0; x < iWidth; ++x)
        alpha(cv::Rect(x, iHeight - 6, 1, 4)).setTo(255 * x / (iWidth - 1));
    return alpha;
}

cv::Mat decoded(const QString& sPath)
{
    return decodeImageFile(sPath).image;
}

// The turn one canvas rotate(iStep) applies to its layers, as a Qt transform (+90:
// counter-clockwise on screen).
QImage canvasTurn(const QImage& image, int iStep)
{
    return image.transformed(QTransform().rotate((360 - iStep) % 360), Qt::FastTransformation);
}

cv::Mat turned(const cv::Mat& image, int iStep)
{
    cv::Mat out;
    cv::rotate(image, out, iStep > 0 ? cv::ROTATE_90_COUNTERCLOCKWISE : cv::ROTATE_90_CLOCKWISE);
    return out;
}

// The padding bytes at the end of every row of a 24-bit BMP file; they are set to zero in
// the file when bClear (for a digest of the pixels and headers alone).
QByteArray bmpPadding(QByteArray& bytes, bool bClear = false)
{
    auto number = [&](int iAt) { return qFromLittleEndian<qint32>(bytes.constData() + iAt); };
    if (bytes.size() < 54)
        return QByteArray("no header");
    const int iOffset = number(10), iWidth = number(18), iHeight = qAbs(number(22));
    const int iLine = iWidth * 3, iPitch = (iLine + 3) & ~3;
    QByteArray padding;
    for (int y = 0; y < iHeight; ++y)
        for (int i = iLine; i < iPitch && iOffset + y * iPitch + i < bytes.size(); ++i) {
            char& c = bytes[iOffset + y * iPitch + i];
            padding.append(c);
            if (bClear)
                c = 0;
        }
    return padding;
}

struct SResult {
    int iCode = 1;
    QString sMsg;
};

} // namespace

class TestSaveJob : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CKelmClient> m_pClient;
    QString m_sSource;   // 96 x 64 PNG
    cv::Mat m_source;

    // One save through the client; the caller's mask and blocks are scribbled over right after
    // the request, which the job must not notice.
    SResult save(const QImage& mask, const SSaveParams& colour, const SSaveParams& grey, const QString& sSrc,
                 const QString& sDst, bool bColorOnTop = false)
    {
        QImage maskCopy = mask.copy();
        SSaveParams colourCopy = colour, greyCopy = grey;
        QSignalSpy answers(m_pClient.get(), &CKelmClient::saveApetureImageOK);
        m_pClient->saveApetureImage(maskCopy, colourCopy.data(), greyCopy.data(), sSrc, sDst, bColorOnTop, 77);
        maskCopy.fill(Qt::transparent);
        std::fill(colourCopy.data(), colourCopy.data() + SAVE_PARAM_COUNT, 9);
        std::fill(greyCopy.data(), greyCopy.data() + SAVE_PARAM_COUNT, 9);
        SResult result;
        if (!CKelmClient::isSaving())
            return result;
        if (!answers.wait(kSaveTimeout) || answers.size() != 1)
            return result;
        const QList<QVariant> answer = answers.takeFirst();
        if (answer.value(0).toInt() != 77 || CKelmClient::isSaving())
            return result;
        result.iCode = answer.value(1).toInt();
        result.sMsg = answer.value(2).toString();
        return result;
    }

    QString path(const QString& sName) const { return m_dir.filePath(sName); }

private slots:
    // The copies of originals the saves keep aside, in the program's data folder.
    QStringList keptOriginals() const
    {
        return QDir(m_dir.filePath(QStringLiteral("cache/quorvex/fennic"))).entryList({ QStringLiteral("original-*") }, QDir::Files);
    }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The program's data folder (where originals are kept aside) inside the test's own.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        m_source = testPicture(96, 64);
        m_sSource = path(QStringLiteral("source.png"));
        QVERIFY(writePicture(m_sSource, m_source));
        m_pClient = std::make_unique<CKelmClient>();
    }

    void cleanupTestCase() { m_pClient.reset(); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::newRow("jpg") << "out.jpg" << int(FIF_JPEG);
        QTest::newRow("jpeg in capitals") << "out.JPEG" << int(FIF_JPEG);
        QTest::newRow("bmp") << "out.bmp" << int(FIF_BMP);
        QTest::newRow("png") << "out.png" << int(FIF_PNG);
        QTest::newRow("png in capitals") << "OUT.PNG" << int(FIF_PNG);
        QTest::newRow("tif") << "out.tif" << int(FIF_TIFF);
        QTest::newRow("tiff without a dot") << "outtiff" << int(FIF_TIFF);
    }

    // The painted area in colour, the rest grey, the soft band mixed: within one level of the
    // composite's arithmetic for the lossless formats. An existing file is replaced whole and
    // nothing else is left in the folder.
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QTemporaryDir out;
        const QString sOut = out.filePath(name);
        const cv::Mat alpha = paintedAlpha(m_source.cols, m_source.rows);
        const cv::Mat expected = composite(greyOf(m_source), m_source, alpha);
        // a new file gets the permissions of any new file; a replaced one keeps its own
        const QString sPlain = out.filePath(QStringLiteral("plain"));
        QVERIFY(PictureFiles::write(sPlain, QByteArray("x")));
        const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        for (int iRun = 0; iRun < 2; ++iRun) {
            const SResult result = save(maskOf(alpha), SSaveParams(), SSaveParams(), m_sSource, sOut);
            QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
            QCOMPARE(result.sMsg, sOut);
            if (iRun == 0) {
                QCOMPARE(QFile::permissions(sOut), QFile::permissions(sPlain));
                QVERIFY(QFile::setPermissions(sOut, kept));
            }
        }
        QCOMPARE(QFile::permissions(sOut) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), kept);
        QVERIFY(QFile::remove(sPlain));
        QCOMPARE(folderEntries(out.path()), QStringList { name });
        QCOMPARE(int(FreeImage_GetFileType(QFile::encodeName(sOut).constData(), 0)), format);
        const cv::Mat written = decoded(sOut);
        QCOMPARE(written.cols, m_source.cols);
        QCOMPARE(written.rows, m_source.rows);
        if (format != FIF_JPEG) {
            QVERIFY2(maxDeviation(written, expected) <= 1.0, qPrintable(QString::number(maxDeviation(written, expected))));
            return;
        }
        // JPEG: the expected picture through the same encoder gives (nearly) the same file
        cv::Mat rounded;
        expected.convertTo(rounded, CV_8UC3);
        const QString sReference = out.filePath(QStringLiteral("reference"));
        QVERIFY(writePicture(sReference, rounded, FIF_JPEG));
        cv::Mat reference64;
        decoded(sReference).convertTo(reference64, CV_64FC3);
        QVERIFY2(meanDeviation(written, reference64) < 0.25, qPrintable(QString::number(meanDeviation(written, reference64))));
        // inside the painted area the colours, well inside the rest grey
        const cv::Vec3b painted = written.at<cv::Vec3b>(25, 30);
        const cv::Vec3b source = m_source.at<cv::Vec3b>(25, 30);
        for (int c = 0; c < 3; ++c)
            QVERIFY(qAbs(painted[c] - source[c]) <= 8);
        const cv::Vec3b grey = written.at<cv::Vec3b>(20, 80);
        QVERIFY(qAbs(grey[0] - grey[2]) <= 4 && qAbs(grey[1] - grey[2]) <= 4);
    }

    void rotation_data()
    {
        QTest::addColumn<QVector<int>>("steps"); // the canvas's rotate() calls, in order
        QTest::newRow("0") << QVector<int> {};
        QTest::newRow("-90") << QVector<int> { -90 };
        QTest::newRow("90") << QVector<int> { 90 };
        QTest::newRow("180") << QVector<int> { 90, 90 };
        QTest::newRow("270") << QVector<int> { 90, 90, 90 };
        QTest::newRow("450") << QVector<int> { 90, 90, 90, 90, 90 };
        QTest::newRow("720") << QVector<int> { 90, 90, 90, 90, 90, 90, 90, 90 };
        QTest::newRow("-270") << QVector<int> { -90, -90, -90 };
    }

    // The mask comes in the canvas's orientation, the file goes out as the canvas showed it.
    void rotation()
    {
        QFETCH(QVector<int>, steps);
        const cv::Mat alpha = paintedAlpha(m_source.cols, m_source.rows);
        QImage mask = maskOf(alpha);
        cv::Mat expected = composite(greyOf(m_source), m_source, alpha);
        int iTotal = 0;
        for (int iStep : steps) {
            mask = canvasTurn(mask, iStep);
            expected = turned(expected, iStep);
            iTotal += iStep;
        }
        SSaveParams colour;
        colour[PID_ROTATE] = iTotal;
        SSaveParams grey;
        grey[PID_ROTATE] = iTotal;
        const QString sOut = path(QStringLiteral("turned%1.png").arg(iTotal));
        const SResult result = save(mask, colour, grey, m_sSource, sOut);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        const cv::Mat written = decoded(sOut);
        QCOMPARE(written.cols, expected.cols);
        QCOMPARE(written.rows, expected.rows);
        QVERIFY(maxDeviation(written, expected) <= 1.0);
    }

    void maskScaling_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("a column uncovered") << QSize(61, 40);
        QTest::newRow("a row uncovered") << QSize(60, 41);
        QTest::newRow("exactly twice") << QSize(60, 40);
    }

    // A 30 x 20 mask over a picture twice its size is enlarged bilinearly, pixel centres
    // aligned: between two mask pixels the file's alpha runs from one to the other. A column
    // or row the aspect-kept scaling leaves uncovered takes the mask's edge.
    void maskScaling()
    {
        QFETCH(QSize, picture);
        cv::Mat alpha(20, 30, CV_8UC1, cv::Scalar(255));
        alpha.col(29).setTo(0); // the right edge painted
        alpha.row(19).setTo(0); // and the bottom edge
        alpha(cv::Rect(4, 3, 5, 6)).setTo(128);
        alpha(cv::Rect(14, 5, 7, 7)).setTo(0);
        const cv::Mat source = testPicture(picture.width(), picture.height());
        const QString sSource = path(QStringLiteral("scaling%1x%2.png").arg(picture.width()).arg(picture.height()));
        QVERIFY(writePicture(sSource, source));
        auto at = [](int i, int iMask) { return std::clamp((i + 0.5) * 0.5 - 0.5, 0.0, double(iMask - 1)); };
        cv::Mat full(source.size(), CV_64FC1);
        for (int y = 0; y < full.rows; ++y) {
            const double dy = at(y, 20);
            const int y0 = int(dy), y1 = std::min(y0 + 1, 19);
            for (int x = 0; x < full.cols; ++x) {
                const double dx = at(x, 30);
                const int x0 = int(dx), x1 = std::min(x0 + 1, 29);
                auto m = [&](int r, int c) { return double(alpha.at<uchar>(r, c)); };
                const double top = m(y0, x0) + (m(y0, x1) - m(y0, x0)) * (dx - x0);
                const double bottom = m(y1, x0) + (m(y1, x1) - m(y1, x0)) * (dx - x0);
                full.at<double>(y, x) = top + (bottom - top) * (dy - y0);
            }
        }
        const QString sOut = path(QStringLiteral("scaled.bmp"));
        const SResult result = save(maskOf(alpha), SSaveParams(), SSaveParams(), sSource, sOut);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        // one level for the weights' fixed point, one half for the rounding of the composite
        const double dDeviation = maxDeviation(decoded(sOut), composite(greyOf(source), source, full));
        QVERIFY2(dDeviation <= 1.5, qPrintable(QString::number(dDeviation)));
    }

    void sourceKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const PictureFiles::SFile& file : PictureFiles::allFormats())
            QTest::newRow(qPrintable(file.sName)) << file.bytes;
        QTest::newRow("JPEG turned by its EXIF orientation") << PictureFiles::jpegWithOrientation(6);
    }

    // Grey, palette, 16-bit, floating-point and EXIF-turned sources: the save reads each as the
    // importer does (upright, 8-bit colour) and composes that picture.
    void sourceKinds()
    {
        QFETCH(QByteArray, bytes);
        const QString sSource = path(QStringLiteral("kind-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(PictureFiles::write(sSource, bytes));
        const cv::Mat picture = decoded(sSource);
        QVERIFY(!picture.empty());
        cv::Mat alpha(picture.size(), CV_8UC1, cv::Scalar(255));
        alpha.colRange(0, picture.cols / 2).setTo(0);
        const QString sOut = path(QStringLiteral("kind.png"));
        const SResult result = save(maskOf(alpha), SSaveParams(), SSaveParams(), sSource, sOut);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        QVERIFY(maxDeviation(decoded(sOut), composite(greyOf(picture), picture, alpha)) <= 1.0);
    }

    void layerSettings_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("colourBrightness");
        QTest::addColumn<int>("greyBrightness");
        QTest::addColumn<int>("maskAlpha"); // 255: all grey, 0: all colour
        QTest::addColumn<int>("rotation");
        const int iEffect = Looks::effects().front().iId;
        const int iFrame = Looks::frames().front().iId;
        // A frame with a wide bottom edge: drawn on the turned picture it is not the turned frame.
        int iInstant = 0;
        for (const Looks::SLookInfo& frame : Looks::frames())
            if (QLatin1String(frame.pName) == QLatin1String("Instant"))
                iInstant = frame.iId;
        QTest::newRow("grey: frame, no effect") << iEffect << iFrame << 0 << 0 << 255 << 0;
        QTest::newRow("colour: effect and frame") << iEffect << iFrame << 0 << 0 << 0 << 0;
        QTest::newRow("grey: its own brightness") << 0 << 0 << -60 << 50 << 255 << 0;
        QTest::newRow("colour: its own brightness") << 0 << 0 << -60 << 50 << 0 << 0;
        QTest::newRow("grey, turned: the frame as on the turned canvas") << 0 << iInstant << 0 << 0 << 255 << 90;
        QTest::newRow("colour, turned: effect and frame as on the turned canvas") << iEffect << iInstant << 0 << 0 << 0 << -90;
    }

    // Each render takes its own block; the grey render never carries the effect, both carry the
    // frame. A turned canvas rendered its layers turned, and so does the save.
    void layerSettings()
    {
        QFETCH(int, effect);
        QFETCH(int, frame);
        QFETCH(int, colourBrightness);
        QFETCH(int, greyBrightness);
        QFETCH(int, maskAlpha);
        QFETCH(int, rotation);
        QVERIFY(frame != 0 || effect == 0);
        SSaveParams colour, grey;
        colour[PID_EFFECT] = grey[PID_EFFECT] = effect;
        colour[PID_FRAME] = grey[PID_FRAME] = frame;
        colour[PID_BRIGHTNESS] = colourBrightness;
        grey[PID_BRIGHTNESS] = greyBrightness;
        colour[PID_ROTATE] = grey[PID_ROTATE] = rotation;
        const bool bGrey = maskAlpha == 255;
        const cv::Mat source = rotation == 0 ? m_source : turned(m_source, rotation);
        cv::Mat expected = bGrey ? greyOf(source) : Looks::applyEffect(effect, source);
        expected = Looks::applyFrame(frame, expected);
        CAlgorithmGlobalBrightness brightness(QStringLiteral("brightness"));
        brightness.setValue(bGrey ? greyBrightness : colourBrightness);
        SAdjustOps ops;
        brightness.addTo(ops);
        expected = ops.apply(expected);
        const cv::Mat alpha(source.size(), CV_8UC1, cv::Scalar(maskAlpha));
        const QString sOut = path(QStringLiteral("layers.png"));
        const SResult result = save(maskOf(alpha), colour, grey, m_sSource, sOut);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        const cv::Mat written = decoded(sOut);
        cv::Mat expected64;
        expected.convertTo(expected64, CV_64FC3);
        QVERIFY(maxDeviation(written, expected64) <= 1.0);
        // and the check can fail: the picture did change
        cv::Mat source64;
        source.convertTo(source64, CV_64FC3);
        QVERIFY(maxDeviation(written, source64) > 10.0);
        if (rotation != 0) {
            // the frame rendered unturned and then turned is another picture
            cv::Mat unturned = Looks::applyFrame(frame, bGrey ? greyOf(m_source) : Looks::applyEffect(effect, m_source));
            cv::Mat other64;
            turned(unturned, rotation).convertTo(other64, CV_64FC3);
            QVERIFY(meanDeviation(written, other64) > 5.0);
        }
    }

    // Colour on top: the colour render takes the mask, so its alpha 255 shows colour.
    void colourOnTop()
    {
        const cv::Mat alpha = paintedAlpha(m_source.cols, m_source.rows);
        const QString sOut = path(QStringLiteral("ontop.png"));
        const SResult result = save(maskOf(alpha), SSaveParams(), SSaveParams(), m_sSource, sOut, true);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        QVERIFY(maxDeviation(decoded(sOut), composite(m_source, greyOf(m_source), alpha)) <= 1.0);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("source");      // "good", "deleted", "garbage"
        QTest::addColumn<QString>("target");      // relative to a fresh folder
        QTest::addColumn<QString>("existing");    // "", "writable" or "read-only": a file there already
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("hint");        // part of the message
        QTest::newRow("missing folder") << "good" << "no-such-folder/out.png" << "" << 0 << "no-such-folder";
        QTest::newRow("read-only file") << "good" << "out.png" << "read-only" << 0 << "read-only";
        QTest::newRow("unknown suffix") << "good" << "out.gif" << "" << 0 << ".jpg";
        QTest::newRow("no suffix") << "good" << "untitled" << "" << 0 << "untitled";
        QTest::newRow("a radiance suffix") << "good" << "out.hdr" << "" << 0 << ".jpg";
        QTest::newRow("a folder as the target") << "good" << "sub.png" << "folder" << 0 << "folder";
        QTest::newRow("source deleted before the save") << "deleted" << "out.png" << "writable" << 0 << "gone.png";
        QTest::newRow("source not a picture") << "garbage" << "out.jpg" << "writable" << 0 << "garbage.png";
        QTest::newRow("rotation not a quarter turn") << "good" << "out.png" << "" << 45 << "45";
    }

    // Each failure reports a negative code with a message that says what went wrong; nothing is
    // written and a file already there keeps its contents.
    void failures()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, existing);
        QFETCH(int, rotation);
        QFETCH(QString, hint);
        QTemporaryDir folder;
        QString sSource = m_sSource;
        if (source == QLatin1String("deleted")) {
            sSource = folder.filePath(QStringLiteral("gone.png"));
            QVERIFY(QFile::copy(m_sSource, sSource));
            QVERIFY(QFile::remove(sSource));
        } else if (source == QLatin1String("garbage")) {
            sSource = folder.filePath(QStringLiteral("garbage.png"));
            QVERIFY(PictureFiles::write(sSource, QByteArray("\x89PNG\r\n\x1a\n this is no picture", 27)));
        }
        const QString sTarget = folder.filePath(target);
        const QByteArray old("an older picture that must survive");
        if (existing == QLatin1String("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(target));
        } else if (!existing.isEmpty()) {
            QVERIFY(PictureFiles::write(sTarget, old));
            if (existing == QLatin1String("read-only"))
                QVERIFY(QFile::setPermissions(sTarget, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const QStringList before = folderEntries(folder.path());
        SSaveParams colour;
        colour[PID_ROTATE] = rotation;
        const SResult result = save(maskOf(paintedAlpha(m_source.cols, m_source.rows)), colour, SSaveParams(), sSource, sTarget);
        QVERIFY2(result.iCode < 0, qPrintable(result.sMsg));
        QVERIFY2(result.sMsg.contains(hint), qPrintable(result.sMsg));
        QCOMPARE(folderEntries(folder.path()), before);
        if (existing == QLatin1String("writable") || existing == QLatin1String("read-only")) {
            QFile file(sTarget);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), old);
        }
    }

    // A save whose request was overtaken by a newer one is no longer answered, but still writes
    // its file; a client closed while a save runs waits until the file is whole.
    void overtakenAndClosing()
    {
        const cv::Mat alpha = paintedAlpha(m_source.cols, m_source.rows);
        const QImage mask = maskOf(alpha);
        const cv::Mat expected = composite(greyOf(m_source), m_source, alpha);
        const SSaveParams block;
        const QString sFirst = path(QStringLiteral("first.png")), sSecond = path(QStringLiteral("second.png"));
        QSignalSpy answers(m_pClient.get(), &CKelmClient::saveApetureImageOK);
        m_pClient->saveApetureImage(mask, block.data(), block.data(), m_sSource, sFirst, false, 1);
        m_pClient->saveApetureImage(mask, block.data(), block.data(), m_sSource, sSecond, false, 2);
        QVERIFY(answers.wait(kSaveTimeout));
        QTest::qWait(200);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.at(0).value(0).toInt(), 2);
        QVERIFY(!CKelmClient::isSaving());
        QTRY_VERIFY_WITH_TIMEOUT(maxDeviation(decoded(sFirst), expected) <= 1.0, kSaveTimeout);

        const QString sThird = path(QStringLiteral("third.png"));
        m_pClient->saveApetureImage(mask, block.data(), block.data(), m_sSource, sThird, false, 3);
        m_pClient.reset();
        QVERIFY(maxDeviation(decoded(sThird), expected) <= 1.0);
        m_pClient = std::make_unique<CKelmClient>();
    }

    void pinnedOutputs_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("maskDivisor"); // 1: the mask at the picture's size
        QTest::addColumn<QVector<int>>("steps");
        QTest::addColumn<bool>("effect");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<int>("colourBrightness");
        QTest::addColumn<int>("greyBrightness");
        QTest::addColumn<bool>("colourOnTop");
        QTest::addColumn<QByteArray>("digest");
        const QSize even(96, 64), odd(61, 41);
        const QVector<int> none;
        QTest::newRow("png") << "png" << even << 1 << none << false << false << 0 << 0 << false << QByteArray("2a5f9fef3a48d72e");
        QTest::newRow("jpg") << "jpg" << even << 1 << none << false << false << 0 << 0 << false << QByteArray("320f4390387026ee");
        QTest::newRow("bmp") << "bmp" << even << 1 << none << false << false << 0 << 0 << false << QByteArray("b289ef883e7f0b25");
        QTest::newRow("tif") << "tif" << even << 1 << none << false << false << 0 << 0 << false << QByteArray("02d2115b56cbc18b");
        QTest::newRow("odd size bmp") << "bmp" << odd << 1 << none << false << false << 0 << 0 << false << QByteArray("dc1141988c6d4ac2");
        QTest::newRow("odd size jpg") << "jpg" << odd << 1 << none << false << false << 0 << 0 << false << QByteArray("32bf66d6e4f22376");
        QTest::newRow("odd size tif") << "tif" << odd << 1 << none << false << false << 0 << 0 << false << QByteArray("7db1c041bbebae32");
        QTest::newRow("odd size png") << "png" << odd << 1 << none << false << false << 0 << 0 << false << QByteArray("2274c1d4bf3c22fc");
        QTest::newRow("turned 90 png") << "png" << even << 1 << QVector<int> { 90 } << false << false << 0 << 0 << false << QByteArray("1f5128f592bdb7c6");
        QTest::newRow("turned -90 odd bmp") << "bmp" << odd << 1 << QVector<int> { -90 } << false << false << 0 << 0 << false << QByteArray("96ac76304a363b30");
        QTest::newRow("turned 180 jpg") << "jpg" << even << 1 << QVector<int> { 90, 90 } << false << false << 0 << 0 << false << QByteArray("e3a9aa045d721d0f");
        QTest::newRow("effect and frame") << "png" << even << 1 << none << true << true << 0 << 0 << false << QByteArray("eaf6d58ff0aec750");
        QTest::newRow("effect, colour brightness") << "png" << even << 1 << none << true << false << -60 << 0 << false << QByteArray("aa4f8579789e8844");
        QTest::newRow("grey brightness") << "png" << even << 1 << none << false << false << 0 << 50 << false << QByteArray("e6eb5698cb9f4ae5");
        QTest::newRow("frame, both brightnesses, turned") << "bmp" << odd << 1 << QVector<int> { 90 } << false << true << -30 << 40 << false << QByteArray("48ad665d18e7e995");
        QTest::newRow("all, turned, odd jpg") << "jpg" << odd << 1 << QVector<int> { -90 } << true << true << 20 << -20 << false << QByteArray("c4c624192fc03ab6");
        QTest::newRow("colour on top") << "png" << even << 1 << none << false << false << 0 << 0 << true << QByteArray("4926ae9a36c50ebd");
        QTest::newRow("colour on top, effect") << "tif" << odd << 1 << none << true << false << 0 << 0 << true << QByteArray("1607997d25b69cec");
        QTest::newRow("mask scaled") << "png" << even << 2 << none << false << false << 0 << 0 << false << QByteArray("71baab3e1d6aeab0");
        QTest::newRow("mask scaled, odd, turned") << "bmp" << odd << 2 << QVector<int> { 90 } << false << false << 0 << 0 << false << QByteArray("f111adfc79e8777d");
    }

    // The written files byte for byte, pinned from the save that composed into fresh buffers
    // before it worked in place; the two rows with an enlarged mask were pinned again when the
    // enlargement became bilinear (it was nearest-neighbour).
    void pinnedOutputs()
    {
        QFETCH(QString, suffix);
        QFETCH(QSize, picture);
        QFETCH(int, maskDivisor);
        QFETCH(QVector<int>, steps);
        QFETCH(bool, effect);
        QFETCH(bool, frame);
        QFETCH(int, colourBrightness);
        QFETCH(int, greyBrightness);
        QFETCH(bool, colourOnTop);
        QFETCH(QByteArray, digest);
        const QString sSource = path(QStringLiteral("pinned%1x%2.png").arg(picture.width()).arg(picture.height()));
        QVERIFY(writePicture(sSource, testPicture(picture.width(), picture.height())));
        QImage mask = maskOf(paintedAlpha(picture.width() / maskDivisor, picture.height() / maskDivisor));
        int iTotal = 0;
        for (int iStep : steps) {
            mask = canvasTurn(mask, iStep);
            iTotal += iStep;
        }
        SSaveParams colour, grey;
        colour[PID_ROTATE] = grey[PID_ROTATE] = iTotal;
        colour[PID_EFFECT] = grey[PID_EFFECT] = effect ? Looks::effects().front().iId : 0;
        colour[PID_FRAME] = grey[PID_FRAME] = frame ? Looks::frames().front().iId : 0;
        colour[PID_BRIGHTNESS] = colourBrightness;
        grey[PID_BRIGHTNESS] = greyBrightness;
        const QString sOut = path(QStringLiteral("pinned.") + suffix);
        const SResult result = save(mask, colour, grey, sSource, sOut, colourOnTop);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        QFile file(sOut);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        if (suffix == QLatin1String("bmp")) {
            // the row padding of a 24-bit BMP: zero (it once carried whatever the memory held)
            const QByteArray padding = bmpPadding(bytes);
            QCOMPARE(padding, QByteArray(padding.size(), '\0'));
        }
        const QByteArray actual = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(16);
        QCOMPARE(actual, digest);
    }

    // Saved over the opened photo, painted more and saved elsewhere: the second file takes its
    // colours from the original, as the preview does, not from the first save's grey. The copy
    // kept aside serves every later save until another picture is opened, whatever is written
    // into the file meanwhile.
    void savingOverTheSource()
    {
        QTemporaryDir folder;
        const QString sSource = folder.filePath(QStringLiteral("photo.png"));
        QVERIFY(writePicture(sSource, m_source));
        // the first save names the source another way: through a link to its folder
        const QString sLink = folder.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(folder.path(), sLink));
        const cv::Mat first = paintedAlpha(m_source.cols, m_source.rows);
        SResult result = save(maskOf(first), SSaveParams(), SSaveParams(), sSource, sLink + QStringLiteral("/photo.png"));
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        const cv::Mat saved = decoded(sSource);
        QVERIFY(maxDeviation(saved, composite(greyOf(m_source), m_source, first)) <= 1.0);
        QCOMPARE(keptOriginals().size(), 1);

        // another program writes a picture of its own into the file, in place
        {
            cv::Mat other;
            cv::bitwise_not(m_source, other);
            QVERIFY(writePicture(sSource, other));
        }

        cv::Mat more = first.clone();
        more(cv::Rect(60, 8, 30, 30)).setTo(0);
        const cv::Mat expected = composite(greyOf(m_source), m_source, more);
        const QString sElsewhere = folder.filePath(QStringLiteral("elsewhere.png"));
        result = save(maskOf(more), SSaveParams(), SSaveParams(), sSource, sElsewhere);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        QVERIFY(maxDeviation(decoded(sElsewhere), expected) <= 1.0);
        // and the check can fail: from the saved file, the area painted since would be grey
        cv::Mat wrong;
        composite(greyOf(saved), saved, more).convertTo(wrong, CV_8UC3);
        QVERIFY(maxDeviation(wrong, expected) > 20.0);
        // over the source once more: still from the original, still one copy
        result = save(maskOf(more), SSaveParams(), SSaveParams(), sSource, sSource);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        QVERIFY(maxDeviation(decoded(sSource), expected) <= 1.0);
        QCOMPARE(keptOriginals().size(), 1);

        // Opening a picture lets the copy go: the file on disk is then the picture.
        QSignalSpy imported(m_pClient.get(), &CKelmClient::updateImportImg);
        m_pClient->loadImage(sSource, false, false, 5, 0, 0, 0, 2000, 900, 0);
        QVERIFY(imported.wait(kSaveTimeout));
        QCOMPARE(keptOriginals().size(), 0);
        const cv::Mat now = decoded(sSource);
        const QString sAfter = folder.filePath(QStringLiteral("after.png"));
        result = save(maskOf(first), SSaveParams(), SSaveParams(), sSource, sAfter);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        QVERIFY(maxDeviation(decoded(sAfter), composite(greyOf(now), now, first)) <= 1.0);
    }

    // Where the original cannot be kept aside, the source is not written over (and a save
    // elsewhere still works).
    void originalNotKept()
    {
        QTemporaryDir folder;
        const QString sSource = folder.filePath(QStringLiteral("photo.png"));
        QVERIFY(writePicture(sSource, m_source));
        QFile original(sSource);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        // the data folder's place taken by a file
        const QByteArray cache = qgetenv("XDG_CACHE_HOME");
        const QString sBlocked = folder.filePath(QStringLiteral("blocked"));
        QVERIFY(PictureFiles::write(sBlocked, QByteArray("not a folder")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(sBlocked));
        const QImage mask = maskOf(paintedAlpha(m_source.cols, m_source.rows));
        const SResult refused = save(mask, SSaveParams(), SSaveParams(), sSource, sSource);
        const SResult elsewhere = save(mask, SSaveParams(), SSaveParams(), sSource, folder.filePath(QStringLiteral("other.png")));
        qputenv("XDG_CACHE_HOME", cache);
        QCOMPARE(refused.iCode, int(APETURE_SAVE_ORIGINAL_NOT_KEPT));
        QVERIFY2(refused.sMsg.contains(QStringLiteral("photo.png")) && refused.sMsg.contains(QStringLiteral("another name")),
                 qPrintable(refused.sMsg));
        QVERIFY(original.seek(0));
        QCOMPARE(original.readAll(), bytes);
        QVERIFY2(elsewhere.iCode >= 0, qPrintable(elsewhere.sMsg));
    }

    // A copy left behind by a run that ended without letting it go is deleted when the next
    // keeper starts; the copies of running processes (this one, another instance) stay.
    void staleCopiesAreRemoved()
    {
        // A process id no process holds, as that of a run that has ended: no child is started
        // for it, since the thread sanitizer refuses a fork in a process with threads.
        qint64 iEnded = 0;
        for (qint64 iPid = 4194303; iPid > 1 && iEnded == 0; --iPid) {
            if (::kill(pid_t(iPid), 0) != 0 && errno == ESRCH)
                iEnded = iPid;
        }
        QVERIFY(iEnded > 0);
        const auto place = [](qint64 iPid, const char* pTag) {
            return writableDataPath(QStringLiteral("original-%1-%2.png").arg(iPid).arg(QLatin1String(pTag)));
        };
        const QString sStale = place(iEnded, "stale");
        const QString sMine = place(qint64(::getpid()), "mine");
        const QString sRunning = place(1, "running");
        const QString sOther = writableDataPath(QStringLiteral("img.png"));
        for (const QString& s : {sStale, sMine, sRunning, sOther})
            QVERIFY(PictureFiles::write(s, QByteArray("x")));
        { Kelm::COriginalKeeper keeper; }
        QVERIFY(!QFile::exists(sStale));
        QVERIFY(QFile::exists(sMine));
        QVERIFY(QFile::exists(sRunning));
        QVERIFY(QFile::exists(sOther));
        for (const QString& s : {sMine, sRunning, sOther})
            QFile::remove(s);
    }

    // A 6000 x 4000 photo saved with the mask of a 1350 x 900 preview (4.44 times smaller): a
    // disc painted back to colour with a hard brush has a smooth edge in the file, the preview's
    // edge enlarged, and not a staircase of mask pixels: across the edge no value repeats for
    // more pixels than the scale factor, and no step jumps by more than a third of the way.
    void fullSizeEdgeIsSmooth()
    {
        const cv::Vec3b colour(20, 40, 250);
        const cv::Mat flat(4000, 6000, CV_8UC3, cv::Scalar(colour[0], colour[1], colour[2]));
        const QString sSource = path(QStringLiteral("flat.bmp"));
        QVERIFY(writePicture(sSource, flat, FIF_BMP));
        // the disc drawn with an antialiased rim, as the brush paints; its centre off the grid
        cv::Mat alpha(900, 1350, CV_8UC1, cv::Scalar(255));
        cv::circle(alpha, cv::Point(675 * 16 + 5, 450 * 16 + 11), 300 * 16, cv::Scalar(0), cv::FILLED, cv::LINE_AA, 4);
        const QString sOut = path(QStringLiteral("edge.bmp"));
        const SResult result = save(maskOf(alpha), SSaveParams(), SSaveParams(), sSource, sOut);
        QVERIFY2(result.iCode >= 0, qPrintable(result.sMsg));
        const cv::Mat written = decoded(sOut);
        QCOMPARE(written.size(), flat.size());
        const int iGrey = greyOf(cv::Mat(1, 1, CV_8UC3, cv::Scalar(colour[0], colour[1], colour[2]))).at<cv::Vec3b>(0, 0)[2];
        const double dScale = 6000.0 / 1350.0;
        // the red channel along rows and columns through the disc
        std::vector<std::vector<int>> profiles;
        for (int i = -8; i <= 8; ++i) {
            std::vector<int> row, column;
            const int y = 2003 + i * 111, x = 3001 + i * 111;
            for (int j = 0; j < written.cols; ++j)
                row.push_back(written.at<cv::Vec3b>(y, j)[2]);
            for (int j = 0; j < written.rows; ++j)
                column.push_back(written.at<cv::Vec3b>(j, x)[2]);
            profiles.push_back(row);
            profiles.push_back(column);
        }
        int iEdges = 0;
        for (const std::vector<int>& profile : profiles) {
            int iRun = 1;
            for (size_t j = 1; j < profile.size(); ++j) {
                const int a = profile[j - 1], b = profile[j];
                QVERIFY2(qAbs(b - a) * 3 <= colour[2] - iGrey, qPrintable(QStringLiteral("a step of %1 at %2").arg(b - a).arg(j)));
                const bool bBetween = b != iGrey && b != colour[2];
                iRun = bBetween && b == a ? iRun + 1 : 1;
                QVERIFY2(iRun <= dScale, qPrintable(QStringLiteral("%1 pixels of %2 at %3").arg(iRun).arg(b).arg(j)));
                iEdges += a == iGrey && b != iGrey ? 1 : 0;
            }
        }
        QCOMPARE(iEdges, int(profiles.size())); // each profile enters the disc once
    }

    void missingMask()
    {
        const QString sOut = path(QStringLiteral("nomask.png"));
        const SResult result = save(QImage(), SSaveParams(), SSaveParams(), m_sSource, sOut);
        QVERIFY(result.iCode < 0 && !result.sMsg.isEmpty());
        QVERIFY(!QFile::exists(sOut));
    }
};

QTEST_GUILESS_MAIN(TestSaveJob)
#include "test_save_job.moc"
