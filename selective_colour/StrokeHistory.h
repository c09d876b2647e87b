#pragma once
// The canvas's undo history of the selection: after every brush stroke and automatic
// selection, a reduced copy of the grey layer (only its alpha matters) and of the seed mask,
// with the rotation total of that moment. The index is the entry the canvas shows.

#include <QImage>
#include <QList>

class CStrokeHistory
{
public:
    struct SEntry
    {
        QImage grey;   // the grey layer, reduced to fit 800 x 800 when larger
        QImage mask;   // the seed mask, scaled to fit 800 x 800
        int iRotation; // the canvas's rotation total
    };

    // The history keeps at most this many entries; the oldest go first.
    static constexpr int kMaxEntries = 100;
    static constexpr int kSnapshotSide = 800;

    static QImage greySnapshot(const QImage& greyLayer);
    static QImage maskSnapshot(const QImage& seedMask);

    // No entries, no current one.
    void clear();
    // Drops the entries after the current one, appends this one and makes it current.
    void commit(const QImage& greyLayer, const QImage& seedMask, int iRotation);

    // The index of the entry to restore, or -1 when there is nothing to undo (redo).
    int undo();
    int redo();

    bool canUndo() const { return m_iIndex > 0 && m_iIndex < m_entries.size(); }
    bool canRedo() const { return m_iIndex >= 0 && m_iIndex + 1 < m_entries.size(); }
    bool isAtLast() const { return m_iIndex == m_entries.size() - 1; }
    int size() const { return int(m_entries.size()); }
    int index() const { return m_iIndex; }
    const SEntry& entry(int i) const { return m_entries.at(i); }

private:
    QList<SEntry> m_entries;
    int m_iIndex = -1;
};
