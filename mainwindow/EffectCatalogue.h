#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The FX effects and frames of the bottom strip, by category (EffectCategory): 0 all
// effects, 1 Classic, 2 Art, 3 B&W, 4 Lomo, 5 Frames. Id 0 means none.
namespace EffectCatalogue {

enum EffectCategory { CategoryAll = 0, CategoryClassic = 1, CategoryArt = 2, CategoryBW = 3, CategoryLomo = 4,
                      CategoryFrames = 5 };
inline constexpr int kCategoryCount = 6;

// The ids of a category in strip order; empty for a value outside 0 to 5.
QVector<int> ids(int iCategory);
// Their names (plain text, shown as tool tips), parallel to ids().
QStringList names(int iCategory);
// The tile picture of an effect (or, for the Frames category, a frame).
QString picturePath(int iCategory, int iId);

} // namespace EffectCatalogue
