/*
 * Tests the engine core through its public calls. Most pipeline tests write a small configuration
 * and pipeline file to a temporary folder, load them into a fresh instance, fill an entity with a
 * flat picture and execute a stage, so that one pixel value tells which stages ran. Two tiny stage
 * classes, one adding a constant and one failing with a fixed code, are registered with the object
 * factory before the first test, because the pipeline texts name them. Entities, the log, the
 * pixel rows and the variant holder are also tested directly, without an instance. Pointers found
 * through an object manager belong to its instance and are not used after Kelm_ReleaseBase.
 */
#include "engine_client/CDummyShellSystem.h"
#include "kelm/CAny.h"
#include "kelm/CBase.h"
#include "kelm/CConsole.h"
#include "kelm/CImageEntity.h"
#include "kelm/CLog.h"
#include "kelm/CObjectFactory.h"
#include "kelm/CObjectManager.h"
#include "kelm/KelmApi.h"
#include "kelm/PixelBasics.h"
#include "kelm/objects/CAlgorithmGlobalEnd.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <opencv2/core.hpp>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

using namespace Kelm;

namespace {

// Adds "amount" to every channel of its input.
class CTestAdd : public CBaseObject
{
public:
    explicit CTestAdd(const QString& sName) : CBaseObject(sName) {}
    QString getClassName() const override { return QStringLiteral("CTestAdd"); }
    // Takes "amount" itself and passes other keys to the base class, whose refusal is what the
    // "bad setting" row provokes with colour=red. The returned bool says whether the setting was
    // accepted.
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override
    {
        if (sKey == QLatin1String("amount"))
            return parseIntProperty(sValue, m_iAmount);
        return CBaseObject::setProperty(sKey, sValue, sError);
    }
    // The value for pipeline lines that give no amount, such as the stages of the failure and
    // console tests.
    int m_iAmount = 1;

protected:
    // Reads picture 0 of the input entity and writes picture 0 of the output entity. Returning 0
    // lets a chain go on to the next stage.
    int process(QString& sMsg) override
    {
        // The sum goes into a new buffer, so the input picture keeps its values. OpenCV clips
        // 8-bit sums at 255, so the amounts in the pipelines have to stay small enough for a sum
        // to tell its parts apart.
        cv::Mat out = getInputEntity()->getImage(0) + cv::Scalar::all(m_iAmount);
        // Index 0 also works on an output that is still empty, because an index equal to the
        // picture count appends.
        getOutputEntity()->setImage(out, 0);
        sMsg = QStringLiteral("added %1").arg(m_iAmount);
        return 0;
    }
};

// Fails with a fixed code and text and writes no output, so a test can recognise exactly this
// failure when it comes back from the start of a chain.
class CTestFail : public CBaseObject
{
public:
    explicit CTestFail(const QString& sName) : CBaseObject(sName) {}
    QString getClassName() const override { return QStringLiteral("CTestFail"); }

protected:
    int process(QString& sMsg) override
    {
        sMsg = QStringLiteral("broken");
        return -5;
    }
};

// Keeps each message as "text|level|channel", for example "t3-49|3|3". It is a set, so equal lines
// are stored once and its size counts distinct messages.
class CCollector : public ILogListener
{
public:
    void onLogMessage(const QString& sMsg, ELogMessageLevel lml, int channel, const QString&) override
    {
        // Messages arrive on whichever thread logs them, and inserting into a std::set from
        // several threads at once would corrupt it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.insert(QStringLiteral("%1|%2|%3").arg(sMsg).arg(int(lml)).arg(channel));
    }
    std::mutex m_mutex;
    std::set<QString> m_lines;
};

// Width comes before height here, while cv::Mat wants rows first, hence the swap: solid(7, 8, 6)
// is 8 wide and 6 high. The three channels are equal, so any one of them stands for the colour.
cv::Mat solid(int iValue, int w = 8, int h = 6)
{
    return cv::Mat(h, w, CV_8UC3, cv::Scalar::all(iValue));
}

// Returns the first channel of the top left pixel, or -1, which no byte can be, when there is no
// picture. It reads three bytes per pixel, so it suits pictures made by solid() and passed through
// CTestAdd, not grey or float ones.
int pixel(const CImageEntity* pEntity)
{
    const cv::Mat m = pEntity->getImage(0);
    return m.empty() ? -1 : m.at<cv::Vec3b>(0, 0)[0];
}

} // namespace

class TestKelmCore : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is shared by its tests, so files of the same name
    // replace one another from test to test.
    QTemporaryDir m_dir;

    // An instance whose configuration names a pipeline file with the given text.
    CBase* makeBase(const QString& sPipeline, const QString& sName = QStringLiteral("t"))
    {
        // The name ties the two files together: "bad" gives bad.cfg, which names bad.kpl beside
        // it. Two instances alive at once need different names, and the caller releases the
        // returned instance.
        const QString sCfg = m_dir.filePath(sName + QStringLiteral(".cfg"));
        QFile cfg(sCfg);
        cfg.open(QIODevice::WriteOnly | QIODevice::Truncate);
        cfg.write(QStringLiteral("[Project]\nPipelineFile=%1.kpl\n[Kelm]\nConsole=true\n").arg(sName).toUtf8());
        cfg.close();
        QFile kpl(m_dir.filePath(sName + QStringLiteral(".kpl")));
        kpl.open(QIODevice::WriteOnly | QIODevice::Truncate);
        kpl.write(sPipeline.toUtf8());
        // Closing writes out what is still buffered. The pipeline is read later by load(), so its
        // text has to be on disk by then.
        kpl.close();
        CBase* pBase = Kelm_CreateBase(sCfg, {}, QStringLiteral("Kelm.dmp"));
        pBase->getLog()->enableDefaultOutput(false);
        return pBase;
    }

    // Gives loadProject's result, 1 for a loaded pipeline and 0 for a refused or missing one. The
    // file name is taken from the configuration, so this covers the lookup as well.
    int load(CBase* pBase)
    {
        return pBase->getObjectManager()->loadProject(pBase->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString(), 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Pipeline files name classes as text, and the factory turns that text into an object
        // through the function given here. The registry is one global instance, so registering
        // once serves the instances of all tests.
        CObjectFactory::instance().registerClass(QStringLiteral("CTestAdd"), [](const QString& s) { return new CTestAdd(s); });
        CObjectFactory::instance().registerClass(QStringLiteral("CTestFail"), [](const QString& s) { return new CTestFail(s); });
    }

    void configurationAndHost()
    {
        CBase* pBase = makeBase(QStringLiteral("entity A\n"));
        QCOMPARE(pBase->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString(), QStringLiteral("t.kpl"));
        QCOMPARE(pBase->getConfigValue(QStringLiteral("Kelm"), QStringLiteral("Console")).toBool(), true);
        // The third argument comes back when the key is absent, here 7.
        QCOMPARE(pBase->getConfigValue(QStringLiteral("Kelm"), QStringLiteral("Missing"), 7).toInt(), 7);
        auto* pShell = new CDummyShellSystem(pBase);
        QVERIFY(pBase->initialise(pShell));
        QCOMPARE(pBase->getShellSystem(), pShell);
        QCOMPARE(load(pBase), 1);
        QVERIFY(pBase->getObjectManager()->findObject(QStringLiteral("A")));
        // The instance hands out the shell pointer it was given, so the shell outlives it.
        // Initialising takes no ownership: the test deletes the shell itself, after the release.
        Kelm_ReleaseBase(pBase);
        delete pShell;

        // A missing configuration still gives a usable instance that loads nothing.
        CBase* pMissing = Kelm_CreateBase(m_dir.filePath(QStringLiteral("absent.cfg")), {}, QStringLiteral("Kelm.dmp"));
        pMissing->getLog()->enableDefaultOutput(false);
        QVERIFY(!pMissing->hasConfigFile());
        QCOMPARE(pMissing->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString(), QString());
        QCOMPARE(pMissing->getObjectManager()->loadProject(QString(), 0), 0);
        Kelm_ReleaseBase(pMissing);
    }

    void chainRunsInOrderAndSkipsDisabledStages()
    {
        // The amounts 1, 10 and 100 each fill their own decimal digit, so the final pixel shows
        // which stages ran: 111 means all three, 101 means that Second was passed over.
        CBase* pBase = makeBase(QStringLiteral(
            "# three stages in a row\n"
            "entity In\nentity Mid1\nentity Mid2\nentity Out\n"
            "object First CTestAdd input=In output=Mid1 amount=1\n"
            "object Second CTestAdd input=Mid1 output=Mid2 amount=10\n"
            "object Third CTestAdd input=Mid2 output=Out amount=100\n"));
        QCOMPARE(load(pBase), 1);
        CObjectManager* pManager = pBase->getObjectManager();
        auto* pIn = dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("In")));
        auto* pOut = dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("Out")));
        QVERIFY(pIn && pOut);
        pIn->addImage(solid(0));

        CBaseObject* pFirst = pManager->findObject(QStringLiteral("First"));
        CBaseObject* pSecond = pManager->findObject(QStringLiteral("Second"));
        // With true the stage runs and the stages after it follow: 0 + 1 = 1 in Mid1, 11 in Mid2
        // and 111 in Out.
        QCOMPARE(pFirst->execute(true), 0);
        QCOMPARE(pixel(pOut), 111);
        QString sMsg;
        // After a successful chain the starting stage still reports its own message, not that of
        // the last stage.
        QCOMPARE(pFirst->getLastError(sMsg), 0);
        QCOMPARE(sMsg, QStringLiteral("added 1"));

        // A disabled stage in the middle hands its input on unchanged.
        pSecond->setEnabled(false);
        QVERIFY(!pSecond->isEnabled());
        // Second copies the 1 from Mid1 to Mid2 and Third adds 100, which gives 101. Without that
        // copy, Mid2 would still hold the 11 of the earlier run and Out would show 111 again.
        QCOMPARE(pFirst->execute(true), 0);
        QCOMPARE(pixel(pOut), 101);
        pSecond->setEnabled(true);

        // Starting from the middle runs only what follows it; without chain only itself.
        pIn->setImage(solid(50), 0);
        QCOMPARE(pSecond->execute(true), 0);
        QCOMPARE(pixel(pOut), 111); // from Mid1, which still holds 1, not from the new input
        // First alone puts 50 + 1 = 51 into Mid1. Out keeps 111 because nothing after First runs.
        QCOMPARE(pFirst->execute(false), 0);
        QCOMPARE(pixel(dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("Mid1")))), 51);
        QCOMPARE(pixel(pOut), 111);
        Kelm_ReleaseBase(pBase);
    }

    void failureStopsTheChainAndIsReported()
    {
        CBase* pBase = makeBase(QStringLiteral(
            "entity In\nentity Mid\nentity Out\n"
            "object First CTestAdd input=In output=Mid\n"
            "object Broken CTestFail input=Mid output=Mid\n"
            "object Last CTestAdd input=Mid output=Out\n"));
        QCOMPARE(load(pBase), 1);
        CObjectManager* pManager = pBase->getObjectManager();
        dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("In")))->addImage(solid(0));
        CBaseObject* pFirst = pManager->findObject(QStringLiteral("First"));
        // First itself succeeds, but the code of the failing stage further down becomes the result
        // of the whole call.
        QCOMPARE(pFirst->execute(true), -5);
        QString sMsg;
        // On failure the starting stage also takes over the failing stage's code and text, so a
        // caller need not know which stage broke. After a good run it would have its own "added"
        // message here.
        QCOMPARE(pFirst->getLastError(sMsg), -5);
        QCOMPARE(sMsg, QStringLiteral("broken"));
        // Last never ran, so nothing was put into Out.
        QCOMPARE(dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("Out")))->getImageCount(), 0);
        Kelm_ReleaseBase(pBase);
    }

    void instanceNumbersAndComments()
    {
        // "#" inside a name is its instance number; at the start of a word it opens a comment.
        CBase* pBase = makeBase(QStringLiteral(
            "entity In#0 # the source\n"
            "entity Out#0\n"
            "# object Hidden CTestAdd input=In#0 output=Out#0\n"
            "object First#0 CTestAdd input=In#0 output=Out#0 amount=3 #amount=9\n"));
        QCOMPARE(load(pBase), 1);
        CObjectManager* pManager = pBase->getObjectManager();
        // Names keep their instance number and come in file order. Hidden is absent because its
        // line is a comment from the first character.
        QCOMPARE(pManager->getObjectNames(), QStringList({ "In#0", "Out#0", "First#0" }));
        dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("In#0")))->addImage(solid(0));
        QCOMPARE(pManager->findObject(QStringLiteral("First#0"))->execute(true), 0);
        // The result is 0 + 3. The "#amount=9" begins a word and so is comment text; had it been
        // read as a setting, the 3 would not be certain.
        QCOMPARE(pixel(dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("Out#0")))), 3);
        Kelm_ReleaseBase(pBase);
    }

    void chainEndsWhereAStageSaysSo()
    {
        // An end stage of a save pipeline stops a chain that reaches it; what follows runs
        // only when started itself.
        CBase* pBase = makeBase(QStringLiteral(
            "entity In\nentity Mid\nentity Ended\nentity Out\n"
            "object First CTestAdd input=In output=Mid amount=1\n"
            "object AlgorithmGlobalEnd CAlgorithmGlobalEnd input=Mid output=Ended savethread=true\n"
            "object Last CTestAdd input=Ended output=Out amount=10\n"));
        QCOMPARE(load(pBase), 1);
        CObjectManager* pManager = pBase->getObjectManager();
        auto* pOut = dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("Out")));
        dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("In")))->addImage(solid(0));
        // First writes 1 to Mid and the end stage copies it to Ended, then the chain stops. That
        // stop is no error, so the result is still 0 while Out stays empty.
        QCOMPARE(pManager->findObject(QStringLiteral("First"))->execute(true), 0);
        QCOMPARE(pOut->getImageCount(), 0);
        QCOMPARE(pixel(dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("Ended")))), 1);
        // Started by hand, Last takes the 1 left in Ended and gives 1 + 10 = 11.
        QCOMPARE(pManager->findObject(QStringLiteral("Last"))->execute(true), 0);
        QCOMPARE(pixel(pOut), 11);
        // Outside a save pipeline the end hands on like any stage.
        auto* pEnd = dynamic_cast<CAlgorithmGlobalEnd*>(pManager->findObject(QStringLiteral("AlgorithmGlobalEnd")));
        QVERIFY(pEnd);
        pEnd->setIsSavethread(false);
        dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("In")))->setImage(solid(100), 0);
        // Now the chain passes the end stage: 100 + 1 = 101 goes through Ended and Last makes it
        // 111.
        QCOMPARE(pManager->findObject(QStringLiteral("First"))->execute(true), 0);
        QCOMPARE(pixel(pOut), 111);
        Kelm_ReleaseBase(pBase);
    }

    // Qt Test runs badPipelineFiles once for each row. The second column is a fragment of the
    // expected log message, so the rest of the wording may change without breaking the row.
    void badPipelineFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown class") << "entity A\nobject X CNoSuchClass input=A output=A\n" << "unknown class";
        QTest::newRow("undeclared entity") << "entity A\nobject X CTestAdd input=A output=B\n" << "must name an entity";
        // The same two lines in the other order would be valid. An object's entities are looked up
        // while its line is read, so they must be declared above it.
        QTest::newRow("entity declared later") << "object X CTestAdd input=A output=A\nentity A\n" << "must name an entity";
        QTest::newRow("unknown keyword") << "entity A\nstage X CTestAdd\n" << "expected \"entity\" or \"object\"";
        QTest::newRow("name used twice") << "entity A\nentity A\n" << "used twice";
        QTest::newRow("bad setting") << "entity A\nobject X CTestAdd input=A output=A colour=red\n" << "has no setting";
        QTest::newRow("not key=value") << "entity A\nobject X CTestAdd input=A output=A loose\n" << "expected key=value";
        QTest::newRow("bad enabled") << "entity A\nobject X CTestAdd enabled=maybe\n" << "enabled takes";
        QTest::newRow("object without class") << "object X\n" << "needs a name and a class";
        QTest::newRow("instance number not a number") << "entity A#x\n" << "invalid or used twice";
        QTest::newRow("instance number missing") << "entity A#\n" << "invalid or used twice";
    }

    void badPipelineFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        CBase* pBase = makeBase(text, QStringLiteral("bad"));
        CCollector collector;
        // Attached before the load, since the reason for a refusal is told through the log;
        // loadProject itself just returns 0.
        pBase->getLog()->addListener(&collector);
        QCOMPARE(load(pBase), 0);
        // Nothing of a half-read file stays, and lookups give null.
        QVERIFY(pBase->getObjectManager()->getObjectNames().isEmpty());
        QVERIFY(!pBase->getObjectManager()->findObject(QStringLiteral("A")));
        QVERIFY(!pBase->getObjectManager()->findObject(QStringLiteral("X")));
        bool bLogged = false;
        // The ending "|3|0" demands error level on channel 0, so the right words at another level
        // do not count.
        for (const QString& sLine : collector.m_lines)
            bLogged |= sLine.contains(reason) && sLine.endsWith(QStringLiteral("|3|0"));
        QVERIFY2(bLogged, qPrintable(reason));
        // The collector is a local object, so it is taken off the log while both still exist.
        pBase->getLog()->removeListener(&collector);
        Kelm_ReleaseBase(pBase);
    }

    void missingPipelineFile()
    {
        CBase* pBase = makeBase(QStringLiteral("entity A\n"), QStringLiteral("gone"));
        // The configuration stays in place and goes on naming a file that is no longer there,
        // which is a different case from a missing configuration.
        QFile::remove(m_dir.filePath(QStringLiteral("gone.kpl")));
        QCOMPARE(load(pBase), 0);
        QVERIFY(!pBase->getObjectManager()->findObject(QStringLiteral("A")));
        // Reloading after a good file closes the old objects first.
        QFile kpl(m_dir.filePath(QStringLiteral("gone.kpl")));
        QVERIFY(kpl.open(QIODevice::WriteOnly));
        kpl.write("entity A\n");
        kpl.close();
        // The same instance loads after a failed attempt, so a failure leaves it usable.
        QCOMPARE(load(pBase), 1);
        QVERIFY(pBase->getObjectManager()->findObject(QStringLiteral("A")));
        pBase->getObjectManager()->closeProject();
        QVERIFY(!pBase->getObjectManager()->findObject(QStringLiteral("A")));
        Kelm_ReleaseBase(pBase);
    }

    // Sharing makes two entities work on one store of pictures and sizes, rather than copying from
    // one to the other. The steps change the store from each side in turn and look at it from the
    // other.
    void sharingIsLiveBothWaysAndEnds()
    {
        CImageEntity owner(QStringLiteral("Owner"));
        CImageEntity sharer(QStringLiteral("Sharer"));
        owner.addImage(solid(1));
        sharer.setShareImageEntity(&owner);
        QVERIFY(sharer.isSharing());
        QCOMPARE(pixel(&sharer), 1);

        owner.addImage(solid(2));             // the owner adds later: the sharer sees it
        QCOMPARE(sharer.getImageCount(), 2);
        sharer.setImage(solid(3), 0);         // the sharer writes: the owner sees it
        QCOMPARE(pixel(&owner), 3);
        // The width lives in the shared store too, and it outlasts clearing the pictures: the
        // sharer still reads 512 with no picture left.
        owner.setWidth(512);
        sharer.clearImages();
        QCOMPARE(owner.getImageCount(), 0);
        QCOMPARE(sharer.getWidth(), 512);

        owner.addImage(solid(4));
        sharer.setShareImageEntity(nullptr);  // the end: an empty store, the owner untouched
        QVERIFY(!sharer.isSharing());
        QCOMPARE(sharer.getImageCount(), 0);
        QVERIFY(sharer.getQImage().isNull());
        QCOMPARE(pixel(&owner), 4);
        // After the end of sharing the two stores are separate, so this 5 must not reach the
        // owner, which keeps its one picture of 4.
        sharer.addImage(solid(5));
        QCOMPARE(owner.getImageCount(), 1);
        QCOMPARE(pixel(&owner), 4);

        // Sharing across two engine instances, as the workers do with the client.
        CBase* pA = makeBase(QStringLiteral("entity E\n"), QStringLiteral("a"));
        CBase* pB = makeBase(QStringLiteral("entity E\n"), QStringLiteral("b"));
        QCOMPARE(load(pA), 1);
        QCOMPARE(load(pB), 1);
        auto* pEa = dynamic_cast<CImageEntity*>(pA->getObjectManager()->findObject(QStringLiteral("E")));
        auto* pEb = dynamic_cast<CImageEntity*>(pB->getObjectManager()->findObject(QStringLiteral("E")));
        pEb->setShareImageEntity(pEa);
        pEb->addImage(solid(9));
        QCOMPARE(pixel(pEa), 9);
        Kelm_ReleaseBase(pB);                 // releasing the sharer leaves the owner's pictures
        QCOMPARE(pixel(pEa), 9);
        Kelm_ReleaseBase(pA);
    }

    void entityPicturesAndSizes()
    {
        CImageEntity entity(QStringLiteral("E"));
        QVERIFY(!entity.isLDR());
        QVERIFY(entity.getImage(0).empty());
        QVERIFY(!entity.setImage(solid(1), 1));       // past the end
        QVERIFY(!entity.setImage(cv::Mat(), 0));      // nothing to store
        // Without a picture the sizes are simply the numbers set. Storing a picture replaces them,
        // so 30 x 20 becomes 8 x 6 below.
        entity.setWidth(30);
        entity.setHeight(20);
        QCOMPARE(entity.getWidth(), 30);
        QVERIFY(entity.setImage(solid(7, 8, 6), 0));  // index == count appends
        QCOMPARE(entity.getWidth(), 8);
        QCOMPARE(entity.getHeight(), 6);
        QVERIFY(entity.isLDR());

        cv::Mat bgr(2, 2, CV_8UC3, cv::Scalar(10, 20, 30)); // blue 10, green 20, red 30
        entity.setImage(bgr, 0);
        const QImage image = entity.getQImage(0);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        // Pictures are kept in blue, green, red order, so (10, 20, 30) has to come out as red 30,
        // green 20, blue 10. Distinct values make a missed swap visible.
        QCOMPARE(image.pixel(1, 1), qRgb(30, 20, 10));
        QCOMPARE(entity.getQImage(0).constBits(), image.constBits()); // made once per picture
        entity.setImage(solid(200), 0);
        QCOMPARE(image.pixel(1, 1), qRgb(30, 20, 10));             // the old one stays valid

        cv::Mat grey(3, 3, CV_8UC1, cv::Scalar(77));
        entity.setImage(grey, 0);
        QCOMPARE(entity.getQImage(0).pixel(2, 2), qRgb(77, 77, 77));
        // Float channels are not LDR, and neither is an entity without a picture, as the first
        // check shows.
        cv::Mat hdr(3, 3, CV_32FC3, cv::Scalar::all(0.5));
        entity.setImage(hdr, 0);
        QVERIFY(!entity.isLDR());
    }

    // One thread keeps replacing the picture with flat ones while this thread reads it through a
    // sharing entity. Each written picture has a single colour, so two different pixels within one
    // read mean that parts of two pictures were mixed.
    void readersGetWholePicturesDuringWrites()
    {
        CImageEntity owner(QStringLiteral("Owner"));
        CImageEntity reader(QStringLiteral("Reader"));
        reader.setShareImageEntity(&owner);
        // A picture must be there before the first read, because the loop below may start before
        // the writer has stored anything.
        owner.addImage(solid(0, 64, 48));
        std::atomic<bool> bStop { false };
        QThread* pWriter = QThread::create([&] {
            for (int i = 0; !bStop.load(); ++i)
                owner.setImage(solid(i % 256, 64, 48), 0);
        });
        pWriter->start();
        int iTorn = 0;
        for (int i = 0; i < 3000; ++i) {
            const QImage image = reader.getQImage(0);
            const QRgb first = image.pixel(0, 0);
            // Steps of 7 and 5 sample 7 rows and 13 columns, 91 pixels of each 64 x 48 picture,
            // which keeps 3000 rounds quick.
            for (int y = 0; y < image.height(); y += 7)
                for (int x = 0; x < image.width(); x += 5)
                    iTorn += image.pixel(x, y) != first;
            const cv::Mat mat = reader.getImage(0);
            iTorn += mat.at<cv::Vec3b>(47, 63) != mat.at<cv::Vec3b>(0, 0);
        }
        // The writer loops until this flag is set, so it comes before wait(), which would
        // otherwise never return. The thread uses owner and bStop by reference and has to end
        // before they go; the comparison, which can leave the method, therefore comes last.
        bStop = true;
        pWriter->wait();
        delete pWriter;
        QCOMPARE(iTorn, 0);
    }

    void logLinesFromManyThreads()
    {
        CLog log;
        log.enableDefaultOutput(false);
        QVERIFY(!log.isDefaultOutputEnabled());
        CCollector collector;
        log.addListener(&collector);
        log.addListener(&collector); // a second add is ignored
        QVector<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // The thread number is captured by value, because the loop variable changes while the
            // threads run. The log is shared by reference and outlives them.
            threads << QThread::create([&log, t] {
                for (int i = 0; i < 50; ++i)
                    log.logMessage(QStringLiteral("t%1-%2").arg(t).arg(i), t % 2 ? LML_ERROR : LML_NOTE, t);
            });
            threads.last()->start();
        }
        for (QThread* pThread : threads) {
            pThread->wait();
            delete pThread;
        }
        std::unique_lock<std::mutex> lock(collector.m_mutex);
        // Four threads with 50 texts each give 200 different lines, so a lost message shows as a
        // smaller number.
        QCOMPARE(int(collector.m_lines.size()), 200);
        QVERIFY(collector.m_lines.count(QStringLiteral("t3-49|3|3")));
        QVERIFY(collector.m_lines.count(QStringLiteral("t2-0|1|2")));
        // Released before logging again, because onLogMessage locks the same mutex. If the removal
        // failed, holding it here could hang the test instead of failing it.
        lock.unlock();
        log.removeListener(&collector);
        log.logMessage(QStringLiteral("after"), LML_NOTE, 1);
        lock.lock();
        QCOMPARE(int(collector.m_lines.size()), 200);
    }

    // Commands return 0 when done and a negative number when refused, and their text is read with
    // lastOutput().
    void consoleCommands()
    {
        CBase* pBase = makeBase(QStringLiteral("entity In\nentity Out\nobject Add CTestAdd input=In output=Out\n"), QStringLiteral("c"));
        QCOMPARE(load(pBase), 1);
        CConsole* pConsole = pBase->getConsole();
        auto* pIn = dynamic_cast<CImageEntity*>(pBase->getObjectManager()->findObject(QStringLiteral("In")));
        pIn->addImage(solid(5));
        QCOMPARE(pConsole->exec(QStringLiteral("help"), 0, QVariant()), 0);
        QCOMPARE(pConsole->exec(QStringLiteral("list"), 0, QVariant()), 0);
        QVERIFY(pConsole->lastOutput().contains(QStringLiteral("Add (CTestAdd) on")));
        QCOMPARE(pConsole->exec(QStringLiteral("disable Add"), 0, QVariant()), 0);
        QVERIFY(!pBase->getObjectManager()->findObject(QStringLiteral("Add"))->isEnabled());
        // Extra spaces around and between the words are ignored.
        QCOMPARE(pConsole->exec(QStringLiteral("  enable   Add "), 0, QVariant()), 0);
        QCOMPARE(pConsole->exec(QStringLiteral("run Add"), 0, QVariant()), 0);
        QCOMPARE(pConsole->exec(QStringLiteral("info Out"), 0, QVariant()), 0);
        QCOMPARE(pConsole->lastOutput(), QStringLiteral("Out: 1 picture(s), 8 x 6"));
        // Refused because info describes entities, and Add exists but is a stage.
        QVERIFY(pConsole->exec(QStringLiteral("info Add"), 0, QVariant()) < 0);
        QVERIFY(pConsole->exec(QStringLiteral("enable Nothing"), 0, QVariant()) < 0);
        QVERIFY(pConsole->exec(QStringLiteral("rm -rf /; echo"), 0, QVariant()) < 0);
        QVERIFY(pConsole->exec(QString(), 0, QVariant()) < 0);
        Kelm_ReleaseBase(pBase);
    }

    // The save's row forms give the plain formulas' bytes for every input: the blend for every
    // top, bottom and alpha, the grey level for every colour, in place too, and the rows'
    // ends that the vector loops leave to the plain code.
    void pixelBasicsRowsExact()
    {
        // 65536 = 256 x 256, so one row holds every pair of two byte values.
        const int n = 65536;
        std::vector<uchar> top(3 * n), bottom(3 * n), alpha(n), out(3 * n);
        for (int x = 0; x < n; ++x) {
            // The low byte of x is one value and the high byte the other: x = 515 gives t = 3 and
            // b = 2. The other channels carry the pair swapped or mixed, so neighbouring bytes
            // differ and a channel mix-up shows.
            const uchar t = uchar(x & 255), b = uchar(x >> 8);
            top[3 * x] = t, top[3 * x + 1] = b, top[3 * x + 2] = uchar(t ^ b);
            bottom[3 * x] = b, bottom[3 * x + 1] = t, bottom[3 * x + 2] = uchar(255 - t);
        }
        int iWrong = 0;
        // For a fixed x, the 256 shifts run its alpha through every value. Together with the pairs
        // above, the first channel meets all 256 x 256 x 256 combinations.
        for (int iShift = 0; iShift < 256; ++iShift) {
            for (int x = 0; x < n; ++x)
                alpha[x] = uchar((x + iShift) & 255);
            Kelm::blendPixels(top.data(), bottom.data(), alpha.data(), out.data(), n);
            for (int i = 0; i < 3 * n; ++i)
                iWrong += out[i] != Kelm::blendByte(top[i], alpha[i / 3], bottom[i], 255 - alpha[i / 3]);
        }
        QCOMPARE(iWrong, 0);
        // a short row, and one blended into its own top
        std::vector<uchar> own(top.begin(), top.begin() + 3 * 21);
        // The alphas are those of the last shift, 255: they begin 255, 0, 1, so both extremes are
        // in this short row. The expected values come from top, because own is overwritten by the
        // blend.
        Kelm::blendPixels(own.data(), bottom.data(), alpha.data(), own.data(), 21);
        for (int i = 0; i < 3 * 21; ++i)
            QCOMPARE(int(own[i]), Kelm::blendByte(top[i], alpha[i / 3], bottom[i], 255 - alpha[i / 3]));

        std::vector<uchar> colours(3 * n), grey(3 * n);
        for (int r = 0; r < 256; ++r) {
            for (int x = 0; x < n; ++x)
                colours[3 * x] = uchar(x & 255), colours[3 * x + 1] = uchar(x >> 8), colours[3 * x + 2] = uchar(r);
            // The separate output is filled first, since the call after it overwrites the colours
            // in place.
            Kelm::greyRow(colours.data(), grey.data(), n, 3);
            Kelm::greyRow(colours.data(), colours.data(), n, 3);
            for (int x = 0; x < n; ++x) {
                // The reference truncates instead of rounding: pure red, 255, gives 76.245 and so
                // 76. It is worked out from r and x, as colours already holds grey by now.
                const int g = int(0.299 * r + 0.587 * (x >> 8) + 0.114 * (x & 255));
                iWrong += grey[3 * x] != g || grey[3 * x + 1] != g || grey[3 * x + 2] != g || colours[3 * x] != g;
            }
        }
        QCOMPARE(iWrong, 0);
    }

    void variantHolder()
    {
        CAny empty;
        CAny emptyCopy(empty);
        QVERIFY(emptyCopy.empty());

        CAny text(QStringLiteral("hello"));
        CAny textCopy(text);
        QVERIFY(!textCopy.empty());
        QVERIFY(textCopy.get<QString>() != text.get<QString>()); // an independent holder
        QCOMPARE(*textCopy.get<QString>(), QStringLiteral("hello"));
        // Replaces the first holder's content; the copy still reads "hello", so it does not lean
        // on the original.
        text = CAny();
        QCOMPARE(*textCopy.get<QString>(), QStringLiteral("hello"));

        QCOMPARE(any_cast<int>(CAny::from(42)), 42);
        try {
            // Reading a value as another type throws, and the text names both types. QFAIL leaves
            // the method by return, not by an exception, so the catch below does not swallow it.
            any_cast<int>(textCopy);
            QFAIL("a string was cast to int");
        } catch (const CBadAnyCast& e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Kelm::any_cast:Bad cast from type 'QString' to 'int'"));
        }
        // An empty holder throws as well, instead of giving a default int.
        QVERIFY_THROWS_EXCEPTION(CBadAnyCast, any_cast<int>(CAny()));
    }
};

// No GUI application is needed, since QImage works without one. The moc output is included after
// it because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestKelmCore)
#include "test_kelm_core.moc"
