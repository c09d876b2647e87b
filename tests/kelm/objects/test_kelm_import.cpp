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

#include <opencv2/imgproc.hpp>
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
    // Written before the first decode, which switches off the plug-ins the program does not read
    // (the Targa file needs its writer).
    for (const PictureFiles::SFile& f : PictureFiles::allFormats())
        QVERIFY2(!f.bytes.isEmpty() && PictureFiles::write(path(f.sName), f.bytes), qPrintable(f.sName));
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
    for (const PictureFiles::SFile& f : PictureFiles::allFormats())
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
    } else if (name.startsWith(QLatin1String("palette1"))) {
        QCOMPARE(tl, kRed);
        QCOMPARE(br, kWhite);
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
    QTest::addRow("truncated jpeg") << "cut.jpg" << jpeg.left(jpeg.size() * 2 / 3) << int(DECODE_BROKEN) << "damaged";
    QTest::addRow("truncated png") << "cut.png" << png.left(png.size() * 2 / 3) << int(DECODE_BROKEN) << "damaged";
    QTest::addRow("truncated bmp") << "cut.bmp" << bmp.left(bmp.size() * 2 / 3) << int(DECODE_BROKEN) << "incomplete";
    QTest::addRow("header only jpeg") << "head.jpg" << jpeg.left(20) << int(DECODE_BROKEN) << "damaged";
    struct SHuge {
        const char* pFormat;
        int w, h;
    };
    for (const SHuge& h : { SHuge { "png", 40000, 10 }, SHuge { "png", 25000, 25000 }, SHuge { "jpg", 30000, 30000 },
                            SHuge { "jpg", 8, 60000 }, SHuge { "bmp", 30001, 1 }, SHuge { "gif", 65535, 65535 },
                            SHuge { "gif", 20, 40000 }, SHuge { "tif", 100000, 2 }, SHuge { "hdr", 10, 50000 },
                            SHuge { "exr", 30001, 5 }, SHuge { "exr", 21000, 21000 } })
        QTest::addRow("%s claims %d x %d", h.pFormat, h.w, h.h)
            << QStringLiteral("huge%1x%2.%3").arg(h.w).arg(h.h).arg(QLatin1String(h.pFormat)) << PictureFiles::hugeClaim(h.pFormat, h.w, h.h)
            << int(DECODE_TOO_LARGE) << QStringLiteral("%1 x %2").arg(h.w).arg(h.h);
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

    // The importer gives the same code and message.
    CImport import;
    QCOMPARE(import.full(sPath, 2000, 900), code);
    QString sMsg;
    QCOMPARE(import.importer(false)->getLastError(sMsg), code);
    QCOMPARE(sMsg, r.sMessage);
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
}

QTEST_GUILESS_MAIN(TestKelmImport)
#include "test_kelm_import.moc"
