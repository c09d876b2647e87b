/*
 * Converts pictures between Qt images and OpenCV matrices in BGR order. Both directions put a
 * matrix header on the Qt pixels with the image's own row stride, so OpenCV reads or writes them
 * directly.
 */
#include "kelm/ImageConvert.h"

#include <opencv2/imgproc.hpp>

namespace Kelm {

cv::Mat matFromQImage(const QImage& image)
{
    if (image.isNull())
        return cv::Mat();
    QImage source = image;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32)
        source = source.convertToFormat(QImage::Format_ARGB32);
    // RGB32 and ARGB32 lie in memory as blue, green, red, alpha on little-endian machines.
    const cv::Mat wrapped(source.height(), source.width(), CV_8UC4,
                          const_cast<uchar*>(source.constBits()), size_t(source.bytesPerLine()));
    cv::Mat bgr;
    // The conversion copies the pixels, so the result does not depend on source, whose memory
    // wrapped only borrows.
    cv::cvtColor(wrapped, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

QImage qimageFromMat(const cv::Mat& mat)
{
    if (mat.empty())
        return QImage();
    cv::Mat eight = mat;
    if (mat.depth() != CV_8U) {
        cv::Mat scaled;
        // 65535 / 257 is 255, so 16-bit values span the full byte range; other depths are taken as
        // 0 to 1, and convertTo saturates what lies outside.
        mat.convertTo(scaled, CV_8U, mat.depth() == CV_16U ? 1.0 / 257.0 : 255.0);
        eight = scaled;
    }
    QImage image(eight.cols, eight.rows, QImage::Format_RGB32);
    // The header already has the size and type cvtColor produces, so the output lands in the image
    // instead of a new buffer.
    cv::Mat target(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    switch (eight.channels()) {
    case 1:
        cv::cvtColor(eight, target, cv::COLOR_GRAY2BGRA);
        break;
    case 3:
        cv::cvtColor(eight, target, cv::COLOR_BGR2BGRA);
        break;
    case 4:
        eight.copyTo(target);
        // Each pixel becomes a row of four bytes, and column 3 is its fourth byte.
        target.reshape(1, target.rows * target.cols).col(3).setTo(255);
        break;
    default:
        return QImage();
    }
    return image;
}

} // namespace Kelm
