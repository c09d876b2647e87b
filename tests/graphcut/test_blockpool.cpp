// The segmentation's block pool: handed-back blocks serve the next request of their size, a block
// is never handed out twice, large blocks are not spent on small requests, the memory kept stays
// bounded and can be released, and a refused allocation is reported as such.

#include "graphcut/BlockPool.h"

#include <QtTest>

#include <cstring>
#include <vector>

using namespace graphcut;

namespace {

constexpr std::size_t MB = std::size_t(1) << 20;

bool refuseAll(std::size_t)
{
    return false;
}

} // namespace

class TestBlockPool : public QObject
{
    Q_OBJECT

private slots:
    void init() { releaseKeptBlocks(); }
    void cleanup() { releaseKeptBlocks(); }

    void blocksAreUsableAndAligned_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::newRow("small") << qulonglong(1000);
        QTest::newRow("large") << qulonglong(5 * MB + 3);
    }
    void blocksAreUsableAndAligned()
    {
        QFETCH(qulonglong, bytes);
        void* block = takeBlock(bytes);
        QVERIFY(block);
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % 64, std::uintptr_t(0));
        std::memset(block, 0x5a, bytes);
        giveBackBlock(block);
        giveBackBlock(nullptr);
    }

    void handedBackBlockServesTheNextCall()
    {
        if (!blockPoolKeeps())
            QSKIP("this build hands every block straight back");
        void* first = takeBlock(30 * MB);
        void* second = takeBlock(30 * MB);
        QVERIFY(first && second && first != second);
        giveBackBlock(first);
        QCOMPARE(keptBlockBytes(), 30 * MB);
        void* again = takeBlock(29 * MB);
        QCOMPARE(again, first);
        QCOMPARE(keptBlockBytes(), std::size_t(0));
        // A block far larger than the request stays for a request of its size.
        giveBackBlock(again);
        void* small = takeBlock(2 * MB);
        QVERIFY(small != first);
        giveBackBlock(small);
        giveBackBlock(second);
        QCOMPARE(keptBlockBytes(), 62 * MB);
        releaseKeptBlocks();
        QCOMPARE(keptBlockBytes(), std::size_t(0));
    }

    void keptMemoryIsBounded()
    {
        if (!blockPoolKeeps())
            QSKIP("this build hands every block straight back");
        std::vector<void*> blocks;
        for (int k = 0; k < 6; ++k)
            blocks.push_back(takeBlock(40 * MB));
        for (void* b : blocks)
            giveBackBlock(b);
        QCOMPARE(keptBlockBytes(), 160 * MB);
        // The longest-unused blocks went back to the system: the newest ones are reused.
        void* reused = takeBlock(40 * MB);
        QCOMPARE(reused, blocks.back());
        giveBackBlock(reused);
    }

    void refusedAllocationFails()
    {
        setBlockHook(refuseAll);
        QVERIFY(!blockAllowed(16));
        QCOMPARE(takeBlock(100), nullptr);
        QCOMPARE(takeBlock(10 * MB), nullptr);
        PooledBlock owner;
        QVERIFY(!owner.take(10 * MB));
        QCOMPARE(owner.get(), nullptr);
        setBlockHook(nullptr);
        QVERIFY(owner.take(10 * MB));
        QVERIFY(owner.get());
    }
};

QTEST_APPLESS_MAIN(TestBlockPool)
#include "test_blockpool.moc"
