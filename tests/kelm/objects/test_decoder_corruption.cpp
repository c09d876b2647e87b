// Cut-off and bit-flipped copies of small valid files of every format, with fixed seeds: each
// decode must end with a picture or a refusal, never a crash, a hang or a bad memory access
// (test.sh runs this test again under AddressSanitizer).
#include "kelm/objects/ImageDecoder.h"
#include "tests/kelm/objects/PictureFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace Kelm;

class TestDecoderCorruption : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedFiles_data();
    void damagedFiles();

private:
    QTemporaryDir m_dir;
    std::vector<PictureFiles::SFile> m_files;
};

void TestDecoderCorruption::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_files = PictureFiles::allFormats();
    m_files.push_back({ QStringLiteral("exif.jpg"), PictureFiles::jpegWithOrientation(6), false, true });
    m_files.push_back({ QStringLiteral("profile.png"), PictureFiles::withSwappedProfile("png"), false, false });
    m_files.push_back({ QStringLiteral("profile.tif"), PictureFiles::withSwappedProfile("tif"), false, false });
}

void TestDecoderCorruption::damagedFiles_data()
{
    QTest::addColumn<int>("file");
    for (size_t i = 0; i < m_files.size(); ++i)
        QTest::newRow(qPrintable(m_files[i].sName)) << int(i);
}

void TestDecoderCorruption::damagedFiles()
{
    QFETCH(int, file);
    const PictureFiles::SFile& original = m_files[size_t(file)];
    std::mt19937 rng(1000u + unsigned(file));
    const QString sPath = m_dir.filePath(QStringLiteral("damaged-") + original.sName);
    int iRefused = 0;
    for (int iTrial = 0; iTrial < 120; ++iTrial) {
        QByteArray bytes = original.bytes;
        if (iTrial % 3 == 0) {
            bytes.truncate(int(rng() % unsigned(bytes.size())));
        } else {
            // Flips in the first part hit the headers, where the sizes and offsets are.
            const int iSpan = iTrial % 3 == 1 ? std::min<int>(bytes.size(), 200) : bytes.size();
            for (int k = 1 + int(rng() % 6); k > 0; --k)
                bytes[int(rng() % unsigned(iSpan))] = char(rng());
        }
        QVERIFY(PictureFiles::write(sPath, bytes));
        const SDecodeResult r = decodeImageFile(sPath);
        if (r.iCode < 0) {
            ++iRefused;
            QVERIFY(!r.sMessage.isEmpty());
            QVERIFY(r.image.empty());
        } else {
            QCOMPARE(r.image.type(), CV_8UC3);
            QVERIFY(r.image.cols > 0 && r.image.rows > 0);
            QVERIFY(r.image.cols <= kMaxDecodeSide && r.image.rows <= kMaxDecodeSide);
        }
    }
    QVERIFY(iRefused > 0);
}

QTEST_GUILESS_MAIN(TestDecoderCorruption)
#include "test_decoder_corruption.moc"
