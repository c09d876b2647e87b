// Reading picture files: every format and depth, orientation, colour profiles, the importer's
// sizes and modes, the refusals of bad files, and cancelling.
#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"
#include "kelm/KelmApi.h"
#include "kelm/objects/CImageImporter.h"
#include "kelm/objects/ImageDecoder.h"
#include "tests/kelm/objects/PictureFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <opencv2/imgproc.hpp>

#include <FreeImage.h>
#include <random>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace Kelm;

namespace {

cv::Vec3b at(const cv::Mat& image, double fx, double fy)
{
    return image.at<cv::Vec3b>(int(fy * (image.rows - 1)), int(fx * (image.cols - 1)));
}

// Colour distance (largest channel difference).
int distance(const cv::Vec3b& a, const cv::Vec3b& b)
{
    return std::max({ std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2]) });
}

const cv::Vec3b kRed(0, 0, 255), kGreen(0, 255, 0), kBlue(255, 0, 0), kWhite(255, 255, 255);

// The import pipeline of the program, with both importers.
class CImport
{
public:
    CImport()
        : m_pBase(Kelm_CreateBase(QStringLiteral("import.cfg"), {}, QStringLiteral("Kelm.dmp")))
    {
        m_pBase->getObjectManager()->loadProject(QStringLiteral("import.kpl"), 0);
    }
    ~CImport() { Kelm_ReleaseBase(m_pBase); }
    CImageImporter* importer(bool bIcon) const
    {
        return dynamic_cast<CImageImporter*>(m_pBase->getObjectManager()->findObject(bIcon ? QStringLiteral("ImageImporterIcon") : QStringLiteral("ImageImporter")));
    }
    CImageEntity* entity(const char* pName) const { return dynamic_cast<CImageEntity*>(m_pBase->getObjectManager()->findObject(QLatin1String(pName))); }
    // The full-mode settings of the import job.
    int full(const QString& sPath, int iScreenWidth, int iScreenHeight, bool bAdjust = true, bool bLoadFull = false)
    {
        CImageImporter* p = importer(false);
        p->setEnabled(false);
        p->setAdjustTargetSize(bAdjust);
        p->setReadPreview(false);
        p->setSourceImagePath(sPath);
        p->setAlignment(false);
        p->setColorSpace(0);
        p->setIntent(0);
        p->setSkip(1);
        p->setScreenWidth(iScreenWidth);
        p->setScreenHeight(iScreenHeight);
        p->setLoadFullTag(bLoadFull);
        p->setEnabled(true);
        return p->execute(true);
    }
    int icon(const QString& sPath, int iWidth, int iHeight)
    {
        CImageImporter* p = importer(true);
        p->setEnabled(false);
        p->setTargetWidth(iWidth);
        p->setTargetHeight(iHeight);
        p->setAdjustTargetSize(true);
        p->setReadPreview(true);
        p->setSourceImagePath(sPath);
        p->setEnabled(true);
        return p->execute(true);
    }

private:
    CBase* m_pBase;
};

} // namespace

class TestKelmImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFormat_data();
    void everyFormat();
    void rawPreviewTurnedOnce();
    void toneMappingAsBefore_data();
    void toneMappingAsBefore();
    void budgetEdges_data();
    void budgetEdges();
    void budgetAtItsLimit_data();
    void budgetAtItsLimit();
    void fileOverTwoGigabytes();
    void cancelInEveryMode_data();
    void cancelInEveryMode();
    void reducedOpenMatchesFullDecode_data();
    void reducedOpenMatchesFullDecode();
    void importerGivesTheDecodersPicture();
    void fullModeFitsTheScreen();
    void iconModeFitsTheTarget();
    void orientation_data();
    void orientation();
    void colourProfiles_data();
    void colourProfiles();
    void badFiles_data();
    void badFiles();
    void failedImportLeavesTheEntitiesAlone();
    void cancel();

private:
    // Every format and depth, every BMP variant and the other layouts, as one table.
    static std::vector<PictureFiles::SFile> formatTable()
    {
        std::vector<PictureFiles::SFile> files = PictureFiles::allFormats();
        for (const auto& more : { PictureFiles::bmpVariants(), PictureFiles::moreKinds() })
            files.insert(files.end(), more.begin(), more.end());
        return files;
    }
    QString path(const QString& sName) const { return m_dir.filePath(sName); }
    QString file(const QString& sName, const QByteArray& bytes) const
    {
        PictureFiles::write(path(sName), bytes);
        return path(sName);
    }

    QTemporaryDir m_dir;
};

void TestKelmImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const PictureFiles::SFile& f : formatTable())
        QVERIFY2(!f.bytes.isEmpty() && PictureFiles::write(path(f.sName), f.bytes), qPrintable(f.sName));
    file(QStringLiteral("turned6.dng"), PictureFiles::dngWithPreview(6));
    for (int i = 1; i <= 8; ++i)
        file(QStringLiteral("orientation%1.jpg").arg(i), PictureFiles::jpegWithOrientation(i));
    for (const char* pFormat : { "png", "tif", "jpg" })
        file(QStringLiteral("swapped.%1").arg(QLatin1String(pFormat)), PictureFiles::withSwappedProfile(pFormat));
    file(QStringLiteral("linear-grey.png"), PictureFiles::greyWithLinearProfile());
    file(QStringLiteral("picture.tga"), PictureFiles::targa());
    file(QStringLiteral("large.png"), PictureFiles::largePng(2400, 2400));
}

void TestKelmImport::everyFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hdr");
    QTest::addColumn<bool>("lossy");
    for (const PictureFiles::SFile& f : formatTable())
        QTest::newRow(qPrintable(f.sName)) << f.sName << f.bFloat << f.bLossy;
}

void TestKelmImport::everyFormat()
{
    QFETCH(QString, name);
    QFETCH(bool, hdr);
    QFETCH(bool, lossy);
    const SDecodeResult r = decodeImageFile(path(name));
    QVERIFY2(r.iCode == 0, qPrintable(r.sMessage));
    QCOMPARE(r.image.type(), CV_8UC3);
    QCOMPARE(r.image.cols, PictureFiles::kWidth);
    QCOMPARE(r.image.rows, PictureFiles::kHeight);
    QCOMPARE(r.iSourceWidth, PictureFiles::kWidth);
    QCOMPARE(r.iSourceHeight, PictureFiles::kHeight);
    QCOMPARE(r.bToneMapped, hdr);
    const cv::Vec3b tl = at(r.image, 0.2, 0.2), tr = at(r.image, 0.8, 0.2), bl = at(r.image, 0.2, 0.8), br = at(r.image, 0.8, 0.8);
    if (name.startsWith(QLatin1String("grey16"))) {
        // Grey values 100, 150, 200, 250 in 16 bits become their high bytes.
        QCOMPARE(int(tl[0]), 100);
        QCOMPARE(int(br[1]), 250);
        QCOMPARE(int(tr[2]), 150);
    } else if (name.startsWith(QLatin1String("palette1")) || name.endsWith(QLatin1String("-1.bmp"))) {
        QCOMPARE(tl, kRed);
        QCOMPARE(br, kWhite);
    } else if (name.contains(QLatin1String("profile"))) {
        // The embedded profile swaps red and green.
        QVERIFY(r.bProfileConverted);
        QVERIFY(distance(tl, kGreen) <= 16);
        QVERIFY(distance(tr, kRed) <= 16);
    } else if (hdr) {
        // Tone-mapped: each quadrant keeps its hue, the bright one is the brightest.
        QVERIFY(tl[2] > tl[1] + 60 && tl[2] > tl[0] + 60);
        QVERIFY(tr[1] > tr[2] + 60 && tr[1] > tr[0] + 60);
        QVERIFY(bl[0] > bl[1] + 60 && bl[0] > bl[2] + 60);
        QVERIFY(br[0] > 200 && br[1] > 200 && br[2] > 200);
    } else {
        const int iTolerance = lossy ? 12 : 0;
        QVERIFY(distance(tl, kRed) <= iTolerance);
        QVERIFY(distance(tr, kGreen) <= iTolerance);
        QVERIFY(distance(bl, kBlue) <= iTolerance);
        QVERIFY(distance(br, kWhite) <= iTolerance);
    }
}

void TestKelmImport::importerGivesTheDecodersPicture()
{
    // The save reloads the file with decodeImageFile: it must be the picture the importer gave.
    for (const char* pName : { "rgb.jpg", "rgb.hdr", "swapped.png", "orientation6.jpg" }) {
        CImport import;
        QCOMPARE(import.full(path(QLatin1String(pName)), 20000, 20000), 0);
        const cv::Mat imported = import.entity("InputImageEntity")->getImage(0);
        QVERIFY(import.entity("InputImageEntity")->isLDR());
        QCOMPARE(import.entity("OutputImageEntity")->getImage(0).data, imported.data);
        const cv::Mat decoded = decodeImageFile(path(QLatin1String(pName))).image;
        QCOMPARE(imported.size(), decoded.size());
        QCOMPARE(cv::norm(imported, decoded, cv::NORM_INF), 0.0);
    }
}

void TestKelmImport::fullModeFitsTheScreen()
{
    CImport import;
    QCOMPARE(import.full(path(QStringLiteral("rgb.png")), 32, 100), 0);
    QCOMPARE(import.entity("InputImageEntity")->getWidth(), 32);
    QCOMPARE(import.entity("InputImageEntity")->getHeight(), 24);
    QCOMPARE(import.importer(false)->getSourceWidth(), PictureFiles::kWidth);
    QCOMPARE(import.importer(false)->getSourceHeight(), PictureFiles::kHeight);
    // A screen larger than the picture does not enlarge it; without the fit flag nothing shrinks.
    QCOMPARE(import.full(path(QStringLiteral("rgb.png")), 2000, 900), 0);
    QCOMPARE(import.entity("InputImageEntity")->getWidth(), PictureFiles::kWidth);
    QCOMPARE(import.full(path(QStringLiteral("rgb.png")), 10, 10, false), 0);
    QCOMPARE(import.entity("InputImageEntity")->getWidth(), PictureFiles::kWidth);
    // The real sample: 640 x 427 into 2000 x 900 keeps its size; into 320 x 900 halves.
    const QString sRocket = QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("rocket.jpg"));
    QCOMPARE(import.full(sRocket, 320, 900), 0);
    QCOMPARE(import.entity("OutputImageEntity")->getWidth(), 320);
    QCOMPARE(import.entity("OutputImageEntity")->getHeight(), 214);
    // The load-full tag (the full-parameter save's re-import) keeps the picture's own size.
    QCOMPARE(import.full(sRocket, 320, 900, true, true), 0);
    QCOMPARE(import.entity("OutputImageEntity")->getWidth(), 640);
}

void TestKelmImport::iconModeFitsTheTarget()
{
    CImport import;
    const QString sHubble = QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("hubble_deep_field.jpg"));
    QCOMPARE(import.icon(sHubble, 500, 500), 0);
    const cv::Mat icon = import.entity("OutputImageEntity")->getImage(0);
    QCOMPARE(icon.cols, 500);
    QCOMPARE(icon.rows, 436);
    QCOMPARE(import.importer(true)->getSourceWidth(), 1000);
    QCOMPARE(import.importer(true)->getSourceHeight(), 872);
    // The icon importer leaves the input entity alone (it is the client's source picture).
    QCOMPARE(import.entity("InputImageEntity")->getImageCount(), 0);
    // A thumbnail of a decoded-at-reduced-scale JPEG still looks like the picture.
    const cv::Mat full = decodeImageFile(sHubble).image;
    cv::Mat reduced;
    cv::resize(full, reduced, icon.size(), 0, 0, cv::INTER_AREA);
    QVERIFY(cv::norm(reduced, icon, cv::NORM_L1) / double(icon.total() * 3) < 6.0);
}

void TestKelmImport::orientation_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<QString>("topLeft");
    QTest::addColumn<QString>("topRight");
    // Stored: red top left, green top right, blue bottom left, white bottom right.
    QTest::addRow("1 as stored") << 1 << false << "red" << "green";
    QTest::addRow("2 mirrored") << 2 << false << "green" << "red";
    QTest::addRow("3 half turn") << 3 << false << "white" << "blue";
    QTest::addRow("4 upside down") << 4 << false << "blue" << "white";
    QTest::addRow("5 transposed") << 5 << true << "red" << "blue";
    QTest::addRow("6 turned right") << 6 << true << "blue" << "red";
    QTest::addRow("7 transversed") << 7 << true << "white" << "green";
    QTest::addRow("8 turned left") << 8 << true << "green" << "white";
}

void TestKelmImport::orientation()
{
    QFETCH(int, tag);
    QFETCH(bool, turned);
    QFETCH(QString, topLeft);
    QFETCH(QString, topRight);
    const QMap<QString, cv::Vec3b> colours = { { "red", kRed }, { "green", kGreen }, { "blue", kBlue }, { "white", kWhite } };
    const SDecodeResult r = decodeImageFile(path(QStringLiteral("orientation%1.jpg").arg(tag)));
    QVERIFY2(r.iCode == 0, qPrintable(r.sMessage));
    QCOMPARE(r.image.cols, turned ? PictureFiles::kHeight : PictureFiles::kWidth);
    QCOMPARE(r.iSourceWidth, r.image.cols);
    QCOMPARE(r.iSourceHeight, r.image.rows);
    QVERIFY(distance(at(r.image, 0.15, 0.15), colours[topLeft]) <= 12);
    QVERIFY(distance(at(r.image, 0.85, 0.15), colours[topRight]) <= 12);
}

void TestKelmImport::colourProfiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("png") << "swapped.png";
    QTest::addRow("tiff") << "swapped.tif";
    QTest::addRow("jpeg") << "swapped.jpg";
}

// The profile swaps red and green: converted to sRGB, the stored red shows as green.
void TestKelmImport::colourProfiles()
{
    QFETCH(QString, name);
    const SDecodeResult r = decodeImageFile(path(name));
    QVERIFY2(r.iCode == 0, qPrintable(r.sMessage));
    QVERIFY(r.bProfileConverted);
    QVERIFY(distance(at(r.image, 0.2, 0.2), kGreen) <= 16);
    QVERIFY(distance(at(r.image, 0.8, 0.2), kRed) <= 16);
    QVERIFY(distance(at(r.image, 0.8, 0.8), kWhite) <= 6);

    // A grey picture in linear light: its middle grey is lighter in sRGB.
    const SDecodeResult grey = decodeImageFile(path(QStringLiteral("linear-grey.png")));
    QVERIFY(grey.bProfileConverted);
    const cv::Vec3b g = at(grey.image, 0.5, 0.5);
    QVERIFY2(g[1] > 175 && g[1] < 200, qPrintable(QString::number(g[1])));
    QCOMPARE(g[0], g[2]);
}

// A camera raw preview is turned once by the raw's orientation, and the size it reports is upright.
void TestKelmImport::rawPreviewTurnedOnce()
{
    const SDecodeResult r = decodeImageFile(path(QStringLiteral("turned6.dng")));
    QVERIFY2(r.iCode == 0, qPrintable(r.sMessage));
    QCOMPARE(r.sFormat, QStringLiteral("camera raw"));
    QCOMPARE(r.image.cols, PictureFiles::kHeight);
    QCOMPARE(r.image.rows, PictureFiles::kWidth);
    QCOMPARE(r.iSourceWidth, PictureFiles::kHeight);
    QCOMPARE(r.iSourceHeight, PictureFiles::kWidth);
    // Orientation 6: turned right, so the stored bottom left (blue) shows top left.
    QVERIFY(distance(at(r.image, 0.15, 0.15), kBlue) <= 16);
    QVERIFY(distance(at(r.image, 0.85, 0.15), kRed) <= 16);
}

void TestKelmImport::toneMappingAsBefore_data()
{
    QTest::addColumn<QString>("name");
    // A float picture of random colours over six decades of brightness, in each float format.
    FIBITMAP* pDib = FreeImage_AllocateT(FIT_RGBF, 300, 200);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (unsigned y = 0; y < 200; ++y) {
        auto* p = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(pDib, y));
        for (unsigned x = 0; x < 300; ++x) {
            const float fScale = std::pow(10.0f, 6.0f * u(rng) - 3.0f);
            p[x].red = fScale * u(rng);
            p[x].green = fScale * u(rng);
            p[x].blue = fScale * u(rng);
        }
    }
    const struct {
        FREE_IMAGE_FORMAT fif;
        int iFlags;
        const char* pName;
    } kinds[] = { { FIF_EXR, EXR_FLOAT, "wide.exr" }, { FIF_HDR, 0, "wide.hdr" }, { FIF_TIFF, TIFF_NONE, "wide.tif" } };
    for (const auto& k : kinds) {
        QVERIFY(FreeImage_Save(k.fif, pDib, QFile::encodeName(path(QLatin1String(k.pName))).constData(), k.iFlags));
        QTest::newRow(k.pName) << QString::fromLatin1(k.pName);
    }
    FreeImage_Unload(pDib);
    for (const char* pName : { "rgb.hdr", "rgb.exr", "float.tif" })
        QTest::newRow(pName) << QString::fromLatin1(pName);
}

// Float pictures come out as FreeImage's own Drago operator (gamma 2.2, exposure 0) made them.
void TestKelmImport::toneMappingAsBefore()
{
    QFETCH(QString, name);
    const QByteArray sPath = QFile::encodeName(path(name));
    FIBITMAP* pLoaded = FreeImage_Load(FreeImage_GetFileType(sPath.constData(), 0), sPath.constData(), 0);
    QVERIFY(pLoaded);
    FIBITMAP* pMapped = FreeImage_TmoDrago03(pLoaded, 2.2, 0);
    FreeImage_Unload(pLoaded);
    QVERIFY(pMapped);
    const int w = int(FreeImage_GetWidth(pMapped)), h = int(FreeImage_GetHeight(pMapped));
    cv::Mat reference(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y)
        std::memcpy(reference.ptr(y), FreeImage_GetScanLine(pMapped, unsigned(h - 1 - y)), size_t(w) * 3);
    FreeImage_Unload(pMapped);
    SDecodeResult r = decodeImageFile(path(name));
    QVERIFY2(r.iCode == 0, qPrintable(r.sMessage));
    QVERIFY(r.bToneMapped);
    QCOMPARE(r.image.size(), reference.size());
    QVERIFY(cv::norm(r.image, reference, cv::NORM_INF) <= 1.0);
}

void TestKelmImport::budgetEdges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode"); // 0 full size, 1 screen fit with reduced decoding
    QTest::addColumn<double>("perPixel"); // the least the decode holds per pixel at full size
    const struct {
        const char* pName;
        double dPerPixel;
    } kinds[] = { { "rgb.jpg", 3 }, { "progressive.jpg", 3 + 3 }, { "rgb.png", 3 }, { "rgb16.png", 3 }, { "rgba.png", 3 },
                  { "rgb.bmp", 3 }, { "palette8.bmp", 3 }, { "rle8.bmp", 3 }, { "v3-565.bmp", 3 }, { "palette.gif", 3 },
                  { "rgb.tif", 3 }, { "rgb16.tif", 3 }, { "float.tif", 12 + 3 }, { "tiled.tif", 3 }, { "ycbcr-jpeg.tif", 3 },
                  { "rgb.hdr", 4 + 3 }, { "rgb.exr", 12 + 3 }, { "rgba.exr", 16 + 3 }, { "preview.dng", 3 } };
    for (const auto& k : kinds)
        for (int iMode = 0; iMode < 2; ++iMode)
            QTest::addRow("%s %s", k.pName, iMode ? "fit" : "full") << QString::fromLatin1(k.pName) << iMode << k.dPerPixel;
}

// Each format and depth at the edge of a budget: exactly the bytes the decode was worked out to
// need opens, one byte less is refused before anything is decoded.
void TestKelmImport::budgetEdges()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(double, perPixel);
    SDecodeOptions options;
    if (mode == 1) {
        options.iFitWidth = 32;
        options.iFitHeight = 32;
        options.bFastReduce = true;
    }
    const SDecodeResult open = decodeImageFile(path(name), options);
    QVERIFY2(open.iCode == 0, qPrintable(open.sMessage));
    if (mode == 0)
        QVERIFY2(open.iPeakBytes >= qint64(perPixel * PictureFiles::kWidth * PictureFiles::kHeight), qPrintable(QString::number(open.iPeakBytes)));
    options.iBudgetBytes = open.iPeakBytes;
    const SDecodeResult edge = decodeImageFile(path(name), options);
    QVERIFY2(edge.iCode == 0, qPrintable(edge.sMessage));
    QCOMPARE(cv::norm(edge.image, open.image, cv::NORM_INF), 0.0);
    options.iBudgetBytes = open.iPeakBytes - 1;
    const SDecodeResult over = decodeImageFile(path(name), options);
    QCOMPARE(over.iCode, int(DECODE_TOO_LARGE));
    QVERIFY2(over.sMessage.contains(QLatin1String("64 x 48")) || over.sMessage.contains(QLatin1String("needs more memory")), qPrintable(over.sMessage));
    QVERIFY(over.image.empty());
}

void TestKelmImport::budgetAtItsLimit_data()
{
    QTest::addColumn<QString>("format");
    for (const char* pFormat : { "png", "jpg", "bmp", "gif", "tif", "hdr", "exr" })
        QTest::newRow(pFormat) << QString::fromLatin1(pFormat);
}

// Headers claiming pictures just within and just beyond the real budget of 2 GB, per format:
// within, the small file is refused as incomplete (before the picture is allocated); beyond, as
// too large. The per-pixel cost is read from two smaller claims.
void TestKelmImport::budgetAtItsLimit()
{
    QFETCH(QString, format);
    const QByteArray sFormat = format.toLatin1();
    const int w = format == QLatin1String("jpg") || format == QLatin1String("gif") ? 16000 : 20000;
    auto peakOf = [&](int h) {
        const QString sPath = path(QStringLiteral("limit.%1").arg(format));
        PictureFiles::write(sPath, PictureFiles::hugeClaim(sFormat.constData(), w, h));
        return decodeImageFile(sPath);
    };
    const SDecodeResult a = peakOf(1000), b = peakOf(2000);
    QVERIFY2(a.iPeakBytes > 0 && b.iPeakBytes > a.iPeakBytes, qPrintable(a.sMessage + QLatin1Char(' ') + b.sMessage));
    const double dPerRow = double(b.iPeakBytes - a.iPeakBytes) / 1000.0;
    const double dRows = (double(kDecodeBudgetBytes) - a.iPeakBytes) / dPerRow + 1000.0;
    // JPEG rows come in blocks of 16.
    const int iStep = format == QLatin1String("jpg") ? 32 : 2;
    const SDecodeResult within = peakOf(int(dRows) - iStep), beyond = peakOf(int(dRows) + iStep);
    QVERIFY2(within.iCode == DECODE_BROKEN && within.sMessage.contains(QLatin1String("incomplete")), qPrintable(within.sMessage));
    QVERIFY(within.iPeakBytes <= kDecodeBudgetBytes && within.iPeakBytes > kDecodeBudgetBytes - 64 * dPerRow);
    QVERIFY2(beyond.iCode == DECODE_TOO_LARGE, qPrintable(beyond.sMessage));
    QVERIFY(beyond.iPeakBytes > kDecodeBudgetBytes);
}

// Files over 2 GiB (sparse): offsets and sizes beyond 32 bits are followed, not cut.
void TestKelmImport::fileOverTwoGigabytes()
{
    const qint64 iFar = (qint64(2) << 30) + 12345;
    // A JPEG followed by more than 2 GiB of nothing.
    const QString sJpeg = path(QStringLiteral("long.jpg"));
    {
        QFile f(sJpeg);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.write(PictureFiles::jpegWithOrientation(6)) > 0);
        QVERIFY(f.resize(iFar + 1000));
    }
    // A BMP whose pixel data lies past 2 GiB.
    const QString sBmp = path(QStringLiteral("far.bmp"));
    {
        const QByteArray bmp = PictureFiles::allFormats()[10].bytes; // rgb.bmp
        const quint32 uOffset = quint32(uchar(bmp[10])) | (quint32(uchar(bmp[11])) << 8);
        QByteArray head = bmp.left(int(uOffset));
        for (int i = 0; i < 4; ++i)
            head[10 + i] = char((quint64(iFar) >> (8 * i)) & 0xff);
        QFile f(sBmp);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.write(head) == head.size());
        QVERIFY(f.seek(iFar));
        QVERIFY(f.write(bmp.mid(int(uOffset))) > 0);
    }
    for (const QString& sPath : { sJpeg, sBmp }) {
        QVERIFY(QFileInfo(sPath).size() > (qint64(2) << 30));
        const SDecodeResult r = decodeImageFile(sPath);
        QVERIFY2(r.iCode == 0, qPrintable(r.sMessage));
        const bool bTurned = sPath.endsWith(QLatin1String(".jpg"));
        QCOMPARE(r.image.cols, bTurned ? PictureFiles::kHeight : PictureFiles::kWidth);
        QVERIFY(distance(at(r.image, 0.15, 0.15), bTurned ? kBlue : kRed) <= 12);
    }
}

void TestKelmImport::cancelInEveryMode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode"); // 0 full (the saves' reload), 1 screen fit, 2 icon
    for (const char* pName : { "large.png", "rgb.jpg", "progressive.jpg", "rgb.bmp", "rle8.bmp", "palette.gif", "lzw.tif", "tiled.tif",
                               "float.tif", "rgb.hdr", "rgb.exr", "preview.dng", "swapped.png" })
        for (int iMode = 0; iMode < 3; ++iMode)
            QTest::addRow("%s %s", pName, iMode == 0 ? "full" : iMode == 1 ? "fit" : "icon") << QString::fromLatin1(pName) << iMode;
}

// The cancel hook is polled all through a decode: a cancel halfway through ends it with
// DECODE_CANCELLED, in every format and mode.
void TestKelmImport::cancelInEveryMode()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    SDecodeOptions options;
    if (mode > 0) {
        options.iFitWidth = mode == 1 ? 40 : 20;
        options.iFitHeight = mode == 1 ? 30 : 20;
        options.bFastReduce = true;
    }
    int iPolls = 0;
    options.isCancelled = [&iPolls] { return ++iPolls < 0; };
    const SDecodeResult whole = decodeImageFile(path(name), options);
    QVERIFY2(whole.iCode == 0, qPrintable(whole.sMessage));
    const int iTotal = iPolls;
    QVERIFY2(iTotal >= 3, qPrintable(QString::number(iTotal)));
    for (const int iAt : { 1, iTotal / 2, iTotal - 1 }) {
        int iSeen = 0;
        options.isCancelled = [&iSeen, iAt] { return ++iSeen >= iAt; };
        const SDecodeResult r = decodeImageFile(path(name), options);
        QCOMPARE(r.iCode, int(DECODE_CANCELLED));
        QVERIFY(r.image.empty());
        QVERIFY(r.sMessage.contains(QLatin1String("cancelled")));
    }
}

void TestKelmImport::reducedOpenMatchesFullDecode_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("profile"); // a wide-gamut profile in place of the photo's own
    QTest::addColumn<QSize>("fit");
    QTest::addRow("rocket at 24 MP") << "rocket" << 0 << false << QSize(2000, 900);
    QTest::addRow("rocket at 24 MP, wide-gamut profile") << "rocket" << 0 << true << QSize(2000, 900);
    QTest::addRow("rocket at 24 MP turned 6") << "rocket" << 6 << false << QSize(2000, 900);
    QTest::addRow("rocket at 24 MP turned 8, profile") << "rocket" << 8 << true << QSize(2000, 900);
    QTest::addRow("rocket at 24 MP as an icon") << "rocket" << 0 << false << QSize(500, 500);
}

// The screen fit decodes JPEGs at a reduced scale and converts the profile after the
// reduction; against the full decode reduced to the same size (the open as it was), the size
// is exact and the colours differ by resampling only. The sample photos are enlarged to a
// camera's 24 megapixels.
void TestKelmImport::reducedOpenMatchesFullDecode()
{
    QFETCH(QString, photo);
    QFETCH(int, orientation);
    QFETCH(bool, profile);
    QFETCH(QSize, fit);
    const QString sBig = path(photo + QStringLiteral("-24mp.jpg"));
    if (!QFileInfo::exists(sBig)) {
        const SDecodeResult sample = decodeImageFile(QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(photo + QStringLiteral(".jpg")));
        QVERIFY2(sample.iCode == 0, qPrintable(sample.sMessage));
        cv::Mat big;
        cv::resize(sample.image, big, cv::Size(6000, 4000), 0, 0, cv::INTER_CUBIC);
        QVERIFY(PictureFiles::write(sBig, PictureFiles::jpegOf(big, 92)));
    }
    QFile source(sBig);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = PictureFiles::withJpegSegments(source.readAll(), orientation, profile ? PictureFiles::wideGamutProfile() : QByteArray());
    const QString sPath = file(QStringLiteral("reduced.jpg"), bytes);
    const SDecodeResult full = decodeImageFile(sPath);
    QVERIFY2(full.iCode == 0, qPrintable(full.sMessage));
    SDecodeOptions options;
    options.iFitWidth = fit.width();
    options.iFitHeight = fit.height();
    options.bFastReduce = true;
    const SDecodeResult fast = decodeImageFile(sPath, options);
    QVERIFY2(fast.iCode == 0, qPrintable(fast.sMessage));
    QCOMPARE(fast.bProfileConverted, profile);
    QCOMPARE(full.bProfileConverted, profile);
    QCOMPARE(fast.iSourceWidth, full.iSourceWidth);
    QCOMPARE(fast.iSourceHeight, full.iSourceHeight);
    QCOMPARE(full.iSourceWidth, full.image.cols);
    QCOMPARE(full.image.cols, orientation >= 5 ? 4000 : 6000);
    const double dScale = std::min({ 1.0, double(fit.width()) / full.image.cols, double(fit.height()) / full.image.rows });
    const cv::Size expected(qMax(1, qRound(full.image.cols * dScale)), qMax(1, qRound(full.image.rows * dScale)));
    QCOMPARE(fast.image.cols, expected.width);
    QCOMPARE(fast.image.rows, expected.height);
    cv::Mat reference;
    cv::resize(full.image, reference, expected, 0, 0, cv::INTER_AREA);
    // The full-size decode keeps the program's fast inverse transform (so that full-size
    // pictures stay as they were), whose blue and red lie about a level below the reduced
    // transforms': that offset is bounded apart from the resampling difference.
    cv::Mat difference;
    cv::subtract(fast.image, reference, difference, cv::noArray(), CV_32F);
    const cv::Scalar offset = cv::mean(difference);
    for (int c = 0; c < 3; ++c)
        QVERIFY2(std::abs(offset[c]) <= 1.5, qPrintable(QString::number(offset[c])));
    QVERIFY2(std::abs(offset[1]) <= 0.25, qPrintable(QString::number(offset[1])));
    cv::subtract(difference, offset, difference);
    const double dMean = cv::norm(difference, cv::NORM_L1) / double(reference.total() * 3);
    QVERIFY2(dMean <= 1.0, qPrintable(QString::number(dMean)));
}

void TestKelmImport::badFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty name: no file written
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    const QByteArray jpeg = PictureFiles::allFormats()[0].bytes;
    const QByteArray png = PictureFiles::allFormats()[1].bytes;
    const QByteArray bmp = PictureFiles::allFormats()[10].bytes;
    QTest::addRow("no path") << "" << QByteArray() << int(DECODE_NO_FILE) << "No picture";
    QTest::addRow("missing") << "missing.jpg" << QByteArray() << int(DECODE_NO_FILE) << "does not exist";
    QTest::addRow("empty") << "empty.jpg" << QByteArray("") << int(DECODE_UNREADABLE) << "empty";
    QTest::addRow("folder") << "." << QByteArray() << int(DECODE_UNREADABLE) << "folder";
    QTest::addRow("text") << "notes.png" << QByteArray("just some words, not a picture\n") << int(DECODE_UNKNOWN_FORMAT) << "not a picture";
    QTest::addRow("other format") << "picture.tga" << QByteArray() << int(DECODE_UNKNOWN_FORMAT) << "not a picture";
    QTest::addRow("truncated jpeg") << "cut.jpg" << jpeg.left(jpeg.size() * 2 / 3) << int(DECODE_BROKEN) << "incomplete";
    QTest::addRow("truncated png") << "cut.png" << png.left(png.size() * 2 / 3) << int(DECODE_BROKEN) << "incomplete";
    QTest::addRow("truncated bmp") << "cut.bmp" << bmp.left(bmp.size() * 2 / 3) << int(DECODE_BROKEN) << "incomplete";
    QTest::addRow("header only jpeg") << "head.jpg" << jpeg.left(20) << int(DECODE_BROKEN) << "incomplete";
    // Headers claiming huge pictures: beyond the memory budget or a side limit they are too
    // large; within them, a small file cannot hold the picture it claims.
    struct SHuge {
        const char* pFormat;
        int w, h;
        bool bTooLarge;
    };
    for (const SHuge& h : { SHuge { "png", 40000, 10, false }, SHuge { "png", 25000, 25000, false }, SHuge { "png", 30000, 30000, true },
                            SHuge { "jpg", 30000, 30000, true }, SHuge { "jpg", 8, 60000, false }, SHuge { "bmp", 30001, 1, false },
                            SHuge { "bmp", 70000, 1, true }, SHuge { "gif", 65535, 65535, true }, SHuge { "gif", 20, 40000, false },
                            SHuge { "tif", 100000, 2, true }, SHuge { "hdr", 10, 50000, false }, SHuge { "hdr", 20000, 20000, true },
                            SHuge { "exr", 70000, 5, true }, SHuge { "exr", 21000, 21000, true } })
        QTest::addRow("%s claims %d x %d", h.pFormat, h.w, h.h)
            << QStringLiteral("huge%1x%2.%3").arg(h.w).arg(h.h).arg(QLatin1String(h.pFormat)) << PictureFiles::hugeClaim(h.pFormat, h.w, h.h)
            << int(h.bTooLarge ? DECODE_TOO_LARGE : DECODE_BROKEN)
            << (h.bTooLarge ? QStringLiteral("%1 x %2").arg(h.w).arg(h.h) : QStringLiteral("incomplete"));
}

void TestKelmImport::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, says);
    const QString sPath = name.isEmpty() ? QString() : path(name);
    if (!bytes.isNull())
        QVERIFY(PictureFiles::write(sPath, bytes));
    const SDecodeResult r = decodeImageFile(sPath);
    QVERIFY2(r.sMessage.contains(says), qPrintable(r.sMessage));
    QCOMPARE(r.iCode, code);
    QVERIFY(r.image.empty());

    // The importer gives the same code and message (for the same fit to its screen size).
    SDecodeOptions fitted;
    fitted.iFitWidth = 2000;
    fitted.iFitHeight = 900;
    fitted.bFastReduce = true;
    const SDecodeResult f = decodeImageFile(sPath, fitted);
    CImport import;
    QCOMPARE(import.full(sPath, 2000, 900), f.iCode);
    QString sMsg;
    QCOMPARE(import.importer(false)->getLastError(sMsg), f.iCode);
    QCOMPARE(sMsg, f.sMessage);
}

void TestKelmImport::failedImportLeavesTheEntitiesAlone()
{
    CImport import;
    QCOMPARE(import.full(path(QStringLiteral("rgb.png")), 2000, 900), 0);
    const cv::Mat before = import.entity("InputImageEntity")->getImage(0);
    QVERIFY(import.full(path(QStringLiteral("missing.png")), 2000, 900) < 0);
    QCOMPARE(import.entity("InputImageEntity")->getImage(0).data, before.data);
    QCOMPARE(import.importer(false)->getSourceWidth(), 0);
}

void TestKelmImport::cancel()
{
    CImport import;
    CImageImporter* pImporter = import.importer(false);
    // A cancel before the run cancels that run.
    pImporter->setSourceImagePath(path(QStringLiteral("large.png")));
    pImporter->cancelImporter();
    QCOMPARE(pImporter->execute(true), int(DECODE_CANCELLED));

    // A cancel from another thread while the file is being read.
    pImporter->setSourceImagePath(path(QStringLiteral("large.png")));
    QElapsedTimer timer;
    timer.start();
    std::thread canceller([pImporter] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        pImporter->cancelImporter();
    });
    const int iCode = pImporter->execute(true);
    canceller.join();
    QString sMsg;
    pImporter->getLastError(sMsg);
    QCOMPARE(iCode, int(DECODE_CANCELLED));
    QVERIFY(sMsg.contains(QLatin1String("cancelled")));
    QCOMPARE(import.entity("InputImageEntity")->getImageCount(), 0);

    // Given the path again, the importer reads the file.
    pImporter->setSourceImagePath(path(QStringLiteral("large.png")));
    QCOMPARE(pImporter->execute(true), 0);
    QCOMPARE(import.entity("InputImageEntity")->getWidth(), 2400);

    // The icon importer's cancel works the same way, from another thread while it reads.
    CImageImporter* pIcon = import.importer(true);
    pIcon->setEnabled(false);
    pIcon->setTargetWidth(500);
    pIcon->setTargetHeight(500);
    pIcon->setReadPreview(true);
    pIcon->setSourceImagePath(path(QStringLiteral("large.png")));
    pIcon->setEnabled(true);
    std::thread iconCanceller([pIcon] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        pIcon->cancelImporter();
    });
    const int iIconCode = pIcon->execute(true);
    iconCanceller.join();
    QCOMPARE(iIconCode, int(DECODE_CANCELLED));
}

QTEST_GUILESS_MAIN(TestKelmImport)
#include "test_kelm_import.moc"
