#include "mainwindow/EffectCatalogue.h"

#include <utility>

namespace EffectCatalogue {

namespace {

using Entry = std::pair<int, const char*>;

const QVector<Entry>& entries(int iCategory)
{
    static const QVector<Entry> classic{{75, "Faux HDR-1"}, {74, "Dawn Lite"},  {73, "Mini-Oven"},
                                        {76, "Nostalgic"},  {11, "Pittsburgh"}, {80, "Red Wash"},
                                        {14, "Brite Spotz"}, {78, "Hot Fudge Sunday"}, {27, "Straight Ink"},
                                        {15, "Centigrade"}, {79, "Old Glow"}};
    static const QVector<Entry> lomo{{18, "Cool Blue"}, {1, "Angel's Kiss"}, {4, "Sepia Glow"}, {6, "Sunset"},
                                     {19, "Maldives"},  {9, "Virginia"},     {17, "Purple"},    {23, "Warm"},
                                     {12, "Lomo"},      {2, "Walden"},       {22, "Sutro Fx"},  {3, "Sparta"}};
    static const QVector<Entry> art{{25, "Yellow Wash"}, {66, "Glowstick"},   {71, "Sunlight Spots"},
                                    {67, "Heart"},       {64, "Dynamic Light"}, {69, "Sunlight Ring"},
                                    {24, "Warm Yellow"}, {21, "Ancient"},     {55, "Concrete Wall"},
                                    {56, "Rice Paper"},  {57, "Old Wall"},    {39, "70's"},
                                    {50, "Rusty"},       {48, "Smoke"},       {51, "Mask Melon"},
                                    {33, "Colored Scratchy Pencil"}, {38, "Vintage"}, {63, "Kraft Paper"}};
    static const QVector<Entry> bw{{81, "Grainy Grey Scales"}, {32, "Comic Book Effect"}, {29, "B&w Comics"},
                                   {28, "Gray Popper"},        {82, "Ruined Wall"},       {31, "Grainy Grey"},
                                   {30, "B&W 01"}};
    static const QVector<Entry> all = classic + lomo + art + bw;
    static const QVector<Entry> frames{{1, "Standard"},  {2, "Standard Black"}, {3, "Rounded"},    {4, "Rust"},
                                       {5, "Langsyne"},  {6, "Backing Film"},   {7, "Rounded Black"}, {8, "Grey"},
                                       {9, "Bulge"},     {10, "Memory"},        {11, "Snapshot"},  {12, "Stamp"},
                                       {13, "Matrix"},   {14, "B&W TV"},        {15, "4 Corners"}, {16, "B&G"},
                                       {17, "Twisted"},  {18, "Instant"},       {19, "Tape"},      {20, "Tilting"},
                                       {21, "Film Roll"}, {22, "Video"},        {23, "Box"}};
    static const QVector<Entry> none;
    switch (iCategory) {
    case CategoryAll: return all;
    case CategoryClassic: return classic;
    case CategoryArt: return art;
    case CategoryBW: return bw;
    case CategoryLomo: return lomo;
    case CategoryFrames: return frames;
    default: return none;
    }
}

} // namespace

QVector<int> ids(int iCategory)
{
    QVector<int> result;
    for (const Entry& entry : entries(iCategory))
        result.append(entry.first);
    return result;
}

QStringList names(int iCategory)
{
    QStringList result;
    for (const Entry& entry : entries(iCategory))
        result.append(QString::fromUtf8(entry.second));
    return result;
}

QString picturePath(int iCategory, int iId)
{
    const QString sPattern = iCategory == CategoryFrames ? QStringLiteral(":/res/umbrix/Images/EffectIcon/F%1.png")
                                                         : QStringLiteral(":/res/umbrix/Images/EffectIcon/E%1.png");
    return sPattern.arg(iId);
}

} // namespace EffectCatalogue
