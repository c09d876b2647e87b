/*
 * Applies colour adjustments to 8-bit BGR pictures as a list of integer steps, and lets
 * neighbouring stages share one pass. process() gathers the adjacent adjustment stages that use
 * the same entities, has the enabled ones add their steps to an SAdjustOps, and applies the list
 * to blocks of rows in parallel. The add methods turn settings into fixed-point numbers and drop
 * steps that change nothing. Tone and saturation steps exist in scalar and vector form; the two
 * must agree to the bit, because the scalar form finishes the end of a row that the vector form
 * began.
 */
#include "kelm/objects/CAdjustStage.h"

#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kelm {

namespace {

// The fixed-point steps on one channel value; the vector code computes exactly the same.
inline int mulHi(int a, int b) { return (a * b) >> 16; }
inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Gains are in 1/256. The factor 256 that mulHi needs is split into 128 and 2 so that both
// operands fit signed 16-bit lanes: 255 * 128 is 32640. Contrast 1.5 is 384, so v = 200 gives 72 *
// 128 = 9216, times 768 and shifted by 16 is 108, and the result is 236. Brightness scales v *
// (255 - v), which is 0 at both ends, so black and white stay put.
inline int stepOf(const SAdjustOps::SOp& op, int v, int iChannel)
{
    switch (op.kind) {
    case SAdjustOps::BRIGHTNESS: return clamp255(v + mulHi(v * (255 - v) * 2, op.a[0]));
    case SAdjustOps::CONTRAST: return clamp255(128 + mulHi((v - 128) * 128, op.a[0] * 2));
    case SAdjustOps::GAINS: return clamp255(mulHi(v * 128, op.a[iChannel] * 2));
    default: return v;
    }
}
// k = 0 gives the grey, 256 the value unchanged, and more pushes it away from the grey. For v =
// 200, grey = 100 and k = 128 the result is 150.
inline int towards(int v, int grey, int k) { return clamp255(grey + mulHi((v - grey) * 128, k * 2)); }

// Runs f on every 8 channel values of a row, as 16-bit lanes; the rest one by one with g.
template <typename F, typename G>
void streamRow(const uchar* s, uchar* d, int iBytes, F f, G g)
{
    int i = 0;
#if CV_SIMD128
    for (; i + 16 <= iBytes; i += 16) {
        cv::v_uint16x8 lo, hi;
        cv::v_expand(cv::v_load(s + i), lo, hi);
        // f also gets the byte index of its first lane, from which the gains find their channel.
        // Each block is loaded before it is stored, so s and d may be the same row.
        cv::v_store(d + i, cv::v_pack_u(f(cv::v_reinterpret_as_s16(lo), i), f(cv::v_reinterpret_as_s16(hi), i + 8)));
    }
#endif
    for (; i < iBytes; ++i)
        d[i] = uchar(g(s[i], i));
}

void toneRow(const SAdjustOps::SOp& op, const uchar* s, uchar* d, int iBytes)
{
#if CV_SIMD128
    using namespace cv;
    const v_int16x8 zero = v_setzero_s16(), top = v_setall_s16(255), mid = v_setall_s16(128);
#else
    const int zero = 0, top = 0, mid = 0;
#endif
    // A row starts with a blue byte, so i % 3 is the channel.
    auto scalar = [&op](int v, int i) { return stepOf(op, v, i % 3); };
    switch (op.kind) {
    case SAdjustOps::BRIGHTNESS: {
#if CV_SIMD128
        const v_int16x8 a = v_setall_s16(short(op.a[0]));
        streamRow(s, d, iBytes, [&](const v_int16x8& c, int) { return v_min(v_max(c + v_mul_hi((c * (top - c)) << 1, a), zero), top); }, scalar);
#else
        // Without vector code streamRow never calls f, so a plain 0 can stand in its place.
        streamRow(s, d, iBytes, 0, scalar);
#endif
        break;
    }
    case SAdjustOps::CONTRAST: {
#if CV_SIMD128
        const v_int16x8 g = v_setall_s16(short(op.a[0] * 2));
        streamRow(s, d, iBytes, [&](const v_int16x8& c, int) { return v_min(v_max(mid + v_mul_hi((c - mid) << 7, g), zero), top); }, scalar);
#else
        streamRow(s, d, iBytes, 0, scalar);
#endif
        break;
    }
    default: {
#if CV_SIMD128
        // Gains: the channel of a lane repeats every 24 lanes (three blocks of 8).
        v_int16x8 gains[3];
        // Eight is not a multiple of three, so each block starts on another channel: byte 0 on
        // channel 0, byte 8 on channel 2, byte 16 on channel 1. Byte 24 starts on channel 0 again,
        // which is why (i / 8) % 3 picks the right set.
        for (int phase = 0; phase < 3; ++phase) {
            short lanes[8];
            for (int j = 0; j < 8; ++j)
                lanes[j] = short(op.a[(8 * phase + j) % 3] * 2);
            gains[phase] = v_load(lanes);
        }
        streamRow(s, d, iBytes, [&](const v_int16x8& c, int i) { return v_min(v_max(v_mul_hi(c << 7, gains[(i / 8) % 3]), zero), top); }, scalar);
#else
        streamRow(s, d, iBytes, 0, scalar);
#endif
        break;
    }
    }
    (void)zero; (void)top; (void)mid;
}

// Saturation over a row: each channel moves from the pixel's grey (given three times per
// pixel, as OpenCV's grey conversion makes it) by k/256.
void saturateRow(int k, const uchar* s, const uchar* grey3, uchar* d, int iBytes)
{
    int i = 0;
#if CV_SIMD128
    using namespace cv;
    const v_int16x8 vk = v_setall_s16(short(k * 2)), zero = v_setzero_s16(), top = v_setall_s16(255);
    for (; i + 16 <= iBytes; i += 16) {
        v_uint16x8 c0, c1, g0, g1;
        v_expand(v_load(s + i), c0, c1);
        v_expand(v_load(grey3 + i), g0, g1);
        const v_int16x8 gs0 = v_reinterpret_as_s16(g0), gs1 = v_reinterpret_as_s16(g1);
        // The difference lies within -255 to 255, so shifted by 7 it still fits a signed 16-bit
        // lane.
        const v_int16x8 a = v_min(v_max(gs0 + v_mul_hi((v_reinterpret_as_s16(c0) - gs0) << 7, vk), zero), top);
        const v_int16x8 b = v_min(v_max(gs1 + v_mul_hi((v_reinterpret_as_s16(c1) - gs1) << 7, vk), zero), top);
        v_store(d + i, v_pack_u(a, b));
    }
#endif
    for (; i < iBytes; ++i)
        d[i] = uchar(towards(s[i], grey3[i], k));
}

void curveRow(const SAdjustOps::Curve& c, const uchar* s, uchar* d, int iPixels)
{
    for (int x = 0; x < iPixels; ++x, s += 3, d += 3) {
        d[0] = c[0][s[0]];
        d[1] = c[1][s[1]];
        d[2] = c[2][s[2]];
    }
}

// The steps over a block of rows (views of the same rows of the input and the output), one
// step after the other while the rows stay in the cache.
void applyBlock(const std::vector<SAdjustOps::SOp>& ops, const cv::Mat& src, cv::Mat& dst)
{
    cv::Mat grey, grey3;
    bool bFirst = true;
    for (const SAdjustOps::SOp& op : ops) {
        // The first step reads the input and writes the output; later steps work in place on the
        // output. With an empty list the output would stay unwritten, which apply() rules out
        // beforehand.
        const cv::Mat& in = bFirst ? src : dst;
        bFirst = false;
        if (op.kind == SAdjustOps::SATURATION) {
            // The grey is taken from the result of the steps so far, for the whole block, before
            // any of its rows is overwritten.
            cv::cvtColor(in, grey, cv::COLOR_BGR2GRAY);
            cv::cvtColor(grey, grey3, cv::COLOR_GRAY2BGR);
        }
        for (int y = 0; y < src.rows; ++y) {
            const uchar* s = in.ptr<uchar>(y);
            uchar* d = dst.ptr<uchar>(y);
            switch (op.kind) {
            case SAdjustOps::CURVE: curveRow(op.curve, s, d, src.cols); break;
            case SAdjustOps::SATURATION: saturateRow(op.a[0], s, grey3.ptr<uchar>(y), d, src.cols * 3); break;
            default: toneRow(op, s, d, src.cols * 3); break;
            }
        }
    }
}

// Fixed point in 1/256, rounded to nearest: 1.0 becomes 256 and 1.5 becomes 384.
int fixed(double d) { return int(std::lround(d * 256.0)); }

} // namespace

void SAdjustOps::addBrightness(double dLift)
{
    // A lift of 1 becomes 129, since lround rounds halves away from zero; at v = 128 that adds 63.
    // Lifts that round to 0 add no step.
    const int a = int(std::lround(qBound(-1.0, dLift, 1.0) * 128.5));
    if (a != 0)
        ops.push_back({ BRIGHTNESS, { a, 0, 0 }, {} });
}

void SAdjustOps::addContrast(double dGain)
{
    // The gain is held to 0 to 4 (1024 / 256), so its double fits a 16-bit lane. Exactly 256 is a
    // gain of 1 and adds no step.
    const int g = qBound(0, fixed(dGain), 1024);
    if (g != 256)
        ops.push_back({ CONTRAST, { g, 0, 0 }, {} });
}

void SAdjustOps::addSaturation(double dFactor)
{
    const int k = qBound(0, fixed(dFactor), 1024);
    if (k != 256)
        ops.push_back({ SATURATION, { k, 0, 0 }, {} });
}

void SAdjustOps::addGains(double dBlue, double dGreen, double dRed)
{
    // In the byte order of a BGR pixel, because the steps index these by channel.
    const int g[3] = { qBound(0, fixed(dBlue), 1024), qBound(0, fixed(dGreen), 1024), qBound(0, fixed(dRed), 1024) };
    if (g[0] != 256 || g[1] != 256 || g[2] != 256)
        ops.push_back({ GAINS, { g[0], g[1], g[2] }, {} });
}

void SAdjustOps::addCurve(const Curve& curve)
{
    // The first entry that differs from its index decides that the curve is needed; an identity
    // curve runs through the loops and adds nothing.
    for (size_t k = 0; k < 3; ++k)
        for (size_t i = 0; i < 256; ++i)
            if (curve[k][i] != i) {
                // Curves that follow each other become one table: one look-up per pixel.
                if (!ops.empty() && ops.back().kind == CURVE) {
                    Curve& last = ops.back().curve;
                    for (size_t c = 0; c < 3; ++c)
                        for (size_t v = 0; v < 256; ++v)
                            last[c][v] = curve[c][last[c][v]];
                } else {
                    ops.push_back({ CURVE, { 0, 0, 0 }, curve });
                }
                return;
            }
}

cv::Mat SAdjustOps::apply(const cv::Mat& bgr) const
{
    // Without steps the result is the input itself and shares its pixels. Otherwise bgr must have
    // three 8-bit channels, since the rows are read as such.
    if (isIdentity() || bgr.empty())
        return bgr;
    cv::Mat out(bgr.size(), CV_8UC3);
    // Blocks of rows small enough to stay in the cache between the steps.
    const int iBlock = std::max(1, 24576 / std::max(1, bgr.cols * 3));
    // Rounded up so that the last, shorter block counts. A picture 1000 wide has 3000 bytes a row
    // and so 8 rows a block; 100 rows make 13 blocks, the last with 4 rows. Rows wider than 24576
    // bytes go one to a block.
    const int iBlocks = (bgr.rows + iBlock - 1) / iBlock;
    cv::parallel_for_(cv::Range(0, iBlocks), [&](const cv::Range& blocks) {
        for (int b = blocks.start; b < blocks.end; ++b) {
            const cv::Range rows(b * iBlock, std::min(bgr.rows, (b + 1) * iBlock));
            // A view of the rows in out, so applyBlock writes straight into the result. The blocks
            // share no rows and can run on different threads.
            cv::Mat target = out.rowRange(rows);
            applyBlock(ops, bgr.rowRange(rows), target);
        }
    }, std::max(1.0, double(bgr.total()) / 65536.0));
    return out;
}

CAdjustStage::CAdjustStage(const QString& sName)
    : CImageStage(sName)
{
}

// Runs the whole group, not just this stage, whichever member is called. The result is kept at the
// group's first stage, where each member looks for it.
int CAdjustStage::process(QString& sMsg)
{
    sMsg.clear();
    // The group: the neighbours in file order that are adjustment stages on the same entities.
    std::vector<CAdjustStage*> group;
    CObjectManager* pManager = getObjectManager();
    const QStringList names = pManager ? pManager->getObjectNames() : QStringList();
    const int iSelf = names.indexOf(getName());
    // A stage without a manager, or not listed by it, works alone.
    if (iSelf < 0) {
        group.push_back(this);
    } else {
        // Gives null past either end of the list, for an object of another kind and for a stage on
        // other entities; each of these ends the group.
        auto member = [&](int i) -> CAdjustStage* {
            if (i < 0 || i >= names.size())
                return nullptr;
            auto* pStage = dynamic_cast<CAdjustStage*>(pManager->findObject(names[i]));
            return pStage && pStage->getInputEntity() == getInputEntity() && pStage->getOutputEntity() == getOutputEntity()
                ? pStage : nullptr;
        };
        int iFirst = iSelf;
        while (member(iFirst - 1))
            --iFirst;
        for (int i = iFirst; member(i); ++i)
            group.push_back(member(i));
    }
    CAdjustStage* pHead = group.front();

    const cv::Mat input = readInput();
    if (input.empty()) {
        writeOutput(input);
        return 0;
    }
    SAdjustOps ops;
    quint64 uKey = 0;
    for (const CAdjustStage* pStage : group) {
        // The enabled flag goes into the key for disabled stages too, so switching one changes the
        // key, while the settings of a disabled stage do not affect it.
        uKey = mixSettings(uKey, pStage->isEnabled());
        if (pStage->isEnabled()) {
            // Steps are added in file order, which matters because each is clamped and rounded
            // before the next.
            pStage->addTo(ops);
            uKey = pStage->settingsKey(uKey);
        }
    }
    if (pHead->reuseResult(input, uKey))
        return 0;
    const cv::Mat output = ops.apply(input);
    writeOutput(output);
    pHead->keepResult(input, uKey, output);
    return 0;
}

} // namespace Kelm
