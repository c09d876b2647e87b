#include "kelm/objects/CAlgorithmMerge.h"

#include "kelm/CImageEntity.h"
#include "kelm/objects/LookTools.h"
#include "kelm/objects/Radiance.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Kelm {

namespace {

// Shifts every exposure onto the reference by whole pixels; the uncovered edge repeats the border.
void align(std::vector<cv::Mat>& exposures, size_t iRef)
{
    const cv::Ptr<cv::AlignMTB> mtb = cv::createAlignMTB();
    cv::Mat refGrey;
    cv::cvtColor(exposures[iRef], refGrey, cv::COLOR_BGR2GRAY);
    // The shifts are searched one exposure per core.
    std::vector<cv::Point> shifts(exposures.size());
    cv::parallel_for_(cv::Range(0, int(exposures.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            if (size_t(i) == iRef)
                continue;
            cv::Mat grey;
            cv::cvtColor(exposures[size_t(i)], grey, cv::COLOR_BGR2GRAY);
            shifts[size_t(i)] = mtb->calculateShift(refGrey, grey);
        }
    });
    for (size_t i = 0; i < exposures.size(); ++i) {
        if (shifts[i] == cv::Point(0, 0))
            continue;
        const cv::Matx23d move(1, 0, shifts[i].x, 0, 1, shifts[i].y);
        cv::Mat moved;
        cv::warpAffine(exposures[i], moved, move, exposures[i].size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
        exposures[i] = moved;
    }
}

// Per channel, the level of b that has the same rank as each level of a (histogram matching):
// what a's content would look like at b's exposure.
std::array<std::array<uchar, 256>, 3> intensityMapping(const cv::Mat& a, const cv::Mat& b)
{
    std::array<std::array<double, 256>, 3> cdfA {}, cdfB {};
    for (int y = 0; y < a.rows; y += 2) {
        const uchar* pa = a.ptr<uchar>(y);
        const uchar* pb = b.ptr<uchar>(y);
        for (int x = 0; x < a.cols * 3; ++x) {
            cdfA[size_t(x % 3)][pa[x]] += 1.0;
            cdfB[size_t(x % 3)][pb[x]] += 1.0;
        }
    }
    std::array<std::array<uchar, 256>, 3> map {};
    for (size_t c = 0; c < 3; ++c) {
        std::partial_sum(cdfA[c].begin(), cdfA[c].end(), cdfA[c].begin());
        std::partial_sum(cdfB[c].begin(), cdfB[c].end(), cdfB[c].begin());
        size_t u = 0;
        for (size_t v = 0; v < 256; ++v) {
            while (u < 255 && cdfB[c][u] < cdfA[c][v])
                ++u;
            map[c][v] = uchar(u);
        }
    }
    return map;
}

// Replaces in each exposure what differs from the reference (mapped to that exposure's
// brightness) by the mapped reference, with a soft edge. Exposures are ordered darkest first.
void removeGhosts(std::vector<cv::Mat>& exposures, size_t iRef)
{
    const cv::Mat& ref = exposures[iRef];
    const double u = Looks::unitOf(ref.size());
    const int iThreshold = 28;
    for (size_t i = 0; i < exposures.size(); ++i) {
        if (i == iRef)
            continue;
        const auto map = intensityMapping(ref, exposures[i]);
        cv::Mat predicted(ref.size(), CV_8UC3), ghost(ref.size(), CV_8UC1);
        const cv::Mat& exposure = exposures[i];
        // A reference value clipped white says nothing of a darker exposure there, one clipped
        // black nothing of a brighter one: those channels are not compared.
        const bool bBrighter = i > iRef;
        cv::parallel_for_(cv::Range(0, ref.rows), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                const uchar* r = ref.ptr<uchar>(y);
                const uchar* e = exposure.ptr<uchar>(y);
                uchar* p = predicted.ptr<uchar>(y);
                uchar* g = ghost.ptr<uchar>(y);
                for (int x = 0; x < ref.cols; ++x, r += 3, e += 3, p += 3) {
                    int iDiff = 0;
                    for (size_t c = 0; c < 3; ++c) {
                        p[c] = map[c][r[c]];
                        const bool bUnknown = bBrighter ? r[c] < 6 : r[c] > 249;
                        if (!bUnknown)
                            iDiff = std::max(iDiff, std::abs(int(e[c]) - int(p[c])));
                    }
                    g[x] = uchar(iDiff > iThreshold ? 255 : 0);
                }
            }
        });
        // Single pixels of noise go, the ghost's area grows a little and gets a soft edge.
        const int iOpen = std::max(1, int(std::lround(1.5 * u)));
        const cv::Mat small = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * iOpen + 1, 2 * iOpen + 1));
        cv::morphologyEx(ghost, ghost, cv::MORPH_OPEN, small);
        if (cv::countNonZero(ghost) == 0)
            continue;
        const int iGrow = std::max(1, int(std::lround(6.0 * u)));
        cv::dilate(ghost, ghost, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * iGrow + 1, 2 * iGrow + 1)));
        const cv::Mat soft = Looks::wideBlur(ghost, 3.0 * u);
        exposures[i] = Looks::blendLayer(exposure, predicted, soft);
    }
}

// Mertens's weights of one exposure at full size: local contrast, saturation and
// well-exposedness multiplied (each to the power 1), as OpenCV's exposure fusion forms them.
cv::Mat fusionWeights(const cv::Mat& exposure)
{
    static const std::array<float, 256> wellExposed = [] {
        std::array<float, 256> t {};
        for (int v = 0; v < 256; ++v) {
            const double d = v / 255.0 - 0.5;
            t[size_t(v)] = float(std::exp(-d * d / 0.08));
        }
        return t;
    }();
    cv::Mat grey, laplacian;
    cv::cvtColor(exposure, grey, cv::COLOR_BGR2GRAY);
    cv::Laplacian(grey, laplacian, CV_16S, 1);
    cv::Mat weight(exposure.size(), CV_32FC1);
    cv::parallel_for_(cv::Range(0, exposure.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* p = exposure.ptr<uchar>(y);
            const short* l = laplacian.ptr<short>(y);
            float* w = weight.ptr<float>(y);
            for (int x = 0; x < exposure.cols; ++x, p += 3) {
                const float b = p[0] / 255.0f, g = p[1] / 255.0f, r = p[2] / 255.0f;
                const float mean = (b + g + r) / 3.0f;
                const float saturation = std::sqrt(((b - mean) * (b - mean) + (g - mean) * (g - mean) + (r - mean) * (r - mean)) / 3.0f);
                const float contrast = std::abs(l[x]) / 255.0f;
                w[x] = contrast * saturation * wellExposed[p[0]] * wellExposed[p[1]] * wellExposed[p[2]] + 1e-12f;
            }
        }
    });
    return weight;
}

// Exposure fusion. OpenCV's Mertens fusion blends Laplacian pyramids of the exposures with
// Gaussian pyramids of their weights; its finest levels cost most. Here the iOwnLevels finest
// levels are formed directly (their weights enlarged from the level below, where they are
// formed from the exposures at that size), and the rest is OpenCV's fusion of the reduced
// exposures. The result is CV_32FC3 (0..1), or CV_8UC3 at the top (bTop).
cv::Mat fusedLevels(const std::vector<cv::Mat>& exposures, int iOwnLevels, bool bTop, std::vector<cv::Mat>* pWeights)
{
    const cv::Size size = exposures.front().size();
    const size_t n = exposures.size();
    if (iOwnLevels <= 0 || std::min(size.width, size.height) < 64) {
        cv::Mat fused;
        cv::createMergeMertens()->process(exposures, fused);
        if (pWeights) {
            pWeights->resize(n);
            for (size_t i = 0; i < n; ++i)
                (*pWeights)[i] = fusionWeights(exposures[i]);
        }
        if (bTop)
            fused.convertTo(fused, CV_8UC3, 255.0);
        return fused;
    }
    std::vector<cv::Mat> halves(n), ups(n), halfWeights, weights(n);
    // One exposure after the other: each step runs on all cores itself.
    for (size_t i = 0; i < n; ++i) {
        cv::pyrDown(exposures[i], halves[i]);
        cv::pyrUp(halves[i], ups[i], size);
    }
    cv::Mat base;
    cv::pyrUp(fusedLevels(halves, iOwnLevels - 1, false, &halfWeights), base, size);
    for (size_t i = 0; i < n; ++i)
        cv::pyrUp(halfWeights[i], weights[i], size);
    if (pWeights)
        *pWeights = weights;
    // This level's detail (the exposure less its blur) of each exposure, by its share of the weight.
    cv::Mat out(size, bTop ? CV_8UC3 : CV_32FC3);
    cv::parallel_for_(cv::Range(0, size.height), [&](const cv::Range& rows) {
        const int iBytes = size.width * 3;
        std::vector<float> share(static_cast<size_t>(size.width));
        std::vector<float> share3(static_cast<size_t>(iBytes));
        std::vector<float> acc(static_cast<size_t>(iBytes));
        for (int y = rows.start; y < rows.end; ++y) {
            // Each exposure's share of the weight, per pixel and then per channel value.
            std::fill(share.begin(), share.end(), 1e-12f);
            for (size_t i = 0; i < n; ++i) {
                const float* w = weights[i].ptr<float>(y);
                for (int x = 0; x < size.width; ++x)
                    share[size_t(x)] += std::max(0.0f, w[x]);
            }
            for (int x = 0; x < size.width; ++x)
                share[size_t(x)] = 1.0f / share[size_t(x)];
            const float* b = base.ptr<float>(y);
            for (int j = 0; j < iBytes; ++j)
                acc[size_t(j)] = 255.0f * b[j];
            for (size_t i = 0; i < n; ++i) {
                const float* w = weights[i].ptr<float>(y);
                for (int x = 0; x < size.width; ++x)
                    share3[size_t(3 * x)] = share3[size_t(3 * x + 1)] = share3[size_t(3 * x + 2)] = std::max(0.0f, w[x]) * share[size_t(x)];
                const uchar* e = exposures[i].ptr<uchar>(y);
                const uchar* u = ups[i].ptr<uchar>(y);
                for (int j = 0; j < iBytes; ++j)
                    acc[size_t(j)] += share3[size_t(j)] * (float(e[j]) - float(u[j]));
            }
            if (bTop) {
                uchar* o = out.ptr<uchar>(y);
                for (int j = 0; j < iBytes; ++j)
                    o[j] = cv::saturate_cast<uchar>(acc[size_t(j)]);
            } else {
                float* o = out.ptr<float>(y);
                for (int j = 0; j < iBytes; ++j)
                    o[j] = acc[size_t(j)] / 255.0f;
            }
        }
    });
    return out;
}

cv::Mat fuse(const std::vector<cv::Mat>& exposures)
{
    return fusedLevels(exposures, 2, true, nullptr);
}

} // namespace

CAlgorithmMerge::CAlgorithmMerge(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmMerge::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    bool bValue = false;
    if ((sKey == QLatin1String("alignment") || sKey == QLatin1String("antighost") || sKey == QLatin1String("savehdr"))
        && parseBoolProperty(sValue, bValue)) {
        if (sKey == QLatin1String("alignment"))
            setAlignment(bValue);
        else if (sKey == QLatin1String("antighost"))
            setAntiGhost(bValue);
        else
            setIsSaveHDR(bValue);
        return true;
    }
    return CImageStage::setProperty(sKey, sValue, sError);
}

double CAlgorithmMerge::relativeExposure(const cv::Mat& a, const cv::Mat& b)
{
    const std::array<float, 256>& lin = Radiance::linearOfLevel();
    std::vector<float> ratios;
    ratios.reserve(a.total() / 16 + 1);
    for (int y = 0; y < a.rows; y += 4) {
        const uchar* pa = a.ptr<uchar>(y);
        const uchar* pb = b.ptr<uchar>(y);
        for (int x = 0; x < a.cols; x += 4) {
            const uchar* s = pa + 3 * x;
            const uchar* t = pb + 3 * x;
            const int iA = Looks::lumaOf(s), iB = Looks::lumaOf(t);
            if (iA < 8 || iA > 240 || iB < 8 || iB > 240)
                continue;
            const float la = Radiance::luminance(lin[s[0]], lin[s[1]], lin[s[2]]);
            const float lb = Radiance::luminance(lin[t[0]], lin[t[1]], lin[t[2]]);
            ratios.push_back(lb / la);
        }
    }
    if (ratios.size() < 50)
        return 0.0;
    std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

cv::Mat CAlgorithmMerge::merge(const std::vector<cv::Mat>& input, const SOptions& options)
{
    if (input.empty())
        return cv::Mat();
    if (input.size() == 1)
        return options.bHDR ? Radiance::toLinear(input.front()) : input.front();
    // Darkest first; the middle one is the reference.
    std::vector<cv::Mat> exposures = input;
    std::vector<double> means;
    for (const cv::Mat& e : exposures)
        means.push_back(cv::mean(Looks::lumaPicture(Looks::reduced(e, 400)))[0]);
    std::vector<size_t> order(exposures.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) { return means[i] < means[j]; });
    std::vector<cv::Mat> sorted;
    for (size_t i : order)
        sorted.push_back(exposures[i]);
    exposures = sorted;
    const size_t iRef = exposures.size() / 2;
    if (options.bAlign)
        align(exposures, iRef);
    if (options.bAntiGhost)
        removeGhosts(exposures, iRef);

    if (!options.bHDR)
        return fuse(exposures);
    // Times relative to the reference, each measured against its neighbour nearer the
    // reference; where they share too few well-exposed pixels, two stops apart (the usual step
    // of a bracket).
    std::vector<float> times(exposures.size(), 1.0f);
    for (size_t i = iRef; i-- > 0;) {
        const double r = relativeExposure(exposures[i + 1], exposures[i]);
        times[i] = times[i + 1] * float(r > 0.0 && r < 1.0 ? r : 0.25);
    }
    for (size_t i = iRef + 1; i < exposures.size(); ++i) {
        const double r = relativeExposure(exposures[i - 1], exposures[i]);
        times[i] = times[i - 1] * float(r > 1.0 ? r : 4.0);
    }
    cv::Mat response(256, 1, CV_32FC3);
    const std::array<float, 256>& lin = Radiance::linearOfLevel();
    for (int v = 0; v < 256; ++v)
        response.at<cv::Vec3f>(v) = cv::Vec3f::all(std::max(lin[size_t(v)], 1e-4f));
    // Debevec's merge is a weighted mean per pixel: bands of rows merged apart give the same
    // picture, on all cores.
    cv::Mat radiance(exposures.front().size(), CV_32FC3);
    const int iBand = std::max(16, radiance.rows / std::max(1, cv::getNumThreads()) + 1);
    cv::parallel_for_(cv::Range(0, (radiance.rows + iBand - 1) / iBand), [&](const cv::Range& bands) {
        const cv::Ptr<cv::MergeDebevec> debevec = cv::createMergeDebevec();
        for (int b = bands.start; b < bands.end; ++b) {
            const cv::Range rows(b * iBand, std::min(radiance.rows, (b + 1) * iBand));
            std::vector<cv::Mat> band;
            for (const cv::Mat& e : exposures)
                band.push_back(e.rowRange(rows));
            cv::Mat merged;
            debevec->process(band, merged, times, response);
            merged.copyTo(radiance.rowRange(rows));
        }
    });
    cv::patchNaNs(radiance, 0.0);
    // Light that is clipped in every exposure (or black in every one) has no weight in the
    // merge: it takes the value of the darkest (resp. brightest) exposure.
    const cv::Mat& darkest = exposures.front();
    const cv::Mat& brightest = exposures.back();
    cv::parallel_for_(cv::Range(0, radiance.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            float* r = radiance.ptr<float>(y);
            const uchar* d = darkest.ptr<uchar>(y);
            const uchar* b = brightest.ptr<uchar>(y);
            for (int i = 0; i < radiance.cols * 3; ++i) {
                if (d[i] >= 250)
                    r[i] = std::max(r[i], lin[d[i]] / times.front());
                else if (b[i] <= 4)
                    r[i] = lin[b[i]] / times.back();
            }
        }
    });
    return radiance;
}

int CAlgorithmMerge::process(QString& sMsg)
{
    sMsg.clear();
    CImageEntity* pInput = getInputEntity();
    std::vector<cv::Mat> exposures;
    for (int i = 0; pInput && i < pInput->getImageCount(); ++i) {
        const cv::Mat e = asBgr8(pInput->getImage(i));
        if (e.empty())
            continue;
        if (!exposures.empty() && e.size() != exposures.front().size()) {
            sMsg = QStringLiteral("Cannot merge exposures of different sizes (%1 x %2 and %3 x %4)")
                       .arg(exposures.front().cols).arg(exposures.front().rows).arg(e.cols).arg(e.rows);
            return -1;
        }
        exposures.push_back(e);
    }
    if (exposures.empty()) {
        writeOutput(cv::Mat());
        return 0;
    }
    const quint64 uKey = mixSettings(mixSettings(mixSettings(0, m_options.bAlign), m_options.bAntiGhost), m_options.bHDR);
    // The kept inputs hold their pixels, so the same addresses mean the same pictures.
    bool bSame = uKey == m_uKeptKey && !m_keptOutput.empty() && m_keptInputs.size() == exposures.size();
    for (size_t i = 0; bSame && i < exposures.size(); ++i)
        bSame = exposures[i].u && exposures[i].data == m_keptInputs[i].data && exposures[i].size() == m_keptInputs[i].size();
    const cv::Mat output = bSame ? m_keptOutput : merge(exposures, m_options);
    writeOutput(output);
    m_keptInputs = exposures;
    m_keptOutput = output;
    m_uKeptKey = uKey;
    return 0;
}

} // namespace Kelm
