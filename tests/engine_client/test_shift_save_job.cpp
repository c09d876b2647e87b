// The fast-adjust save: the factor arithmetic from the preview to the file, a round trip per
// format through the engine client, the saved file against the preview the view showed (the
// sharp zone where the view put it, at every rotation, and the look), and each failure with its
// code, a sentence naming the file, and the folder left as it was.

#include "engine_client/CKelmClient.h"
#include "engine_client/CShiftSaveThread.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"
#include "kelm/PixelBasics.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/ImageWriter.h"
#include "kelm/objects/TiltShift.h"
#include "tests/engine_client/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <memory>

using namespace Kelm;
using fennictest::folderEntries;

namespace {

constexpr int kSaveTimeout = 120000;

// A photo-like picture with fine detail everywhere (a blur shows) and colours that change
// differently along x and y (a turn shows).
cv::Mat testPicture(int iWidth, int iHeight)
{
    cv::Mat bgr(iHeight, iWidth, CV_8UC3);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x) {
            const int d = ((x / 2 + y / 2) % 2) ? 30 : -30;
            bgr.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(60 + 130 * (x + y) / (iWidth + iHeight) + d),
                                                 cv::saturate_cast<uchar>(200 - 150 * y / iHeight + d),
                                                 cv::saturate_cast<uchar>(50 + 160 * x / iWidth + d));
        }
    return bgr;
}

bool writePng(const QString& sPath, const cv::Mat& bgr)
{
    QString sMsg;
    return writeImageFile(bgr, sPath, sMsg) == 0;
}

cv::Mat turnedLeft(const cv::Mat& image, int iDegrees)
{
    cv::Mat out;
    turnCounterClockwise(image, out, quarterTurns(iDegrees));
    return out;
}

// A point of the turned preview (W x H as shown) in the unturned picture, as the view maps it.
QPoint unturned(QPoint p, int iRotation, int W, int H)
{
    switch (iRotation) {
    case 90: return QPoint(H - p.y(), p.x());
    case 180: return QPoint(W - p.x(), H - p.y());
    case 270: return QPoint(p.y(), W - p.x());
    default: return p;
    }
}

struct SResult {
    int iCode = 1;
    QString sMsg;
};

// The mean step between right-hand neighbours over the pixels farther than dFrom from c:
// the picture's fine detail there.
double detailBeyond(const cv::Mat& image, QPoint c, double dFrom)
{
    double dSum = 0.0;
    int n = 0;
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x + 1 < image.cols; ++x)
            if (std::hypot(x - c.x(), y - c.y()) > dFrom) {
                dSum += cv::norm(cv::Vec3d(image.at<cv::Vec3b>(y, x)) - cv::Vec3d(image.at<cv::Vec3b>(y, x + 1)));
                ++n;
            }
    return n ? dSum / n : 0.0;
}

} // namespace

class TestShiftSaveJob : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CKelmClient> m_pClient;
    QString m_sSource; // 400 x 300 PNG
    cv::Mat m_source;

    // One save through the client; the caller's block is scribbled over right after the request,
    // which the job must not notice.
    SResult save(const SSaveParams& params, int iPreviewWidth, int iPreviewHeight, const QString& sDst,
                 const QString& sSrc = QString())
    {
        SSaveParams copy = params;
        QSignalSpy answers(m_pClient.get(), &CKelmClient::saveShiftImageOK);
        m_pClient->saveShiftImage(sSrc.isEmpty() ? m_sSource : sSrc, sDst, copy.data(), iPreviewWidth, iPreviewHeight, 55);
        std::fill(copy.data(), copy.data() + SAVE_PARAM_COUNT, 7);
        SResult result;
        if (!CKelmClient::isSaving() || !answers.wait(kSaveTimeout) || answers.size() != 1)
            return result;
        const QList<QVariant> answer = answers.takeFirst();
        if (answer.value(0).toInt() != 55 || CKelmClient::isSaving())
            return result;
        result.iCode = answer.value(1).toInt();
        result.sMsg = answer.value(2).toString();
        return result;
    }

    QString path(const QString& sName) const { return m_dir.filePath(sName); }

    // A circle tilt-shift in the block, as the view fills it.
    static SSaveParams circle(QPoint centre, int iInner, int iStrength, int iStyle, int iRotation = 0)
    {
        SSaveParams p;
        p[PID_ROTATE] = iRotation;
        p[SAVE_SHIFT_KIND] = 0;
        p[SAVE_SHIFT_STRENGTH] = iStrength;
        p[SAVE_SHIFT_CENTER_X] = centre.x();
        p[SAVE_SHIFT_CENTER_Y] = centre.y();
        p[SAVE_SHIFT_INNER_RADIUS] = iInner;
        p[SAVE_SHIFT_OUTER_RADIUS] = 2 * iInner;
        p[SAVE_SHIFT_STYLE] = iStyle;
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The program's data folder (where originals are kept aside) inside the test's own.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        m_source = testPicture(400, 300);
        m_sSource = path(QStringLiteral("source.png"));
        QVERIFY(writePng(m_sSource, m_source));
        m_pClient = std::make_unique<CKelmClient>();
    }

    void cleanupTestCase() { m_pClient.reset(); }

    // The factors from the preview to the file, and the preview size kept in the file's
    // orientation.
    void factors_data()
    {
        QTest::addColumn<int>("fileWidth");
        QTest::addColumn<int>("fileHeight");
        QTest::addColumn<int>("shownWidth");
        QTest::addColumn<int>("shownHeight");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("previewX");
        QTest::addColumn<int>("expectedX");
        QTest::addColumn<int>("previewLength");
        QTest::addColumn<int>("expectedLength");
        QTest::newRow("equal size") << 1350 << 900 << 1350 << 900 << 0 << 777 << 777 << 90 << 90;
        QTest::newRow("4000 shown as 1000") << 4000 << 3000 << 1000 << 750 << 0 << 500 << 1999 << 100 << 399;
        QTest::newRow("turned 90: the shown size swaps") << 4000 << 3000 << 750 << 1000 << 90 << 500 << 1999 << 100 << 399;
        QTest::newRow("turned 270: the shown size swaps") << 4000 << 3000 << 750 << 1000 << 270 << 500 << 1999 << 100 << 399;
        QTest::newRow("turned 180: no swap") << 4000 << 3000 << 1000 << 750 << 180 << 500 << 1999 << 100 << 399;
        QTest::newRow("equal size once swapped") << 900 << 1350 << 1350 << 900 << 90 << 50 << 50 << 30 << 30;
        QTest::newRow("a point 8000 pixels out") << 6000 << 4000 << 1350 << 900 << 0 << -1800 << -7997 << 0 << 0;
    }
    void factors()
    {
        QFETCH(int, fileWidth);
        QFETCH(int, fileHeight);
        QFETCH(int, shownWidth);
        QFETCH(int, shownHeight);
        QFETCH(int, rotation);
        QFETCH(int, previewX);
        QFETCH(int, expectedX);
        QFETCH(int, previewLength);
        QFETCH(int, expectedLength);
        SSaveParams params;
        params[PID_ROTATE] = rotation;
        CShiftSaveThread job(nullptr);
        job.setParam(QStringLiteral("in.png"), QStringLiteral("out.png"), params.data(), shownWidth, shownHeight, -1);
        const bool bSwap = rotation == 90 || rotation == 270;
        QCOMPARE(job.getPreviewWidth(), bSwap ? shownHeight : shownWidth);
        QCOMPARE(job.getPreviewHeight(), bSwap ? shownWidth : shownHeight);
        const CShiftSaveThread::SFactors f = CShiftSaveThread::factorsOf(fileWidth, fileHeight, job.getPreviewWidth(), job.getPreviewHeight());
        QCOMPARE(int(f.fX * float(previewX)), expectedX);
        QCOMPARE(int(f.fLength * float(previewLength)), expectedLength);
    }

    // The engine receives the scaled geometry and strength 0 still as a circle.
    void scaledGeometryReachesTheEngine()
    {
        QTemporaryDir out;
        SSaveParams params = circle(QPoint(50, 40), 20, 0, 3);
        CShiftSaveThread job(nullptr);
        // The report is recorded on the job's thread under a lock: all the job did comes before it.
        fennictest::CRecorder<std::pair<int, int>> done;
        QObject::connect(&job, qOverload<int, const QString&, int>(&CEngineWorker::finished), &job,
                         [&done](int iCode, const QString&, int iCmdId) { done.add({ iCode, iCmdId }); }, Qt::DirectConnection);
        job.setParam(m_sSource, out.filePath(QStringLiteral("x.png")), params.data(), 100, 75, 9);
        job.start();
        QVERIFY(done.waitFor([](const std::vector<std::pair<int, int>>& items) { return !items.empty(); }, kSaveTimeout));
        QCOMPARE(done.items().front(), std::make_pair(0, 9));
        auto* pShift = dynamic_cast<CAlgorithmGlobalShift*>(job.getObjectManager()->findObject(QStringLiteral("AlgorithmGlobal_Shift"), 0));
        QVERIFY(pShift);
        QCOMPARE(pShift->getKind(), int(CAlgorithmGlobalShift::KIND_ROUND));
        const float sx = 400.0f / 100.5f, sy = 300.0f / 75.5f, s = (sx + sy) / 2.0f;
        QCOMPARE(pShift->getGeometry()[0], int(sx * 50));
        QCOMPARE(pShift->getGeometry()[1], int(sy * 40));
        QCOMPARE(pShift->getGeometry()[2], int(s * 20));
        QCOMPARE(pShift->getGeometry()[3], int(s * 40));
        QCOMPARE(pShift->getStrength(), 0.0f);
        QCOMPARE(pShift->getStyle(), 3);
        QVERIFY(pShift->isFinal());
        QVERIFY(pShift->hasSaveROI());
        // Strength 0: the file is the picture as it was.
        QCOMPARE(cv::norm(decodeImageFile(out.filePath(QStringLiteral("x.png"))).image, m_source, cv::NORM_INF), 0.0);
    }

    // Every format: written whole at the file's size, sharp in the middle and blurred beyond,
    // the message the written path, nothing else left in the folder.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("jpg") << "out.jpg" << "JPEG";
        QTest::newRow("jpeg in capitals") << "out.JPEG" << "JPEG";
        QTest::newRow("bmp") << "out.bmp" << "BMP";
        QTest::newRow("png") << "out.png" << "PNG";
        QTest::newRow("tif") << "out.tif" << "TIFF";
        QTest::newRow("tiff without a dot") << "outtiff" << "TIFF";
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QTemporaryDir out;
        const QString sTarget = out.filePath(name);
        QVERIFY(QFile(sTarget).open(QIODevice::WriteOnly)); // an existing file is replaced
        const SResult result = save(circle(QPoint(100, 75), 25, 100, 1), 200, 150, sTarget);
        QCOMPARE(result.iCode, 0);
        QCOMPARE(result.sMsg, sTarget);
        QCOMPARE(folderEntries(out.path()), QStringList { name });
        const SDecodeResult back = decodeImageFile(sTarget);
        QCOMPARE(back.sFormat, format);
        QCOMPARE(back.image.size(), m_source.size());
        const double dTolerance = format == QLatin1String("JPEG") ? 40.0 : 0.0;
        QVERIFY(cv::norm(back.image(cv::Rect(185, 135, 30, 30)), m_source(cv::Rect(185, 135, 30, 30)), cv::NORM_INF) <= dTolerance);
        QVERIFY(detailBeyond(back.image, QPoint(200, 150), 110) < 0.3 * detailBeyond(m_source, QPoint(200, 150), 110));
    }

    // The saved file reduced to the preview's size against the preview the shift pipeline
    // rendered for the same vector: the sharp zone where the view put it, at every rotation the
    // view sends, and the same look.
    void fileLooksLikeThePreview_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("line");
        for (int iRotation : { 0, 90, 180, 270 }) {
            QTest::addRow("circle, %d degrees", iRotation) << iRotation << 2 << false;
            QTest::addRow("line, %d degrees", iRotation) << iRotation << 1 << true;
        }
        QTest::newRow("circle, miniature") << 0 << 9 << false;
    }
    void fileLooksLikeThePreview()
    {
        QFETCH(int, rotation);
        QFETCH(int, style);
        QFETCH(bool, line);
        // The preview as imported at half size, shown turned.
        cv::Mat preview;
        cv::resize(m_source, preview, cv::Size(200, 150), 0, 0, cv::INTER_AREA);
        const cv::Mat shown = turnedLeft(preview, rotation);
        const int W = shown.cols, H = shown.rows;
        const QPoint focus(W / 3, H / 2); // where the view's shape sits on screen
        const QPoint centre = unturned(focus, rotation, W, H);
        SSaveParams params = circle(centre, 16, 100, style, rotation);
        if (line) {
            // The band across the shown picture through the focus (horizontal on screen).
            const QPoint a = unturned(focus - QPoint(2000, 0), rotation, W, H), b = unturned(focus + QPoint(2000, 0), rotation, W, H);
            params[SAVE_SHIFT_KIND] = 1;
            params[SAVE_SHIFT_LINE_X1] = a.x();
            params[SAVE_SHIFT_LINE_Y1] = a.y();
            params[SAVE_SHIFT_LINE_X2] = b.x();
            params[SAVE_SHIFT_LINE_Y2] = b.y();
            params[SAVE_SHIFT_INNER_WIDTH] = 12;
            params[SAVE_SHIFT_OUTER_WIDTH] = 36;
        }
        QTemporaryDir out;
        const QString sTarget = out.filePath(QStringLiteral("look.png"));
        const SResult result = save(params, W, H, sTarget);
        QCOMPARE(result.iCode, 0);
        const cv::Mat file = decodeImageFile(sTarget).image;
        QCOMPARE(file.size(), cv::Size(2 * W, 2 * H)); // turned as shown

        // What the preview pipeline renders for the same vector.
        const TiltShift::CZone zone = line
            ? TiltShift::CZone::line(params[46], params[47], params[48], params[49], params[50], params[51])
            : TiltShift::CZone::circle(params[42], params[43], params[44], params[45]);
        const cv::Mat previewLook = turnedLeft(TiltShift::render(preview, zone, 0.01, style), rotation);
        cv::Mat fileReduced;
        cv::resize(file, fileReduced, shown.size(), 0, 0, cv::INTER_AREA);
        const double dApart = cv::norm(fileReduced, previewLook, cv::NORM_L1) / double(previewLook.total() * 3);
        const double dBlur = cv::norm(previewLook, shown, cv::NORM_L1) / double(shown.total() * 3);
        QVERIFY2(dApart < 3.0 && dApart < 0.3 * dBlur, qPrintable(QStringLiteral("%1 apart, the blur changes %2").arg(dApart).arg(dBlur)));
        // Sharp about the focus in the file, in the orientation shown.
        const cv::Mat expected = turnedLeft(m_source, rotation);
        const QPoint fileFocus = 2 * focus;
        const bool bGraded = style == 9;
        if (!bGraded) {
            const int r = line ? 18 : 26;
            QCOMPARE(cv::norm(file(cv::Rect(fileFocus.x() - r / 2, fileFocus.y() - r / 2, r, r)),
                              expected(cv::Rect(fileFocus.x() - r / 2, fileFocus.y() - r / 2, r, r)), cv::NORM_INF),
                     0.0);
        }
    }

    // Saved over the opened photo and then elsewhere: the second file is rendered from the
    // original, as the preview is, not blurred a second time from the first save.
    void savingOverTheSource()
    {
        QTemporaryDir out;
        const QString sPhoto = out.filePath(QStringLiteral("photo.png")), sUntouched = out.filePath(QStringLiteral("untouched.png"));
        QVERIFY(QFile::copy(m_sSource, sPhoto));
        QVERIFY(QFile::copy(m_sSource, sUntouched));
        const SSaveParams params = circle(QPoint(100, 75), 25, 100, 1);
        QCOMPARE(save(params, 200, 150, sPhoto, sPhoto).iCode, 0);
        QVERIFY(cv::norm(decodeImageFile(sPhoto).image, m_source, cv::NORM_INF) > 20.0); // blurred
        const QString sElsewhere = out.filePath(QStringLiteral("elsewhere.png")), sReference = out.filePath(QStringLiteral("reference.png"));
        QCOMPARE(save(params, 200, 150, sElsewhere, sPhoto).iCode, 0);
        QCOMPARE(save(params, 200, 150, sReference, sUntouched).iCode, 0);
        QCOMPARE(cv::norm(decodeImageFile(sElsewhere).image, decodeImageFile(sReference).image, cv::NORM_INF), 0.0);
    }

    // Failures: the code, a sentence naming the file, nothing new in the folder, an existing
    // file kept. The target's faults are found before the file is read (a missing source is
    // not even noticed then).
    void failures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("sourceExists");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown suffix") << "out.gif" << false << int(IMAGE_WRITE_UNKNOWN_FORMAT);
        QTest::newRow("missing folder") << "nowhere/out.jpg" << false << int(IMAGE_WRITE_NO_FOLDER);
        QTest::newRow("read-only file") << "locked.jpg" << false << int(IMAGE_WRITE_READ_ONLY);
        QTest::newRow("a folder in the way") << "folder.png" << true << int(IMAGE_WRITE_READ_ONLY);
        QTest::newRow("missing source") << "out.jpg" << false << int(DECODE_NO_FILE);
        QTest::newRow("rotation not a quarter turn") << "odd.png" << true << -1;
    }
    void failures()
    {
        QFETCH(QString, target);
        QFETCH(bool, sourceExists);
        QFETCH(int, code);
        QTemporaryDir out;
        const QByteArray kept("kept as it was");
        {
            QFile locked(out.filePath(QStringLiteral("locked.jpg")));
            QVERIFY(locked.open(QIODevice::WriteOnly) && locked.write(kept) == kept.size());
            locked.close();
            QVERIFY(locked.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("folder.png")));
        const QStringList before = folderEntries(out.path());
        SSaveParams params = circle(QPoint(100, 75), 25, 100, 2);
        if (target == QLatin1String("odd.png"))
            params[PID_ROTATE] = 45;
        const QString sSource = sourceExists ? m_sSource : out.filePath(QStringLiteral("gone.png"));
        const SResult result = save(params, 200, 150, out.filePath(target), sSource);
        QCOMPARE(result.iCode, code);
        const QString sNamed = target == QLatin1String("odd.png") ? QStringLiteral("45")
            : !sourceExists && code == int(DECODE_NO_FILE)       ? QStringLiteral("gone.png")
            : code == int(IMAGE_WRITE_NO_FOLDER)                 ? QStringLiteral("nowhere")
                                                                 : QFileInfo(target).fileName();
        QVERIFY2(result.sMsg.contains(sNamed), qPrintable(result.sMsg));
        QCOMPARE(folderEntries(out.path()), before);
        QFile locked(out.filePath(QStringLiteral("locked.jpg")));
        QVERIFY(locked.open(QIODevice::ReadOnly));
        QCOMPARE(locked.readAll(), kept);
        QFile::setPermissions(out.filePath(QStringLiteral("locked.jpg")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

QTEST_GUILESS_MAIN(TestShiftSaveJob)
#include "test_shift_save_job.moc"
