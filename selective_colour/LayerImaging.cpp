#include "selective_colour/LayerImaging.h"

#include "kelm/ImageConvert.h"

namespace SelectiveColour {

namespace {

QImage asArgb32(const QImage& image)
{
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}


// A copy of an all-grey picture; otherwise a new ARGB32 picture of f applied to every pixel.
template <typename PixelMap>
QImage mapColourPixels(const QImage& image, PixelMap f)
{
    if (image.isNull() || isAllGrey(image))
        return image.copy();
    const QImage source = asArgb32(image);
    QImage result(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            out[x] = f(in[x]);
    }
    return result;
}

} // namespace

bool isAllGrey(const QImage& image)
{
    const QImage source = asArgb32(image);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    }
    return true;
}

QImage toGreyImage(const QImage& image)
{
    return mapColourPixels(image, [](QRgb p) {
        const int g = int(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p));
        return qRgba(g, g, g, 255);
    });
}

QImage toRedImage(const QImage& image)
{
    return mapColourPixels(image, [](QRgb p) { return 0xff000000u | (p & 0x00ff0000u); });
}

bool takeAlpha(QImage& target, const QImage& alphaSource)
{
    if (target.size() != alphaSource.size() || target.isNull())
        return false;
    QImage result = target.convertToFormat(QImage::Format_ARGB32);
    const QImage alpha = asArgb32(alphaSource);
    for (int y = 0; y < result.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        const QRgb* in = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        for (int x = 0; x < result.width(); ++x)
            out[x] = (out[x] & 0x00ffffffu) | (in[x] & 0xff000000u);
    }
    target = result;
    return true;
}

void composeOver(QImage& display, const QImage& top, const QImage& bottom, const QRect& rect)
{
    const QRect r = rect.intersected(display.rect()).intersected(top.rect()).intersected(bottom.rect());
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* t = reinterpret_cast<const QRgb*>(top.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(bottom.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(display.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb tp = t[x];
            const int a = int(tp >> 24);
            if (a == 255) {
                d[x] = tp;
                continue;
            }
            const QRgb bp = b[x];
            const int ba = int(bp >> 24);
            const int rest = 255 - a;
            // Bottom premultiplied by its own alpha, then weighted by what the top leaves.
            const int w = div255(ba * rest);
            const int red = div255(qRed(tp) * a) + div255(qRed(bp) * w);
            const int green = div255(qGreen(tp) * a) + div255(qGreen(bp) * w);
            const int blue = div255(qBlue(tp) * a) + div255(qBlue(bp) * w);
            d[x] = qRgba(qMin(red, 255), qMin(green, 255), qMin(blue, 255), a + w);
        }
    }
}

cv::Mat bgrMat(const QImage& image)
{
    return Kelm::matFromQImage(image);
}

cv::Mat seedMaskMat(const QImage& seedMask)
{
    const QImage mask = asArgb32(seedMask);
    cv::Mat out(mask.height(), mask.width(), CV_8UC1);
    for (int y = 0; y < mask.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        uchar* o = out.ptr<uchar>(y);
        for (int x = 0; x < mask.width(); ++x)
            o[x] = uchar(in[x] & 0xffu);
    }
    return out;
}

} // namespace SelectiveColour
