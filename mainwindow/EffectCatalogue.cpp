/*
 * Turns the engine's look tables into plain lists for the strip. ids() and names() both go through
 * entries(), so index i means the same look in either list. picturePath() consults no table and
 * only builds a resource path.
 */
#include "mainwindow/EffectCatalogue.h"

#include "kelm/objects/Looks.h"

namespace EffectCatalogue {

namespace {

// The strip's categories are the engine catalogue's own numbers.
static_assert(int(CategoryClassic) == Kelm::Looks::LOOK_CLASSIC && int(CategoryArt) == Kelm::Looks::LOOK_ART
                  && int(CategoryBW) == Kelm::Looks::LOOK_BW && int(CategoryLomo) == Kelm::Looks::LOOK_LOMO
                  && int(CategoryFrames) == Kelm::Looks::LOOK_FRAMES,
              "strip categories differ from the look catalogue's");

// The looks of a category in the engine catalogue's order: every effect for "all", the
// frames for Frames.
QVector<const Kelm::Looks::SLookInfo*> entries(int iCategory)
{
    QVector<const Kelm::Looks::SLookInfo*> result;
    if (iCategory < CategoryAll || iCategory >= kCategoryCount)
        return result;
    const auto& looks = iCategory == CategoryFrames ? Kelm::Looks::frames() : Kelm::Looks::effects();
    for (const Kelm::Looks::SLookInfo& look : looks) {
        // Entries from frames() pass this test too, so a frame is listed only if its own category
        // says Frames. "All" reads the effects list and therefore holds no frames.
        if (iCategory == CategoryAll || look.iCategory == iCategory)
            result.append(&look);
    }
    return result;
}

} // namespace

QVector<int> ids(int iCategory)
{
    QVector<int> result;
    for (const Kelm::Looks::SLookInfo* pLook : entries(iCategory))
        result.append(pLook->iId);
    return result;
}

QStringList names(int iCategory)
{
    QStringList result;
    // fromUtf8() copies the text, so the names do not depend on the engine's storage.
    for (const Kelm::Looks::SLookInfo* pLook : entries(iCategory))
        result.append(QString::fromUtf8(pLook->pName));
    return result;
}

QString picturePath(int iCategory, int iId)
{
    // The same id means different pictures: 7 gives F7.png for Frames and E7.png for every other
    // category. Whether the picture exists is not checked.
    const QString sPattern = iCategory == CategoryFrames ? QStringLiteral(":/res/umbrix/Images/EffectIcon/F%1.png")
                                                         : QStringLiteral(":/res/umbrix/Images/EffectIcon/E%1.png");
    return sPattern.arg(iId);
}

} // namespace EffectCatalogue
