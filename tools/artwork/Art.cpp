/*
 * Draws the building blocks of artwork images and writes the finished images as PNG files.
 * tileButton shows the usual path: newImage supplies a transparent-capable canvas, prepare sets
 * the painter's hints, tileLook picks the colours for a state, and roundRect and a glyph callback
 * paint with them. Sheet::save then writes an image below the sheet's folder and keeps an entry
 * for it, while failures are only counted and reported on stderr, so a run carries on after one.
 */
#include "tools/artwork/Art.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QtMath>

#include <cstdio>

namespace Art {

// Blends each channel linearly, alpha included. t is not clamped, so it should stay within 0 to 1.
QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor withAlpha(const QColor& c, int alpha)
{
    QColor r(c);
    r.setAlpha(alpha);
    return r;
}

QImage newImage(int w, int h, const QColor& fill)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPainterPath roundPath(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void roundRect(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& line,
               qreal lineWidth)
{
    p.save();
    // Inset by half the line so the outline covers whole pixels.
    const qreal h = line.alpha() > 0 ? lineWidth / 2.0 : 0.0;
    const QRectF rr = r.adjusted(h, h, -h, -h);
    p.setPen(line.alpha() > 0 ? QPen(line, lineWidth) : QPen(Qt::NoPen));
    p.setBrush(fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(rr, radius, radius);
    p.restore();
}

QFont font(qreal pixelSize, int weight, bool condensed)
{
    QFont f(condensed ? QStringLiteral("DejaVu Sans Condensed") : QStringLiteral("DejaVu Sans"));
    // QFont rejects pixel sizes of zero or less, hence the floor of one.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void fittedText(QPainter& p, const QRectF& r, const QString& s, const QColor& c, qreal pixelSize, int weight,
                int flags, qreal minPixelSize)
{
    // Try the regular face first, then the condensed one, then smaller sizes.
    QFont f = font(pixelSize, weight);
    // font rounds to whole pixels, so some half steps repeat a size: 12 and 11.5 both become 12.
    // If nothing fits, the condensed face of the last step is used and the text may exceed the
    // width.
    for (qreal px = pixelSize; px >= minPixelSize; px -= 0.5) {
        f = font(px, weight);
        if (QFontMetricsF(f).horizontalAdvance(s) <= r.width())
            break;
        f = font(px, weight, true);
        if (QFontMetricsF(f).horizontalAdvance(s) <= r.width())
            break;
    }
    p.save();
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
    p.restore();
}

TileLook tileLook(State s)
{
    switch (s) {
    case State::Hover:
        return {Col::tileHover, Col::tileHoverLine, Col::iconHover, Col::iconHover};
    case State::Checked:
        return {Col::accentDark, Col::accent, Col::iconHover, Col::iconHover};
    case State::Pressed:
        return {Col::tilePressed, Col::accent, Col::accentLight, Col::accentLight};
    case State::Disabled:
        return {Col::tileOff, Col::tileOffLine, Col::iconOff, Col::textOff};
    // Normal leaves the switch and shares the final return, which also catches a value outside the
    // enum.
    case State::Normal:
        break;
    }
    return {Col::tile, Col::tileLine, Col::icon, Col::text};
}

QImage tileButton(int w, int h, State s, const Glyph& glyph, qreal glyphSize, qreal radius)
{
    QImage img = newImage(w, h);
    QPainter p(&img);
    prepare(p);
    const TileLook look = tileLook(s);
    roundRect(p, QRectF(0.5, 0.5, w - 1, h - 1), radius, look.fill, look.line);
    if (s == State::Normal || s == State::Hover) {
        // A faint top light gives the tile a little depth.
        p.setPen(QPen(withAlpha(Qt::white, s == State::Hover ? 26 : 16), 1));
        // The line starts and ends one radius in, so it stays off the rounded corners.
        p.drawLine(QPointF(radius, 1.5), QPointF(w - radius, 1.5));
    }
    if (glyph) {
        const QRectF box((w - glyphSize) / 2.0, (h - glyphSize) / 2.0, glyphSize, glyphSize);
        glyph(p, box, look.glyph);
    }
    return img;
}

void Sheet::save(const QString& sPath, const QImage& img, const QString& sRole, bool bExtra)
{
    const QString sFile = m_sDir + QLatin1Char('/') + sPath;
    // The result is not checked here; a missing folder shows up as a failed save below.
    QDir().mkpath(QFileInfo(sFile).absolutePath());
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    if (!out.save(sFile, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sFile));
        ++m_iFailures;
        return;
    }
    // A repeated path has already overwritten the earlier file by now, and its entry is still
    // added. Each earlier match counts as a failure, so a third drawing adds two.
    for (const Entry& e : m_entries) {
        if (e.path == sPath) {
            std::fprintf(stderr, "drawn twice: %s\n", qPrintable(sPath));
            ++m_iFailures;
        }
    }
    m_entries.push_back({sPath, out.size(), sRole, bExtra});
}

// Adds an entry without writing a file or looking for duplicates; a later save of the same path
// would count as drawn twice.
void Sheet::record(const QString& sPath, const QSize& size, const QString& sRole)
{
    m_entries.push_back({sPath, size, sRole, false});
}

}  // namespace Art
