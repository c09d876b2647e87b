// The save step ("Algorithm_Save") and the writer behind it: every format by its suffix, files
// replaced only when whole, and each failure with its code, a sentence naming the file, and
// the folder left as it was.
#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmSave.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/ImageWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Kelm;

namespace {

// 40 x 30, every pixel different, so that a flipped or shifted file shows.
cv::Mat numbered()
{
    cv::Mat m(30, 40, CV_8UC3);
    // Blue depends only on x and green only on y, so no two pixels match. The ranges stay clear of
    // wrapping: blue reaches 6 * 39 = 234, green 8 * 29 = 232, and red falls no lower than 200 -
    // 117 - 58 = 25.
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(6 * x), uchar(8 * y), uchar(200 - 3 * x - 2 * y));
    return m;
}

// Runs the save step on its own, with an input entity and no output entity. The input is declared
// before the stage, so it is destroyed after the stage that was given its address.
struct SSave {
    CImageEntity input { QStringLiteral("OutPutImageEntity") };
    CAlgorithmSave stage { QStringLiteral("Algorithm_Save") };
    SSave() { stage.setInputEntity(&input); }
    int run(const cv::Mat& picture, const QString& sPath, QString& sMsg)
    {
        // An empty picture is not handed over, so the entity stays as constructed; the "nothing to
        // write" row of failures() depends on that.
        if (!picture.empty())
            input.setImage(picture, 0);
        stage.setSaveImagePath(sPath);
        const int iCode = stage.execute(true);
        stage.getLastError(sMsg);
        return iCode;
    }
};

// Hidden and system entries are listed too, so a leftover temporary file would show. Sorting by
// name lets two listings be compared directly.
QStringList entries(const QString& sFolder)
{
    return QDir(sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestAlgorithmSave : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFormatOfTheSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("lossy");
        QTest::newRow("jpg") << "a.jpg" << "JPEG" << true;
        QTest::newRow("jpeg in capitals") << "b.JPEG" << "JPEG" << true;
        QTest::newRow("bmp") << "c.bmp" << "BMP" << false;
        QTest::newRow("png") << "d.Png" << "PNG" << false;
        QTest::newRow("tif") << "e.tif" << "TIFF" << false;
        QTest::newRow("tiff") << "f.tiff" << "TIFF" << false;
        // Expected to count as TIFF although nothing follows a dot, so the ending of the name
        // decides. The name "picture" in failures_data() is the opposite case.
        QTest::newRow("tiff without a dot") << "gtiff" << "TIFF" << false;
    }
    void writesTheFormatOfTheSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(bool, lossy);
        QTemporaryDir dir;
        const QString sPath = dir.filePath(name);
        QCOMPARE(imageFormatOf(sPath), format);
        SSave save;
        QString sMsg;
        QCOMPARE(save.run(numbered(), sPath, sMsg), 0);
        QCOMPARE(entries(dir.path()), QStringList { name }); // no temporary file left beside it
        const SDecodeResult back = decodeImageFile(sPath);
        QCOMPARE(back.iCode, 0);
        QCOMPARE(back.sFormat, format);
        // Compared before the norm, since cv::norm needs two pictures of equal size.
        QCOMPARE(back.image.size(), numbered().size());
        // Mean absolute error per channel value, over 1200 pixels * 3 = 3600 values. JPEG may be
        // off by just under 4 levels on average, the other formats by nothing.
        const double dMean = cv::norm(back.image, numbered(), cv::NORM_L1) / double(numbered().total() * 3);
        QVERIFY2(lossy ? dMean < 4.0 : dMean == 0.0, qPrintable(QString::number(dMean)));
    }

    void replacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString sPath = dir.filePath(QStringLiteral("x.png"));
        // Leaves an empty file at the path: the temporary QFile creates it and closes it at the
        // end of the statement.
        QVERIFY(QFile(sPath).open(QIODevice::WriteOnly));
        SSave save;
        QString sMsg;
        QCOMPARE(save.run(numbered(), sPath, sMsg), 0);
        QCOMPARE(decodeImageFile(sPath).image.size(), numbered().size());
        QCOMPARE(entries(dir.path()).size(), 1);
    }

    // Each failure: its code, a sentence that names the file, and nothing new in the folder.
    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("picture");
        QTest::newRow("unknown suffix") << "x.gif" << int(IMAGE_WRITE_UNKNOWN_FORMAT) << true;
        QTest::newRow("no suffix") << "picture" << int(IMAGE_WRITE_UNKNOWN_FORMAT) << true;
        // The message may name the missing folder instead of the file, which is why failures()
        // also accepts the word "missing".
        QTest::newRow("missing folder") << "missing/x.png" << int(IMAGE_WRITE_NO_FOLDER) << true;
        QTest::newRow("read-only file") << "locked.jpg" << int(IMAGE_WRITE_READ_ONLY) << true;
        QTest::newRow("a folder in the way") << "folder.png" << int(IMAGE_WRITE_READ_ONLY) << true;
        QTest::newRow("nothing to write") << "empty.png" << int(IMAGE_WRITE_NO_PICTURE) << false;
    }
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(bool, picture);
        QTemporaryDir dir;
        const QString sPath = dir.filePath(name);
        const QByteArray kept("kept as it was");
        {
            QFile locked(dir.filePath(QStringLiteral("locked.jpg")));
            QVERIFY(locked.open(QIODevice::WriteOnly) && locked.write(kept) == kept.size());
            locked.close();
            QVERIFY(locked.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
        // The locked file and this folder are made for every row, and before the listing below, so
        // whatever differs afterwards comes from the save.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
        const QStringList before = entries(dir.path());
        SSave save;
        QString sMsg;
        QCOMPARE(save.run(picture ? numbered() : cv::Mat(), sPath, sMsg), code);
        QVERIFY2(sMsg.contains(QDir::toNativeSeparators(QFileInfo(sPath).fileName())) || sMsg.contains(QStringLiteral("missing")),
                 qPrintable(sMsg));
        QCOMPARE(entries(dir.path()), before);
        // The listing compares names only, so the content is read back to show that the locked
        // file was not overwritten.
        QFile locked(dir.filePath(QStringLiteral("locked.jpg")));
        QVERIFY(locked.open(QIODevice::ReadOnly));
        QCOMPARE(locked.readAll(), kept);
        // Makes the file writable again before the temporary folder is removed; Windows does not
        // delete read-only files.
        QFile(dir.filePath(QStringLiteral("locked.jpg"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A folder where no file can be made: the write itself fails.
    void writeThatFails()
    {
        if (!QFileInfo(QStringLiteral("/proc/self")).isDir())
            QSKIP("no /proc here");
        QString sMsg;
        // The folder exists and the suffix is known, so the earlier checks pass and the failure
        // comes from creating the file, which /proc does not allow.
        QCOMPARE(writeImageFile(numbered(), QStringLiteral("/proc/fennic-test.png"), sMsg), int(IMAGE_WRITE_FAILED));
        QVERIFY2(sMsg.contains(QStringLiteral("fennic-test.png")), qPrintable(sMsg));
        QVERIFY(!QFile::exists(QStringLiteral("/proc/fennic-test.png")));
    }

    // Bits already laid out bottom up are written as they are, the first row at the bottom.
    void bottomUpBits()
    {
        QTemporaryDir dir;
        const cv::Mat picture = numbered();
        // Rounds the row length up to a multiple of 4 bytes. Here 120 stays 120; a width of 41
        // would give 123 and be padded to 124.
        const int iPitch = (picture.cols * 3 + 3) & ~3;
        std::vector<uchar> bits(size_t(iPitch) * size_t(picture.rows));
        // Row y goes to slot rows - 1 - y: the top row lands in slot 29, at byte 29 * 120 = 3480.
        for (int y = 0; y < picture.rows; ++y)
            std::copy(picture.ptr(y), picture.ptr(y) + 3 * picture.cols, bits.data() + size_t(iPitch) * size_t(picture.rows - 1 - y));
        QString sMsg;
        const QString sPath = dir.filePath(QStringLiteral("up.bmp"));
        QCOMPARE(writeBottomUpBits(bits.data(), picture.cols, picture.rows, iPitch, sPath, sMsg), 0);
        QCOMPARE(cv::norm(decodeImageFile(sPath).image, picture, cv::NORM_INF), 0.0);
    }

    // Disabled, the step writes nothing.
    void disabledWritesNothing()
    {
        QTemporaryDir dir;
        SSave save;
        save.stage.setEnabled(false);
        QString sMsg;
        // Skipping a disabled step counts as success, so the code alone cannot show that nothing
        // was written; the folder listing does.
        QCOMPARE(save.run(numbered(), dir.filePath(QStringLiteral("x.png")), sMsg), 0);
        QVERIFY(entries(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAlgorithmSave)
#include "test_algorithm_save.moc"
