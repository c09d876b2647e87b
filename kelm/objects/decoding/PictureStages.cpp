/*
 * Brings a decoded picture into its final form as 8-bit blue-green-red pixels. Tone mapping turns
 * high-range pixels into that layout, and the other three stages each take such a picture and
 * change or replace it through the same reference. Tone mapping and profile conversion run their
 * rows in parallel through a shared band helper, orientation walks bands of its own, and the
 * resize is one uninterrupted call with a cancel check on either side. Each stage reports success
 * as a bool, and a cancel is recorded in the job at the point where it is noticed.
 */
#include "kelm/objects/decoding/PictureStages.h"

#include "kelm/objects/decoding/CDecodeJob.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <lcms2.h>

#include <cfloat>
#include <cmath>
#include <mutex>
#include <vector>

namespace Kelm {

namespace {

// Work is handed to OpenCV's threads a band of rows at a time; the cancel state is polled on
// the decoding thread between bands (so a cancel waits for one band at most).
template <typename Body>
bool inBands(int iRows, int iBandRows, CDecodeJob& job, Body body)
{
    for (int r0 = 0; r0 < iRows; r0 += iBandRows) {
        if (job.cancelled())
            return job.failCancelled();
        const int r1 = qMin(iRows, r0 + iBandRows);
        cv::parallel_for_(cv::Range(r0, r1), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y)
                body(y);
        });
    }
    // Catches a cancel that came during the last band, which the check at the top of the loop no
    // longer sees.
    return !job.cancelled() || job.failCancelled();
}

// Aims at about four million pixels a band: 4000 columns give 4194304 / 4000 = 1048 rows. Very
// wide pictures still get 16 rows, so that the threads have something to share, and zero columns
// do not divide by zero.
int bandRows(int iCols) { return qMax(16, (1 << 22) / qMax(1, iCols)); }

// Infinity is cut to FLT_MAX. A not-a-number fails the first comparison, so the order of the two
// tests matters.
float sane(float v) { return v > 0.0f ? (v < FLT_MAX ? v : FLT_MAX) : 0.0f; } // also not-a-number to 0

// One row of linear RGB floats.
void rgbRow(const cv::Mat& hdr, int y, float* pOut)
{
    const int w = hdr.cols;
    switch (hdr.type()) {
    case CV_8UC4: {
        const uchar* s = hdr.ptr(y);
        for (int x = 0; x < w; ++x, s += 4, pOut += 3) {
            // A zero exponent byte marks black in RGBE, whatever the other three bytes hold.
            if (s[3] == 0) {
                pOut[0] = pOut[1] = pOut[2] = 0.0f;
            } else {
                // The shared exponent is biased by 128, and 8 more makes the mantissa bytes
                // fractions of 256. For a mantissa of 128 and an exponent of 129 the factor is
                // 2^-7, which gives 1.0.
                const float f = std::ldexp(1.0f, int(s[3]) - (128 + 8));
                pOut[0] = s[0] * f;
                pOut[1] = s[1] * f;
                pOut[2] = s[2] * f;
            }
        }
        return;
    }
    case CV_32FC1: {
        const float* s = hdr.ptr<float>(y);
        for (int x = 0; x < w; ++x, pOut += 3)
            pOut[0] = pOut[1] = pOut[2] = sane(s[x]);
        return;
    }
    default: {
        // Stepping by the channel count skips the alpha of four-channel pixels.
        const int n = hdr.channels();
        const float* s = hdr.ptr<float>(y);
        for (int x = 0; x < w; ++x, s += n, pOut += 3) {
            pOut[0] = sane(s[0]);
            pOut[1] = sane(s[1]);
            pOut[2] = sane(s[2]);
        }
    }
    }
}

// Rec. 709 primaries, as the operator's reference implementation uses them.
constexpr float kRgbToXyz[3][3] = { { 0.41239083f, 0.35758433f, 0.18048081f },
                                    { 0.21263903f, 0.71516865f, 0.072192319f },
                                    { 0.019330820f, 0.11919473f, 0.95053220f } };
constexpr float kXyzToRgb[3][3] = { { 3.2409699f, -1.5373832f, -0.49861079f },
                                    { -0.96924365f, 1.8759675f, 0.041555081f },
                                    { 0.055630080f, -0.20397696f, 1.0569715f } };
constexpr float kEpsilon = 1e-06f;

// Approximates ln(1 + x) by cheap fractions for small x: 0.5 gives 0.5 * 6.5 / 8 = 0.40625, where
// the logarithm is 0.40547. From 2 upwards the real logarithm is used.
double padeLog(double x)
{
    if (x < 1)
        return x * (6 + x) / (6 + 4 * x);
    if (x < 2)
        return x * (6 + 0.7662 * x) / (5.9897 + 3.7658 * x);
    return std::log(x + 1);
}

} // namespace

// Works in two passes, because the curve for each pixel needs the maximum and the average of the
// whole picture. The float rows are produced again in the second pass instead of being kept.
bool toneMap(const cv::Mat& hdr, cv::Mat& bgr, CDecodeJob& job)
{
    const int w = hdr.cols, h = hdr.rows;
    const int iBand = bandRows(w);
    // The largest and the log-average luminance.
    std::vector<double> sums(size_t(h), 0.0);
    // Each row writes only its own slot, so the threads need no lock, and adding the slots in row
    // order afterwards gives the same sum however the rows were scheduled.
    std::vector<float> maxima(size_t(h), 0.0f);
    if (!inBands(h, iBand, job, [&](int y) {
            std::vector<float> row(size_t(w) * 3);
            rgbRow(hdr, y, row.data());
            double dSum = 0.0;
            float fMax = 0.0f;
            for (int x = 0; x < w; ++x) {
                const float* p = &row[size_t(3 * x)];
                const float fY = kRgbToXyz[1][0] * p[0] + kRgbToXyz[1][1] * p[1] + kRgbToXyz[1][2] * p[2];
                fMax = std::max(fMax, fY);
                // The small offset keeps the logarithm finite for black pixels.
                dSum += std::log(2.3e-5 + fY);
            }
            sums[size_t(y)] = dSum;
            maxima[size_t(y)] = fMax;
        }))
        return false;
    double dSum = 0.0;
    float fMaxLum = 0.0f;
    for (int y = 0; y < h; ++y) {
        dSum += sums[size_t(y)];
        fMaxLum = std::max(fMaxLum, maxima[size_t(y)]);
    }
    // This is the geometric mean. The pixel count is multiplied as double so that it cannot
    // overflow an int.
    const double dAverage = std::exp(dSum / (double(w) * h));
    const double dMax = fMaxLum / dAverage;
    const double dDivider = std::log10(dMax + 1);
    // An exponent of about 0.234, chosen so that half of the maximum luminance raised to it gives
    // 0.85.
    const double dBias = std::log(0.85) / std::log(0.5);
    // Rec. 709 transfer with gamma 2.2.
    const float fStart = float(0.018 / ((2.2 - 2) * 7.5)), fSlope = float(4.5 * ((2.2 - 2) * 7.5));
    const float fGamma = float((0.45 / 2.2) * 2);
    // The linear part ends at 0.012 with a slope of 6.75, where both branches give about 0.081, so
    // the curve has no visible step.
    auto encode = [&](float v) {
        v = v <= fStart ? v * fSlope : 1.099f * std::pow(v, fGamma) - 0.099f;
        // A not-a-number fails both comparisons and becomes 0. An all-black picture depends on
        // this: its maximum is 0, so the luminance ratio below is 0 / 0, and the pixels still come
        // out black.
        v = v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
        return uchar(255.0f * v + 0.5f);
    };
    bgr.create(h, w, CV_8UC3);
    return inBands(h, iBand, job, [&](int y) {
        std::vector<float> row(size_t(w) * 3);
        rgbRow(hdr, y, row.data());
        uchar* d = bgr.ptr(y);
        for (int x = 0; x < w; ++x, d += 3) {
            const float* p = &row[size_t(3 * x)];
            const float fX = kRgbToXyz[0][0] * p[0] + kRgbToXyz[0][1] * p[1] + kRgbToXyz[0][2] * p[2];
            float fY = kRgbToXyz[1][0] * p[0] + kRgbToXyz[1][1] * p[1] + kRgbToXyz[1][2] * p[2];
            const float fZ = kRgbToXyz[2][0] * p[0] + kRgbToXyz[2][1] * p[1] + kRgbToXyz[2][2] * p[2];
            const float fW = fX + fY + fZ;
            float fx = 0.0f, fy = 0.0f;
            if (fW > 0.0f) {
                fx = fX / fW;
                fy = fY / fW;
            } else {
                fY = 0.0f;
            }
            const double dYw = fY / dAverage;
            // At the brightest pixel the power is 1 and this is ln(10), so the quotient below
            // becomes log10(max + 1) / log10(max + 1) = 1. Darker pixels get a smaller divisor,
            // which lifts them.
            const double dInterpol = std::log(2 + std::pow(dYw / dMax, dBias) * 8);
            const float fL = float((padeLog(dYw) / dInterpol) / dDivider);
            float xyz[3] = { kEpsilon, fL, kEpsilon };
            if (fL > kEpsilon && fx > kEpsilon && fy > kEpsilon) {
                // Restores X and Z from the unchanged chromaticity and the new luminance. X / x is
                // the sum X + Y + Z, so with x = y = 1/3 and a luminance of 0.5 both come out as
                // 0.5. The thresholds above keep the divisors away from zero.
                xyz[0] = fx * fL / fy;
                xyz[2] = xyz[0] / fx - xyz[0] - fL;
            }
            const float r = kXyzToRgb[0][0] * xyz[0] + kXyzToRgb[0][1] * xyz[1] + kXyzToRgb[0][2] * xyz[2];
            const float g = kXyzToRgb[1][0] * xyz[0] + kXyzToRgb[1][1] * xyz[1] + kXyzToRgb[1][2] * xyz[2];
            const float b = kXyzToRgb[2][0] * xyz[0] + kXyzToRgb[2][1] * xyz[1] + kXyzToRgb[2][2] * xyz[2];
            d[0] = encode(b);
            d[1] = encode(g);
            d[2] = encode(r);
        }
    });
}

namespace {

void onLcmsError(cmsContext, cmsUInt32Number, const char*)
{
    // A broken profile is reported by the failing call; nothing is printed.
}

} // namespace

bool convertToSrgb(cv::Mat& bgr, const QByteArray& profile, bool bGrey, int iIntent, CDecodeJob& job)
{
    static std::once_flag once;
    // The handler is global to the library, so it is installed once for the process.
    std::call_once(once, [] { cmsSetLogErrorHandler(onLcmsError); });
    if (profile.isEmpty() || bgr.empty())
        return false;
    cmsHPROFILE hSource = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    if (!hSource)
        return false;
    const cmsColorSpaceSignature space = cmsGetColorSpace(hSource);
    // A grey profile is accepted only for a grey picture, since only one byte of each pixel is
    // read through it.
    if (space != cmsSigRgbData && !(space == cmsSigGrayData && bGrey)) {
        cmsCloseProfile(hSource);
        return false;
    }
    if (iIntent < 0 || iIntent > 3)
        iIntent = INTENT_PERCEPTUAL;
    cmsHPROFILE hSrgb = cmsCreate_sRGBProfile();
    const bool bGreyIn = space == cmsSigGrayData;
    // A grey picture's first byte of each pixel is its value.
    const cmsUInt32Number uIn = bGreyIn ? (COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2)) : TYPE_BGR_8;
    // The transform is shared by the threads of a band. Without this flag its one-pixel cache
    // would be written by all of them.
    cmsHTRANSFORM hTransform = cmsCreateTransform(hSource, uIn, hSrgb, TYPE_BGR_8, cmsUInt32Number(iIntent), cmsFLAGS_NOCACHE);
    // The transform does not need the profiles once it exists, and closing them before the check
    // frees them on failure too.
    cmsCloseProfile(hSource);
    cmsCloseProfile(hSrgb);
    if (!hTransform)
        return false;
    // Each row is converted into a buffer of its own and copied back. After a cancel the rows of
    // finished bands stay converted.
    const bool bOk = inBands(bgr.rows, bandRows(bgr.cols), job, [&](int y) {
        std::vector<uchar> row(size_t(bgr.cols) * 3);
        cmsDoTransform(hTransform, bgr.ptr(y), row.data(), cmsUInt32Number(bgr.cols));
        std::memcpy(bgr.ptr(y), row.data(), row.size());
    });
    cmsDeleteTransform(hTransform);
    return bOk;
}

bool fit(cv::Mat& bgr, cv::Size size, CDecodeJob& job)
{
    if (size == bgr.size())
        return true;
    if (job.cancelled())
        return job.failCancelled();
    cv::Mat reduced;
    cv::resize(bgr, reduced, size, 0, 0, cv::INTER_AREA);
    bgr = reduced;
    return !job.cancelled() || job.failCancelled();
}

bool orient(cv::Mat& bgr, int iOrientation, CDecodeJob& job)
{
    if (iOrientation < 2 || iOrientation > 8)
        return true;
    const int w = bgr.cols, h = bgr.rows;
    // Orientations 5 to 8 swap width and height.
    const bool bTurned = iOrientation >= 5;
    cv::Mat out(bTurned ? w : h, bTurned ? h : w, CV_8UC3);
    // Bands of source rows go to bands of rows (flips) or columns (turns) of the result.
    const int iBand = qMax(64, bandRows(w));
    for (int r0 = 0; r0 < h; r0 += iBand) {
        if (job.cancelled())
            return job.failCancelled();
        const int r1 = qMin(h, r0 + iBand);
        const cv::Mat band = bgr.rowRange(r0, r1);
        switch (iOrientation) {
        // The views already have the size and type of the result, so OpenCV writes through them
        // into the output. With another size it would allocate a new matrix and leave the output
        // unfilled.
        case 2: { cv::Mat d = out.rowRange(r0, r1); cv::flip(band, d, 1); break; }
        // The result is mirrored vertically, so the bands fill it from the bottom: with 100 rows,
        // source rows 0 to 63 land in rows 36 to 99.
        case 3: { cv::Mat d = out.rowRange(h - r1, h - r0); cv::flip(band, d, -1); break; }
        case 4: { cv::Mat d = out.rowRange(h - r1, h - r0); cv::flip(band, d, 0); break; }
        case 5: { cv::Mat d = out.colRange(r0, r1); cv::transpose(band, d); break; }
        // A clockwise turn puts the first source row in the last column, so the bands fill the
        // columns from the right.
        case 6: { cv::Mat d = out.colRange(h - r1, h - r0); cv::rotate(band, d, cv::ROTATE_90_CLOCKWISE); break; }
        // A clockwise turn followed by a vertical flip mirrors the picture along its other
        // diagonal.
        case 7: {
            cv::Mat turned;
            cv::rotate(band, turned, cv::ROTATE_90_CLOCKWISE);
            cv::Mat d = out.colRange(h - r1, h - r0);
            cv::flip(turned, d, 0);
            break;
        }
        default: { cv::Mat d = out.colRange(r0, r1); cv::rotate(band, d, cv::ROTATE_90_COUNTERCLOCKWISE); break; }
        }
    }
    // The picture is replaced only after the last band, so a cancel leaves it as it was.
    bgr = out;
    return true;
}

} // namespace Kelm
