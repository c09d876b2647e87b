/*
 * The chosen ids are kept apart from the tiles that show them. loadCatalogue() must run before
 * fill(), which builds the row from the cached lists; press() and reset() then change the ids and
 * redraw the tiles concerned. No tile pointer is stored: tiles are searched by id in the current
 * row, so a choice survives a change of category and is drawn again when its tile returns.
 */
#include "mainwindow/EffectChoice.h"

#include "mainwindow/CEffectThumnail.h"
#include "mainwindow/PictureStrip.h"

#include <QHBoxLayout>
#include <QImage>
#include <QVariant>

namespace {

// The lookups read a tile's id from this property, so it must hold the id that fill() gives to
// insertTile(). A tile without it reads as 0.
const char* const kPosition = "src_positionNumbers";

bool isCategory(int iCategory)
{
    return iCategory >= EffectCatalogue::CategoryAll && iCategory < EffectCatalogue::kCategoryCount;
}

} // namespace

EffectChoice::EffectChoice(PictureStrip& strip)
    : m_strip(strip)
{
}

void EffectChoice::loadCatalogue()
{
    for (int i = 0; i < EffectCatalogue::kCategoryCount; ++i) {
        m_ids[i] = EffectCatalogue::ids(i);
        m_names[i] = EffectCatalogue::names(i);
    }
}

const QVector<int>& EffectChoice::ids(int iCategory) const
{
    // Static because a reference is returned; a local list would be gone by then.
    static const QVector<int> none;
    return isCategory(iCategory) ? m_ids[iCategory] : none;
}

const QStringList& EffectChoice::names(int iCategory) const
{
    static const QStringList none;
    return isCategory(iCategory) ? m_names[iCategory] : none;
}

bool EffectChoice::fill(int iCategory, QWidget* pParent, const std::function<void(CEffectThumnail*, int)>& onTile)
{
    // Stored even when it is no category: after fill(9), press() and reset() return false until a
    // valid category is shown.
    m_iCategory = iCategory;
    m_strip.beginRow();
    if (!isCategory(iCategory))
        return false;
    const QVector<int>& tileIds = m_ids[iCategory];
    const QStringList& tileNames = m_names[iCategory];
    // 75 pixels for each tile: 20 tiles keep the content at least 1500 wide.
    if (QWidget* pContent = m_strip.row()->parentWidget())
        pContent->setMinimumWidth(int(tileIds.size()) * 75);
    for (int i = 0; i < tileIds.size(); ++i) {
        auto* pTile = new CEffectThumnail(pParent, QStringLiteral("JPG"), QStringLiteral("LDR"), false, 1);
        m_strip.insertTile(pTile, tileIds.at(i));
        pTile->setToolTipText(tileNames.at(i));
        pTile->setImage(QImage(EffectCatalogue::picturePath(iCategory, tileIds.at(i))));
        if (onTile)
            onTile(pTile, i);
    }
    // Comes after the loop because the lookup finds only tiles already in the row. A choice
    // without a tile here gives null, which setSelected() ignores.
    setSelected(showsFrames() ? frameTile(m_iFrameId) : effectTile(m_iEffectId), true);
    return true;
}

bool EffectChoice::press(CEffectThumnail* pTile)
{
    if (!pTile || !isCategory(m_iCategory))
        return false;
    const int iId = pTile->property(kPosition).toInt();
    if (showsFrames()) {
        // Pressing the chosen tile again does not clear the choice; the call still returns true,
        // so the look is applied again.
        if (iId != m_iFrameId) {
            // The old tile must be found before its id is overwritten.
            setSelected(frameTile(m_iFrameId), false);
            m_iFrameId = iId;
        }
    } else if (iId != m_iEffectId) {
        setSelected(effectTile(m_iEffectId), false);
        m_iEffectId = iId;
    }
    setSelected(pTile, true);
    return true;
}

bool EffectChoice::reset()
{
    if (!hasChoice() || !isCategory(m_iCategory))
        return false;
    // Must precede clear(), which zeroes the id searched for. With effect 5 and frame 3 while
    // frames are shown, tile 3 is drawn plain and both ids become 0.
    setSelected(showsFrames() ? frameTile(m_iFrameId) : effectTile(m_iEffectId), false);
    clear();
    return true;
}

bool EffectChoice::showsEffects() const
{
    return isCategory(m_iCategory) && !showsFrames();
}

CEffectThumnail* EffectChoice::effectTile(int iEffectId) const
{
    return showsEffects() ? shownTile(iEffectId) : nullptr;
}

CEffectThumnail* EffectChoice::frameTile(int iFrameId) const
{
    return showsFrames() ? shownTile(iFrameId) : nullptr;
}

CEffectThumnail* EffectChoice::shownTile(int iId) const
{
    // Id 0 is no look and has no tile.
    if (iId == 0)
        return nullptr;
    for (int i = 0; i < m_strip.itemCount(); ++i) {
        // The row also holds a stretch; the cast gives null for anything that is not a tile.
        auto* pTile = qobject_cast<CEffectThumnail*>(m_strip.widgetAt(i));
        if (pTile && pTile->property(kPosition).toInt() == iId)
            return pTile;
    }
    return nullptr;
}

void EffectChoice::setSelected(CEffectThumnail* pTile, bool bSelected) const
{
    if (pTile)
        pTile->setSelected(bSelected);
}
