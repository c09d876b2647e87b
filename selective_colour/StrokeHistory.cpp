/*
 * Keeps reduced snapshots in a list with an index on the current one. undo and redo only move that
 * index and return it; the caller fetches the entry and restores it.
 */
#include "selective_colour/StrokeHistory.h"

QImage CStrokeHistory::greySnapshot(const QImage& greyLayer)
{
    if (greyLayer.width() <= kSnapshotSide && greyLayer.height() <= kSnapshotSide)
        return greyLayer;
    return greyLayer.scaled(kSnapshotSide, kSnapshotSide, Qt::KeepAspectRatio, Qt::FastTransformation);
}

QImage CStrokeHistory::maskSnapshot(const QImage& seedMask)
{
    if (seedMask.isNull())
        return seedMask;
    // Unlike the grey layer, a small mask is enlarged: 400 x 200 becomes 800 x 400.
    return seedMask.scaled(kSnapshotSide, kSnapshotSide, Qt::KeepAspectRatio, Qt::FastTransformation);
}

void CStrokeHistory::clear()
{
    m_entries.clear();
    m_iIndex = -1;
}

void CStrokeHistory::commit(const QImage& greyLayer, const QImage& seedMask, int iRotation)
{
    SEntry e{greySnapshot(greyLayer), maskSnapshot(seedMask), iRotation};
    while (m_entries.size() > m_iIndex + 1)
        m_entries.removeLast();
    m_entries.append(e);
    m_iIndex = int(m_entries.size()) - 1;
    // At 101 entries the index 100 drops to 99, still naming the newest entry.
    while (m_entries.size() > kMaxEntries) {
        m_entries.removeFirst();
        --m_iIndex;
    }
}

int CStrokeHistory::undo()
{
    if (!canUndo())
        return -1;
    return --m_iIndex;
}

int CStrokeHistory::redo()
{
    if (!canRedo())
        return -1;
    return ++m_iIndex;
}
