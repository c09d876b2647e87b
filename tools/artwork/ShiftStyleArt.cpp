// The twelve blur-style buttons of the fast-adjust panel (ShiftStyle): each shows a small night
// street rendered through the engine's own tilt-shift in that style, so the button looks like
// what the style does (bokeh shapes, streaks, colour grades), with the style's name under it.

#include "tools/artwork/Art.h"

#include "kelm/ImageConvert.h"
#include "kelm/objects/TiltShift.h"

#include <QLinearGradient>

#include <opencv2/imgproc.hpp>

namespace Art {

namespace {

constexpr int kScale = 4; // the scene is painted and rendered at four times its size

// Houses with lit windows on a green strip across the middle (the sharp band), and small bright
// lights above and below it (where the blur turns them into the style's shapes).
QImage nightStreet(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(24, 36, 70));
    sky.setColorAt(0.55, QColor(44, 52, 92));
    sky.setColorAt(0.56, QColor(40, 74, 44));
    sky.setColorAt(1, QColor(14, 22, 16));
    p.fillRect(img.rect(), sky);
    const qreal u = h / 44.0;
    const QColor walls[] = { QColor(196, 52, 44), QColor(232, 186, 52), QColor(40, 150, 156), QColor(226, 120, 40), QColor(120, 70, 170) };
    for (int i = 0; i < 7; ++i) {
        const qreal x = w * (0.02 + i * 0.14), bw = w * 0.11, top = h * 0.40 - (i % 2) * 2 * u;
        p.setPen(Qt::NoPen);
        p.setBrush(walls[i % 5]);
        p.drawRect(QRectF(x, top, bw, h * 0.57 - top));
        QPolygonF roof;
        roof << QPointF(x - u, top) << QPointF(x + bw / 2, top - 4 * u) << QPointF(x + bw + u, top);
        p.setBrush(QColor(70, 40, 36));
        p.drawPolygon(roof);
        p.setBrush(QColor(255, 226, 150));
        p.drawRect(QRectF(x + bw * 0.2, top + 2 * u, bw * 0.22, 2.2 * u));
        p.drawRect(QRectF(x + bw * 0.58, top + 2 * u, bw * 0.22, 2.2 * u));
    }
    const struct {
        qreal x, y;
        QColor c;
    } lights[] = { { 0.10, 0.12, QColor(255, 244, 214) }, { 0.30, 0.20, QColor(255, 190, 110) }, { 0.52, 0.10, QColor(200, 224, 255) },
                   { 0.74, 0.18, QColor(255, 236, 190) }, { 0.92, 0.09, QColor(255, 170, 120) }, { 0.16, 0.84, QColor(255, 210, 140) },
                   { 0.40, 0.90, QColor(210, 232, 255) }, { 0.62, 0.82, QColor(255, 244, 214) }, { 0.86, 0.90, QColor(255, 184, 110) } };
    p.setPen(Qt::NoPen);
    for (const auto& light : lights) {
        p.setBrush(light.c);
        p.drawEllipse(QPointF(light.x * w, light.y * h), 1.5 * u, 1.5 * u);
    }
    return img;
}

QImage renderedScene(int iStyle, int w, int h)
{
    const int W = w * kScale, H = h * kScale;
    const cv::Mat scene = Kelm::matFromQImage(nightStreet(W, H));
    const Kelm::TiltShift::CZone band = Kelm::TiltShift::CZone::line(-W, 0.48 * H, 2 * W, 0.48 * H, 0.11 * H, 0.30 * H);
    // Stronger than the panel's strongest aperture: on so small a picture the shapes must show.
    cv::Mat look = Kelm::TiltShift::render(scene, band, 0.03, iStyle), small;
    cv::resize(look, small, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    return Kelm::qimageFromMat(small);
}

// The disabled look: the same scene in dim grey.
QImage dimmed(const QImage& scene)
{
    QImage out = scene.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int g = qGray(line[x]);
            const int v = 40 + g * 45 / 255;
            line[x] = qRgb(v, v, v + 2);
        }
    }
    return out;
}

} // namespace

void drawShiftStyles(Sheet& sheet)
{
    for (const Kelm::TiltShift::SStyle& style : Kelm::TiltShift::styles()) {
        const int n = style.iId;
        const int w = (n == 2 || n == 5) ? 75 : 78; // as the panel's form sizes them
        const int h = 68;
        const QRectF sceneRect(5, 5, w - 10, 44);
        const QImage scene = renderedScene(n, int(sceneRect.width()), int(sceneRect.height()));
        const struct {
            const char* suffix;
            State s;
        } variants[] = { { "unchecked", State::Normal }, { "checked", State::Checked }, { n >= 10 ? "disabled" : "disable", State::Disabled } };
        for (const auto& v : variants) {
            const bool off = v.s == State::Disabled;
            const bool on = v.s == State::Checked;
            QImage img = newImage(w, h);
            QPainter p(&img);
            prepare(p);
            roundRect(p, QRectF(0.5, 0.5, w - 1, h - 1), 7, off ? Col::tileOff : (on ? QColor(38, 52, 66) : Col::tile),
                      on ? Col::accent : (off ? Col::tileOffLine : Col::tileLine), on ? 2.0 : 1.0);
            p.save();
            p.setClipPath(roundPath(sceneRect, 4));
            p.drawImage(sceneRect, off ? dimmed(scene) : scene);
            p.restore();
            p.setPen(QPen(off ? QColor(60, 61, 65) : (on ? withAlpha(Col::accentLight, 160) : QColor(255, 255, 255, 30)), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(sceneRect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            fittedText(p, QRectF(3, 50, w - 6, 15), QLatin1String(style.pName), off ? Col::textOff : (on ? Col::iconHover : Col::textDim), 11,
                       on ? QFont::DemiBold : QFont::Normal);
            p.end();
            sheet.save(QStringLiteral("ShiftStyle/style%1_%2.png").arg(n).arg(QLatin1String(v.suffix)), img,
                       QStringLiteral("Blur style %1 \"%2\" (engine render): %3%4")
                           .arg(n)
                           .arg(QLatin1String(style.pName), QLatin1String(style.pLook),
                                on ? QStringLiteral(", chosen") : (off ? QStringLiteral(", disabled") : QString())));
        }
    }
}

} // namespace Art
