/*
 * Ties the tile row, the picture list and thumbnail requests together by two numbers:
 * addPictureTile gives a tile a position one above its layout index, and a picture's list index
 * plus the command-id base forms its request id. setRow and beginRow must come before the first
 * tile. takeNextThumbnail and thumbnailId serve a request, and tileForThumbnail leads its answer
 * back to the tile. Selection calls move g_pCurrentTile, from which the next and previous steps
 * are measured.
 */
#include "mainwindow/PictureStrip.h"

#include "common/FileFormats.h"
#include "mainwindow/ActionLabel.h"

#include <QHBoxLayout>
#include <QVariant>

ActionLabel* g_pCurrentTile = nullptr;

namespace {

const char* const kPath = "src_path";
const char* const kPosition = "src_positionNumbers";

} // namespace

int PictureStrip::itemCount() const
{
    return m_pRow ? m_pRow->count() : 0;
}

void PictureStrip::beginRow()
{
    m_pRow->setContentsMargins(0, 0, 0, 0);
    m_pRow->addStretch();
}

void PictureStrip::insertTile(QWidget* pTile, int iPosition)
{
    pTile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pTile->setProperty(kPosition, iPosition);
    m_pRow->insertWidget(m_pRow->count() - 1, pTile, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

void PictureStrip::addPictureTile(ActionLabel* pTile, const QString& sPath)
{
    m_imageList.append(sPath);
    pTile->setProperty(kPath, sPath);
    // Counted before the insertion, the stretch makes positions start at 1: in a row holding only
    // the stretch, the tile gets position 1 and index 0.
    insertTile(pTile, m_pRow->count());
}

ActionLabel* PictureStrip::tileForPath(const QString& sPath) const
{
    for (int i = 0; i < itemCount(); ++i) {
        auto* pTile = qobject_cast<ActionLabel*>(widgetAt(i));
        if (pTile && pTile->property(kPath).toString() == sPath)
            return pTile;
    }
    return nullptr;
}

QWidget* PictureStrip::widgetAt(int i) const
{
    return m_pRow->itemAt(i) ? m_pRow->itemAt(i)->widget() : nullptr;
}

ActionLabel* PictureStrip::pictureTileAt(int i) const
{
    if (!m_pRow || i < 0 || i >= m_pRow->count())
        return nullptr;
    return qobject_cast<ActionLabel*>(widgetAt(i));
}

void PictureStrip::clear()
{
    // The closing stretch goes too, so beginRow must run before the next tile. An item leaves the
    // layout before its widget dies, because a layout itself deletes the items of deleted child
    // widgets.
    while (itemCount() > 0) {
        QLayoutItem* pItem = m_pRow->takeAt(0);
        delete pItem->widget();
        delete pItem;
    }
    m_imageList.clear();
    m_iconQueue.clear();
    // These containers and pointers hold plain addresses of the deleted tiles and would dangle if
    // kept.
    m_selection.clear();
    m_tileList.clear();
    g_pCurrentTile = nullptr;
    m_pLastClickedTile = nullptr;
    m_pAnchorTile = nullptr;
}

bool PictureStrip::holdsAnyOf(const QStringList& paths) const
{
    for (const QString& sPath : paths) {
        if (m_imageList.contains(sPath))
            return true;
    }
    return false;
}

QString PictureStrip::takeNextThumbnail()
{
    return m_iconQueue.isEmpty() ? QString() : m_iconQueue.takeFirst();
}

// With base 2000, the picture at index 3 gets 2003. A path listed twice gets its first entry's id.
int PictureStrip::thumbnailId(const QString& sPath) const
{
    const int i = int(m_imageList.indexOf(sPath));
    return i < 0 || sPath.isEmpty() ? -1 : m_iCmdIdBase + i;
}

ActionLabel* PictureStrip::tileForThumbnail(int iCmdId) const
{
    if (!isCurrentThumbnailId(iCmdId))
        return nullptr;
    const int i = iCmdId - m_iCmdIdBase;
    return i < m_imageList.size() ? tileForPath(m_imageList.at(i)) : nullptr;
}

void PictureStrip::clearSelection()
{
    for (ActionLabel* pTile : std::as_const(m_selection))
        pTile->setNormalState(true);
    m_selection.clear();
}

void PictureStrip::makeCurrent(ActionLabel* pTile)
{
    pTile->setNormalState(false);
    g_pCurrentTile = pTile;
    m_selection.insert(pTile);
}

void PictureStrip::startWith(ActionLabel* pTile)
{
    makeCurrent(pTile);
    m_pLastClickedTile = pTile;
    m_pAnchorTile = pTile;
}

int PictureStrip::navStateForNewRow(int n)
{
    return n == 1 ? NavNeither : NavNextOnly;
}

int PictureStrip::navStateForAppend() const
{
    const int p = g_pCurrentTile ? positionOf(g_pCurrentTile) : 0;
    return p > 1 ? NavBoth : NavNextOnly;
}

int PictureStrip::navStateFor(const ActionLabel* pTile) const
{
    // Leaves out the stretch: three pictures make 4 items, so c is 3, the last picture's position.
    const int c = itemCount() - 1;
    const int p = positionOf(pTile);
    if (c <= 1)
        return NavNeither;
    if (p == 1)
        return NavNextOnly;
    if (p == c)
        return NavPreviousOnly;
    return NavBoth;
}

PictureStrip::SStep PictureStrip::nextStep(int iScrollValue, int iStripHeight) const
{
    SStep step;
    if (!g_pCurrentTile)
        return step;
    const int p = positionOf(g_pCurrentTile);
    // Tile p + 1 sits at index p; past the last picture lies the closing stretch.
    step.pTarget = pictureTileAt(p);
    if (!step.pTarget)
        return step;
    step.iNavState = p == itemCount() - 2 ? NavPreviousOnly : NavBoth;
    // The target spans 70 * p to this edge. With p = 2, scroll 0 and iStripHeight 200, 200 is
    // below 210, so the strip scrolls to 140.
    const int iEdge = kTileStep * (p + 1);
    if (iScrollValue + iStripHeight < iEdge || iScrollValue > iEdge)
        step.iScrollValue = kTileStep * p;
    return step;
}

PictureStrip::SStep PictureStrip::previousStep(int iScrollValue, int iStripHeight) const
{
    SStep step;
    if (!g_pCurrentTile)
        return step;
    const int p = positionOf(g_pCurrentTile);
    // Tile p - 1 sits at index p - 2; before the first picture there is nothing, or an
    // effect tile.
    step.pTarget = pictureTileAt(p - 2);
    if (!step.pTarget)
        return step;
    step.iNavState = p == 2 ? NavNextOnly : NavBoth;
    // The target's near edge. With p = 4 it is 140, so a strip scrolled to 210 goes back to 140.
    const int iEdge = kTileStep * (p - 2);
    if (iScrollValue >= iEdge || iScrollValue + iStripHeight < iEdge)
        step.iScrollValue = iEdge;
    return step;
}

// The tile becomes the working picture's even when it leaves the selection, so g_pCurrentTile need
// not be in the set.
int PictureStrip::toggleSelected(ActionLabel* pTile, int iNavState)
{
    if (m_selection.remove(pTile)) {
        pTile->setNormalState(true);
    } else {
        m_selection.insert(pTile);
        pTile->setNormalState(false);
    }
    g_pCurrentTile = pTile;
    const int p = positionOf(pTile);
    if (p == 1)
        return NavNextOnly;
    if (itemCount() == p + 1)
        return NavPreviousOnly;
    return iNavState;
}

void PictureStrip::selectRange(const ActionLabel* pTile)
{
    if (!g_pCurrentTile)
        return;
    // Measured from g_pCurrentTile, not the anchor tile, and g_pCurrentTile stays put for the next
    // range. Positions 4 and 2 select indexes 1 to 3.
    const int i = positionOf(g_pCurrentTile);
    const int j = positionOf(pTile);
    clearSelection();
    for (int k = qMin(i, j); k <= qMax(i, j); ++k) {
        if (ActionLabel* pSelected = pictureTileAt(k - 1)) {
            m_selection.insert(pSelected);
            pSelected->setNormalState(false);
        }
    }
}

void PictureStrip::selectTileList()
{
    m_selection.clear();
    for (ActionLabel* pTile : std::as_const(m_tileList)) {
        m_selection.insert(pTile);
        pTile->setNormalState(false);
    }
}

bool PictureStrip::selectionIsUniform() const
{
    const ActionLabel* pPrevious = nullptr;
    for (const ActionLabel* pTile : m_selection) {
        const QString sSuffix = FileFormats::upperSuffix(pTile->property(kPath).toString());
        if (sSuffix == QLatin1String("HDR") || sSuffix == QLatin1String("EXR"))
            return false;
        // Comparing neighbours is enough in whatever order the set gives them; an empty selection
        // passes.
        if (pPrevious
            && (pPrevious->property("src_width") != pTile->property("src_width")
                || FileFormats::upperSuffix(pPrevious->property(kPath).toString()) != sSuffix))
            return false;
        pPrevious = pTile;
    }
    return true;
}

void PictureStrip::rotateIconQueueTo(const QString& sFirst)
{
    const int i = int(m_imageList.indexOf(sFirst));
    if (i < 0)
        return;
    // Replaces the old queue: for A, B, C, D and sFirst C, it becomes C, D, A, B.
    m_iconQueue = m_imageList.mid(i) + m_imageList.mid(0, i);
}

void PictureStrip::advanceCmdIdBase()
{
    m_iCmdIdBase += m_iCmdIdStep;
    // With step 1000, a base of 10000 is kept and 11000 becomes 1000.
    if (m_iCmdIdBase > 10000)
        m_iCmdIdBase = 1000;
}

bool PictureStrip::isCurrentThumbnailId(int iCmdId) const
{
    // The range is as wide as the base: 1000 accepts 1000 to 1999, and 2000 accepts 2000 to 3999.
    return m_iCmdIdBase <= iCmdId && iCmdId - m_iCmdIdBase < m_iCmdIdBase;
}

bool PictureStrip::isCurrentEffectIconId(int iCmdId) const
{
    return isCurrentThumbnailId(iCmdId) && iCmdId <= 9999;
}

int PictureStrip::positionOf(const QWidget* pTile)
{
    return pTile->property(kPosition).toInt();
}
