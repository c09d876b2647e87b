/*
 * Converts, combines and turns layer pictures by walking their rows directly. The colour and mask
 * conversions first bring their input to a 32-bit format through asArgb32, so that a pixel can be
 * read as one QRgb; composeOver skips that step and relies on its caller for the formats. The
 * matrices made by pixelsOf are views on a QImage's memory, so that picture must stay alive while
 * they are used, whereas seedMaskMat returns memory of its own.
 */
#include "selective_colour/LayerImaging.h"

#include "kelm/ImageConvert.h"

#include <QTransform>

namespace SelectiveColour {

namespace {

QImage asArgb32(const QImage& image)
{
    // Both formats place the colour bytes alike, so either is returned as a shared copy without
    // touching a pixel.
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}


// A header on a 32-bit picture's pixels (bytes blue, green, red, alpha), no copy.
cv::Mat pixelsOf(const QImage& image)
{
    // constBits does not detach, so these pixels may be shared with other QImages and the matrix
    // must only be read.
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

cv::Mat pixelsOf(QImage& image)
{
    // bits detaches first, so writing through this matrix cannot reach another QImage that shared
    // the pixels.
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

// A copy of an all-grey picture; otherwise a new ARGB32 picture of f applied to every pixel.
template <typename PixelMap>
QImage mapColourPixels(const QImage& image, PixelMap f)
{
    // This copy keeps the picture's own format and alpha, while the mapped result below has
    // whatever alpha f sets.
    if (image.isNull() || isAllGrey(image))
        return image.copy();
    const QImage source = asArgb32(image);
    QImage result(source.size(), QImage::Format_ARGB32);
    // Sizes read once: QImage's accessors are calls into Qt, too dear per pixel.
    const int iWidth = source.width();
    const int iHeight = source.height();
    for (int y = 0; y < iHeight; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < iWidth; ++x)
            out[x] = f(in[x]);
    }
    return result;
}

} // namespace

// Alpha is ignored, and a null picture, having no rows, counts as grey.
bool isAllGrey(const QImage& image)
{
    const QImage source = asArgb32(image);
    const int iWidth = source.width();
    const int iHeight = source.height();
    for (int y = 0; y < iHeight; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < iWidth; ++x) {
            const QRgb p = line[x];
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    }
    return true;
}

QImage toGreyImage(const QImage& image)
{
    if (image.isNull() || isAllGrey(image))
        return image.copy();
    const QImage source = asArgb32(image);
    QImage result(source.size(), QImage::Format_ARGB32);
    cv::Mat out = pixelsOf(result);
    Kelm::greyPixels(pixelsOf(source), out);
    return result;
}

QImage toRedImage(const QImage& image)
{
    // Keeps the red byte in place and forces alpha to 255: 0x80204060 becomes 0xff200000. An
    // all-grey picture never gets here and stays grey.
    return mapColourPixels(image, [](QRgb p) { return 0xff000000u | (p & 0x00ff0000u); });
}

bool takeAlpha(QImage& target, const QImage& alphaSource)
{
    // Two null pictures have equal sizes, so the null test is needed as well.
    if (target.size() != alphaSource.size() || target.isNull())
        return false;
    // The work is done on a separate QImage, which detaches at its first scanLine, so target keeps
    // its old pixels until the final assignment.
    QImage result = target.convertToFormat(QImage::Format_ARGB32);
    const QImage alpha = asArgb32(alphaSource);
    const int iWidth = result.width();
    const int iHeight = result.height();
    for (int y = 0; y < iHeight; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        const QRgb* in = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        for (int x = 0; x < iWidth; ++x)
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
            // At full alpha the premultiplied pixel equals the plain one and nothing of the bottom
            // shows, so it is copied as it is.
            if (a == 255) {
                d[x] = tp;
                continue;
            }
            const QRgb bp = b[x];
            // The bottom weighted by its own alpha and by what the top leaves.
            const int w = div255(int(bp >> 24) * (255 - a));
            // With top alpha 102 over an opaque bottom, w is 153; red 200 over red 100 gives (200
            // * 102 + 100 * 153) / 255 = 140, and alpha 102 + 153 = 255. The sums are already
            // premultiplied, as display's format requires.
            d[x] = qRgba(Kelm::blendByte(qRed(tp), a, qRed(bp), w), Kelm::blendByte(qGreen(tp), a, qGreen(bp), w),
                         Kelm::blendByte(qBlue(tp), a, qBlue(bp), w), a + w);
        }
    }
}

QImage turnedImage(const QImage& image, int iDegrees)
{
    const int iQuarters = Kelm::quarterTurns(iDegrees);
    if (image.isNull() || iQuarters == 0)
        return image;
    if (image.depth() % 8 != 0) {
        // Bit-packed pixels, which no layer has, are left to Qt's own exact turn.
        QTransform clockwise;
        // QTransform turns clockwise for positive angles, so one counter-clockwise quarter becomes
        // 90 * (4 - 1) = 270 degrees.
        clockwise.rotate(90 * (4 - iQuarters));
        return image.transformed(clockwise, Qt::FastTransformation);
    }
    // Whole-byte pixels are moved as they are, through headers on both pictures' memory.
    const int iBytes = image.depth() / 8;
    // A half turn keeps the size; the other turns swap the sides, so 640 x 480 becomes 480 x 640.
    QImage result = iQuarters == 2 ? QImage(image.size(), image.format()) : QImage(image.height(), image.width(), image.format());
    // Indexed pixels are moved as bare indexes and mean the same colours only with the same table.
    result.setColorTable(image.colorTable());
    const cv::Mat in(image.height(), image.width(), CV_8UC(iBytes), const_cast<uchar*>(image.constBits()),
                     size_t(image.bytesPerLine()));
    // One channel per byte keeps each pixel whole, and the explicit row step allows for padding at
    // the end of QImage rows.
    cv::Mat out(result.height(), result.width(), CV_8UC(iBytes), result.bits(), size_t(result.bytesPerLine()));
    Kelm::turnCounterClockwise(in, out, iQuarters);
    return result;
}

cv::Mat bgrMat(const QImage& image)
{
    return Kelm::matFromQImage(image);
}

// Converting first lets an 8-bit grey mask work too, since its value then fills the blue byte. A
// null mask gives an empty matrix.
cv::Mat seedMaskMat(const QImage& seedMask)
{
    const QImage mask = asArgb32(seedMask);
    cv::Mat out(mask.height(), mask.width(), CV_8UC1);
    for (int y = 0; y < out.rows; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        uchar* o = out.ptr<uchar>(y);
        for (int x = 0; x < out.cols; ++x)
            o[x] = uchar(in[x] & 0xffu);
    }
    return out;
}

} // namespace SelectiveColour
