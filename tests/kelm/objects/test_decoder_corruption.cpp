// Cut-off and bit-flipped copies of small valid files of every format, with fixed seeds, every
// input the decoder's fuzzing found and hand-made hostile files: each decode must end with a
// picture or a refusal, never a crash, a hang or a bad memory access (test.sh runs this test
// again under AddressSanitizer). The found and hostile files are each decoded in a child
// process whose time and memory peak are measured.
#include "kelm/objects/ImageDecoder.h"
#include "tests/kelm/objects/FuzzCase.h"
#include "tests/kelm/objects/PictureFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a decode in a child process came to.
struct SChildRun {
    int iSignal = 0;       // the signal that ended it, 0 when it exited
    int iExit = 0;         // 0: a valid picture; 1: a refusal with a message; 2: an invalid result
    int iCode = 0;
    double dCpuSeconds = 0.0;
    double dPeakMb = 0.0;
};

// The longest a decode may take in the child before it counts as hung.
constexpr unsigned kHangSeconds = 60;

SChildRun decodeInChild(const QString& sPath, const Kelm::SDecodeOptions& options)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2];
    if (pipe(fds) != 0)
        return SChildRun { SIGABRT };
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(kHangSeconds);
        const Kelm::SDecodeResult r = Kelm::decodeImageFile(sPath, options);
        const bool bValid = r.iCode == 0 ? (!r.image.empty() && r.image.type() == CV_8UC3)
                                         : (r.iCode < 0 && !r.sMessage.isEmpty() && r.image.empty());
        const int iCode = r.iCode;
        if (write(fds[1], &iCode, sizeof iCode) != sizeof iCode)
            _exit(3);
        _exit(!bValid ? 2 : r.iCode == 0 ? 0 : 1);
    }
    close(fds[1]);
    SChildRun run;
    int iStatus = 0;
    struct rusage usage {};
    wait4(pid, &iStatus, 0, &usage);
    if (read(fds[0], &run.iCode, sizeof run.iCode) != sizeof run.iCode)
        run.iCode = 0;
    close(fds[0]);
    run.iSignal = WIFSIGNALED(iStatus) ? WTERMSIG(iStatus) : 0;
    run.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    run.dCpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.dPeakMb = usage.ru_maxrss / 1024.0;
    return run;
}

} // namespace

using namespace Kelm;

class TestDecoderCorruption : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedFiles_data();
    void damagedFiles();
    void foundByFuzzing_data();
    void foundByFuzzing();
    void hostileFiles_data();
    void hostileFiles();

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

void TestDecoderCorruption::foundByFuzzing_data()
{
    QTest::addColumn<QString>("input");
    const QDir dir(QStringLiteral(FENNIC_DECODER_REGRESSIONS));
    const QStringList inputs = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!inputs.isEmpty());
    for (const QString& sInput : inputs)
        QTest::newRow(qPrintable(sInput)) << dir.filePath(sInput);
}

// Each input the fuzzing found, in the mode and budget it was found in: a picture or a refusal,
// in at most 10 s of processor time and 1 GB (the budget there is 256 MB).
void TestDecoderCorruption::foundByFuzzing()
{
    QFETCH(QString, input);
    QFile file(input);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    FuzzCase::SCase c;
    QVERIFY(FuzzCase::fromInput(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), c));
    const QString sPath = m_dir.filePath(QStringLiteral("found.") + c.sSuffix);
    QVERIFY(PictureFiles::write(sPath, c.file));
    const SChildRun run = decodeInChild(sPath, c.options);
    QVERIFY2(run.iSignal == 0, qPrintable(QStringLiteral("ended by signal %1").arg(run.iSignal)));
    QVERIFY2(run.iExit == 0 || run.iExit == 1, qPrintable(QStringLiteral("exit %1, code %2").arg(run.iExit).arg(run.iCode)));
    QVERIFY2(run.dCpuSeconds < 10.0, qPrintable(QString::number(run.dCpuSeconds)));
    QVERIFY2(run.dPeakMb < 1024.0, qPrintable(QString::number(run.dPeakMb)));
}

void TestDecoderCorruption::hostileFiles_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("mode"); // 0 full size, 1 screen fit, 2 icon
    const std::vector<PictureFiles::SFile> files = PictureFiles::hostileFiles();
    for (size_t i = 0; i < files.size(); ++i)
        for (int iMode = 0; iMode < 3; ++iMode)
            QTest::addRow("%s %s", qPrintable(files[i].sName), iMode == 0 ? "full" : iMode == 1 ? "fit" : "icon") << int(i) << iMode;
}

// The hand-made hostile files at the real budget: each refused or decoded, in at most 10 s of
// processor time and 512 MB.
void TestDecoderCorruption::hostileFiles()
{
    QFETCH(int, file);
    QFETCH(int, mode);
    const PictureFiles::SFile f = PictureFiles::hostileFiles()[size_t(file)];
    const QString sPath = m_dir.filePath(f.sName);
    QVERIFY(PictureFiles::write(sPath, f.bytes));
    FuzzCase::SCase c;
    const QByteArray input = FuzzCase::inputOf(mode, 0, f.bytes);
    QVERIFY(FuzzCase::fromInput(reinterpret_cast<const unsigned char*>(input.constData()), size_t(input.size()), c));
    c.options.iBudgetBytes = 0;
    const SChildRun run = decodeInChild(sPath, c.options);
    QVERIFY2(run.iSignal == 0, qPrintable(QStringLiteral("ended by signal %1").arg(run.iSignal)));
    QVERIFY2(run.iExit == 0 || run.iExit == 1, qPrintable(QStringLiteral("exit %1, code %2").arg(run.iExit).arg(run.iCode)));
    QVERIFY2(run.dCpuSeconds < 10.0, qPrintable(QString::number(run.dCpuSeconds)));
    QVERIFY2(run.dPeakMb < 512.0, qPrintable(QString::number(run.dPeakMb)));
    // Those that claim more than the budget allows are refused as too large, the rest that
    // cannot hold what they claim as damaged; the scans and segments past any encoder's count
    // as damaged too. The sub-directory bomb is a valid picture.
    if (f.sName.startsWith(QLatin1String("sub-directory")) || f.sName.startsWith(QLatin1String("many-comments")))
        QCOMPARE(run.iCode, int(DECODE_OK));
    else
        QVERIFY2(run.iCode == DECODE_TOO_LARGE || run.iCode == DECODE_BROKEN, qPrintable(QString::number(run.iCode)));
}

QTEST_GUILESS_MAIN(TestDecoderCorruption)
#include "test_decoder_corruption.moc"
