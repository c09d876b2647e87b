#pragma once

// Shared look of every picture the artwork generator draws: the palette, the button
// states, text and shape helpers, and the sheet that records what was written.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QVector>

#include <functional>

namespace Art {

// The palette. The program's views are rgb(52,52,52); panels sit a little darker,
// controls a little lighter, and one blue accent marks what is chosen.
namespace Col {
const QColor view(52, 52, 52);
const QColor panel(41, 42, 45);
const QColor panelLine(28, 29, 31);
const QColor strip(33, 34, 36);
const QColor dialog(44, 45, 48);
const QColor dialogLine(80, 81, 86);
const QColor tile(58, 59, 63);
const QColor tileLine(74, 75, 80);
const QColor tileHover(72, 73, 78);
const QColor tileHoverLine(104, 105, 112);
const QColor tilePressed(36, 37, 40);
const QColor tileOff(47, 48, 51);
const QColor tileOffLine(57, 58, 62);
const QColor field(29, 30, 33);
const QColor accent(41, 151, 230);
const QColor accentLight(112, 186, 244);
const QColor accentDark(27, 111, 178);
const QColor icon(226, 228, 232);
const QColor iconHover(255, 255, 255);
const QColor iconDim(160, 162, 168);
const QColor iconOff(98, 100, 105);
const QColor text(216, 218, 222);
const QColor textDim(165, 167, 173);
const QColor textOff(105, 107, 112);
}

// The look a control is drawn in. Checked is the chosen state of a checkable control;
// Pressed is the momentary press of a plain button.
enum class State { Normal, Hover, Checked, Pressed, Disabled };

QColor mix(const QColor& a, const QColor& b, qreal t);
QColor withAlpha(const QColor& c, int alpha);

// A transparent picture of the given size and a painter set up for smooth drawing.
QImage newImage(int w, int h, const QColor& fill = Qt::transparent);
void prepare(QPainter& p);

// Rounded rectangle filled and outlined, aligned to the pixel grid so a 1 px line stays sharp.
void roundRect(QPainter& p, const QRectF& r, qreal radius, const QColor& fill,
               const QColor& line = Qt::transparent, qreal lineWidth = 1.0);
QPainterPath roundPath(const QRectF& r, qreal radius);

// Fonts. Text in the pictures uses the sans face installed with the build (DejaVu).
QFont font(qreal pixelSize, int weight = QFont::Normal, bool condensed = false);
// Draws text centred (or by flags) in r, shrinking the font until it fits the width.
void fittedText(QPainter& p, const QRectF& r, const QString& s, const QColor& c, qreal pixelSize,
                int weight = QFont::Normal, int flags = Qt::AlignCenter, qreal minPixelSize = 7.0);

// Background, outline and glyph colour of a control tile in a state.
struct TileLook
{
    QColor fill;
    QColor line;
    QColor glyph;
    QColor text;
};
TileLook tileLook(State s);

// A square or oblong control tile with rounded corners; the glyph drawer paints into the
// box it is given with the colour it is given.
using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;
QImage tileButton(int w, int h, State s, const Glyph& glyph, qreal glyphSize, qreal radius = 7.0);

// A row of the tables of named controls: file stem, glyph, the words shown, and the role
// for the inventory (or a second line of words, for the two-line buttons).
struct NamedGlyph
{
    const char* name;
    Glyph glyph;
    const char* word;
    const char* role;
};

// The pictures written and what each shows, for the inventory table.
struct Entry
{
    QString path;  // relative to the Images folder
    QSize size;
    QString role;
    bool extra = false;  // a picture of our own naming, not referenced by a name the program fixes
};

class Sheet
{
public:
    explicit Sheet(const QString& sImagesDir) : m_sDir(sImagesDir) {}
    // Writes the picture, which must have the expected size; the role goes into the inventory.
    void save(const QString& sPath, const QImage& img, const QString& sRole, bool bExtra = false);
    // Records a file that was written another way (the animated wait picture).
    void record(const QString& sPath, const QSize& size, const QString& sRole);
    const QVector<Entry>& entries() const { return m_entries; }
    QString dir() const { return m_sDir; }
    int failures() const { return m_iFailures; }

private:
    QString m_sDir;
    QVector<Entry> m_entries;
    int m_iFailures = 0;
};

// Folder drawers, one per area of the program.
void drawLeftTool(Sheet& sheet);
void drawStatusbar(Sheet& sheet);
void drawToolBar(Sheet& sheet);
void drawBottomStrip(Sheet& sheet);
void drawCompare(Sheet& sheet);
void drawSelectivePanel(Sheet& sheet);   // Advanced, Advanced/Adjust, Advanced/fxeffect
void drawFastAdjustPanel(Sheet& sheet);  // Basic, Aperture
void drawShiftStyles(Sheet& sheet);      // ShiftStyle: the blur styles, from the engine's renders
void drawRightAdjust(Sheet& sheet);
void drawStartup(Sheet& sheet);
void drawSaveTip(Sheet& sheet);
void drawSettings(Sheet& sheet);  // Other (settings dialog), Share/publish
void drawRenderOpen(Sheet& sheet);
void drawEffectTab(Sheet& sheet);
void drawWaitAndCursors(Sheet& sheet);  // WaitInfo, Other wait frames, TiltShift, Algorightm

// Logo drawn at any size (the about box, the window icon, the start-up picture).
void paintLogo(QPainter& p, const QRectF& r);

}  // namespace Art
