#include "kelm/objects/Looks.h"

#include <algorithm>

namespace Kelm {
namespace Looks {

const std::vector<SLookInfo>& effects()
{
    static const std::vector<SLookInfo> list = {
        // Classic
        { 75, "Faux HDR-1", 1 }, { 74, "Dawn Lite", 1 }, { 73, "Mini-Oven", 1 }, { 76, "Nostalgic", 1 },
        { 11, "Pittsburgh", 1 }, { 80, "Red Wash", 1 }, { 14, "Brite Spotz", 1 }, { 78, "Hot Fudge Sunday", 1 },
        { 27, "Straight Ink", 1 }, { 15, "Centigrade", 1 }, { 79, "Old Glow", 1 },
        // Lomo
        { 18, "Cool Blue", 4 }, { 1, "Angel's Kiss", 4 }, { 4, "Sepia Glow", 4 }, { 6, "Sunset", 4 },
        { 19, "Maldives", 4 }, { 9, "Virginia", 4 }, { 17, "Purple", 4 }, { 23, "Warm", 4 }, { 12, "Lomo", 4 },
        { 2, "Walden", 4 }, { 22, "Sutro Fx", 4 }, { 3, "Sparta", 4 },
        // Art
        { 25, "Yellow Wash", 2 }, { 66, "Glowstick", 2 }, { 71, "Sunlight Spots", 2 }, { 67, "Heart", 2 },
        { 64, "Dynamic Light", 2 }, { 69, "Sunlight Ring", 2 }, { 24, "Warm Yellow", 2 }, { 21, "Ancient", 2 },
        { 55, "Concrete Wall", 2 }, { 56, "Rice Paper", 2 }, { 57, "Old Wall", 2 }, { 39, "70's", 2 },
        { 50, "Rusty", 2 }, { 48, "Smoke", 2 }, { 51, "Mask Melon", 2 }, { 33, "Colored Scratchy Pencil", 2 },
        { 38, "Vintage", 2 }, { 63, "Kraft Paper", 2 },
        // B&W
        { 81, "Grainy Grey Scales", 3 }, { 32, "Comic Book Effect", 3 }, { 29, "B&w Comics", 3 },
        { 28, "Gray Popper", 3 }, { 82, "Ruined Wall", 3 }, { 31, "Grainy Grey", 3 }, { 30, "B&W 01", 3 },
    };
    return list;
}

const std::vector<SLookInfo>& frames()
{
    static const std::vector<SLookInfo> list = {
        { 1, "Standard", 5 }, { 2, "Standard Black", 5 }, { 3, "Rounded", 5 }, { 4, "Rust", 5 },
        { 5, "Langsyne", 5 }, { 6, "Backing Film", 5 }, { 7, "Rounded Black", 5 }, { 8, "Grey", 5 },
        { 9, "Bulge", 5 }, { 10, "Memory", 5 }, { 11, "Snapshot", 5 }, { 12, "Stamp", 5 },
        { 13, "Matrix", 5 }, { 14, "B&W TV", 5 }, { 15, "4 Corners", 5 }, { 16, "B&G", 5 },
        { 17, "Twisted", 5 }, { 18, "Instant", 5 }, { 19, "Tape", 5 }, { 20, "Tilting", 5 },
        { 21, "Film Roll", 5 }, { 22, "Video", 5 }, { 23, "Box", 5 },
    };
    return list;
}

namespace {
bool listed(const std::vector<SLookInfo>& list, int iId)
{
    return std::any_of(list.begin(), list.end(), [iId](const SLookInfo& info) { return info.iId == iId; });
}
} // namespace

bool hasEffect(int iId) { return listed(effects(), iId); }
bool hasFrame(int iId) { return listed(frames(), iId); }

} // namespace Looks
} // namespace Kelm
