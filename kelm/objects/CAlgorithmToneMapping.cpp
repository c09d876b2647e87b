#include "kelm/objects/CAlgorithmToneMapping.h"

#include "kelm/CImageEntity.h"
#include "kelm/objects/LookTools.h"
#include "kelm/objects/Radiance.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kelm {

namespace {

constexpr int kOperatorSide = 192;
constexpr float kEpsilon = 1e-5f;

// Luminance of linear BGR, per pixel.
cv::Mat luminanceOf(const cv::Mat& linear)
{
    cv::Mat lum(linear.size(), CV_32FC1);
    for (int y = 0; y < linear.rows; ++y) {
        const float* p = linear.ptr<float>(y);
        float* d = lum.ptr<float>(y);
        for (int x = 0; x < linear.cols; ++x, p += 3)
            d[x] = std::max(kEpsilon, Radiance::luminance(p[0], p[1], p[2]));
    }
    return lum;
}

// The luminance below which the given share of the pixels lies.
float luminanceAt(const cv::Mat& lum, double dShare)
{
    std::vector<float> values(lum.begin<float>(), lum.end<float>());
    const size_t n = std::min(values.size() - 1, size_t(dShare * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(n), values.end());
    return values[n];
}

// The operator's gain (output over input luminance) on the reduced linear picture; the plain
// gain where the operator cannot map it.
cv::Mat operatorGain(const cv::Mat& linear, const cv::Mat& lum, const CAlgorithmToneMapping::SSettings& s, float fPlain)
{
    cv::Ptr<cv::Tonemap> op;
    switch (s.iType) {
    case CAlgorithmToneMapping::TYPE_LTE: op = cv::createTonemapMantiuk(1.0f, 0.75f, 1.0f); break;
    case CAlgorithmToneMapping::TYPE_FTC: op = cv::createTonemapDrago(1.0f, 1.0f, 0.85f); break;
    default: op = cv::createTonemapReinhard(1.0f, 0.0f, s.iLTBLocalLighting / 100.0f, 0.0f); break;
    }
    // OpenCV's operators print a warning about their own matrix expressions on the terminal,
    // which must stay quiet: from the first tone mapping on, OpenCV logs errors only.
    static const bool bQuiet = (cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR), true);
    Q_UNUSED(bQuiet);
    // The operators stretch their input and output between its darkest and brightest value;
    // a column of the faintest light keeps the darkest value at (nearly) black, so that the
    // stretch does not push the picture's own darkest parts down to black.
    cv::Mat padded, mapped;
    cv::copyMakeBorder(linear, padded, 0, 0, 0, 1, cv::BORDER_CONSTANT, cv::Scalar::all(1e-4));
    try {
        op->process(padded, mapped);
        mapped = mapped.colRange(0, linear.cols);
    } catch (const cv::Exception&) {
        // Mantiuk's operator refuses a picture without contrast: the plain mapping stands.
        return cv::Mat(lum.size(), CV_32FC1, cv::Scalar(fPlain));
    }
    cv::patchNaNs(mapped, 0.0);
    const cv::Mat out = luminanceOf(mapped);
    cv::Mat gain;
    cv::divide(out, lum, gain);
    if (s.iType == CAlgorithmToneMapping::TYPE_LTE && s.iLTEFillLight > 0) {
        // Fill light: the result's darks raised along a power below 1.
        const float fPower = 1.0f - 0.45f * s.iLTEFillLight / 100.0f;
        for (int y = 0; y < gain.rows; ++y) {
            float* g = gain.ptr<float>(y);
            const float* o = out.ptr<float>(y);
            for (int x = 0; x < gain.cols; ++x) {
                const float v = std::min(1.0f, o[x]);
                g[x] *= std::pow(std::max(kEpsilon, v), fPower) / std::max(kEpsilon, v);
            }
        }
    }
    return gain;
}

} // namespace

int CAlgorithmToneMapping::SSettings::strength() const
{
    switch (iType) {
    case TYPE_LTE: return iLTEStrength;
    case TYPE_FTC: return iFTCStrength;
    default: return iLTBStrength;
    }
}

CAlgorithmToneMapping::SSettings CAlgorithmToneMapping::SSettings::ofToneValues(const int* pValues)
{
    SSettings s;
    s.iType = pValues[0];
    s.iLTBStrength = qBound(0, pValues[1], 100);
    s.iLTBLocalLighting = qBound(0, pValues[2], 100);
    s.iLTEStrength = qBound(0, pValues[3], 100);
    s.iLTEFillLight = qBound(0, pValues[4], 100);
    s.iFTCStrength = qBound(0, pValues[5], 100);
    return s;
}

CAlgorithmToneMapping::CAlgorithmToneMapping(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmToneMapping::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "type", [this](int v) { setTMOType(v); } },
                              { "ltbstrength", [this](int v) { setLTBStrengthValue(v); } },
                              { "ltblocallighting", [this](int v) { setLTBLocalLightingValue(v); } },
                              { "ltestrength", [this](int v) { setLTEStrengthValue(v); } },
                              { "ltefilllight", [this](int v) { setLTEFillLightValue(v); } },
                              { "ftcstrength", [this](int v) { setFTCStrengthValue(v); } },
                          })
        || CImageStage::setProperty(sKey, sValue, sError);
}

cv::Mat CAlgorithmToneMapping::apply(const cv::Mat& picture, const SSettings& settings)
{
    if (picture.empty())
        return picture;
    const bool bRadiance = picture.depth() == CV_32F;
    const double dStrength = settings.strength() / 100.0;
    if (!bRadiance && dStrength <= 0.0)
        return picture;

    // The reduced linear copy and its luminance.
    cv::Mat small = Looks::reduced(picture, kOperatorSide);
    // Black is lifted to a trace of light: the operators take logarithms.
    cv::Mat linear;
    cv::max(bRadiance ? small : Radiance::toLinear(small), cv::Scalar::all(1e-4), linear);
    const cv::Mat lum = luminanceOf(linear);
    // The plain mapping's gain: 1 for an 8-bit picture, a scale to white for radiance.
    const float fPlain = bRadiance ? 1.0f / std::max(kEpsilon, luminanceAt(lum, 0.995)) : 1.0f;
    cv::Mat gain = dStrength > 0.0 ? operatorGain(linear, lum, settings, fPlain) : cv::Mat(lum.size(), CV_32FC1, cv::Scalar(fPlain));
    if (dStrength > 0.0) {
        // Mixed in the log domain: stops of the plain mapping towards stops of the operator.
        cv::Mat logGain;
        cv::log(cv::max(gain, kEpsilon), logGain);
        logGain = logGain * dStrength + std::log(fPlain) * (1.0 - dStrength);
        // An 8-bit picture keeps its overall brightness (its mean log luminance): the operator
        // moves light between its parts, it does not expose it anew.
        if (!bRadiance)
            logGain -= cv::mean(logGain)[0];
        cv::GaussianBlur(logGain, logGain, cv::Size(0, 0), 0.8);
        cv::exp(logGain, gain);
    }
    // The light is scaled by the gain, that is its square root by the root of the gain, which
    // is enlarged to the picture's size row by row as cv::resize's bilinear mapping does.
    cv::Mat rootGain;
    cv::sqrt(gain, rootGain);
    const int iSmallW = rootGain.cols, iSmallH = rootGain.rows;
    std::vector<int> x0(size_t(picture.cols));
    std::vector<float> wx(size_t(picture.cols));
    for (int x = 0; x < picture.cols; ++x) {
        const float f = std::max(0.0f, (x + 0.5f) * iSmallW / picture.cols - 0.5f);
        x0[size_t(x)] = std::min(int(f), iSmallW - 1);
        wx[size_t(x)] = x0[size_t(x)] + 1 < iSmallW ? f - x0[size_t(x)] : 0.0f;
    }
    const std::array<float, 256>& root = Radiance::rootLinearOfLevel();
    const uchar* pTable = Radiance::rootLevelTable();
    cv::Mat out(picture.size(), CV_8UC3);
    cv::parallel_for_(cv::Range(0, picture.rows), [&](const cv::Range& rows) {
        std::vector<float> line(size_t(iSmallW) + 1);
        for (int y = rows.start; y < rows.end; ++y) {
            const float fy = std::max(0.0f, (y + 0.5f) * iSmallH / picture.rows - 0.5f);
            const int y0 = std::min(int(fy), iSmallH - 1), y1 = std::min(y0 + 1, iSmallH - 1);
            const float wy = fy - y0;
            const float* r0 = rootGain.ptr<float>(y0);
            const float* r1 = rootGain.ptr<float>(y1);
            for (int i = 0; i < iSmallW; ++i)
                line[size_t(i)] = r0[i] + (r1[i] - r0[i]) * wy;
            line[size_t(iSmallW)] = line[size_t(iSmallW - 1)];
            uchar* d = out.ptr<uchar>(y);
            for (int x = 0; x < picture.cols; ++x, d += 3) {
                const size_t i = size_t(x0[size_t(x)]);
                const float r = line[i] + (line[i + 1] - line[i]) * wx[size_t(x)];
                if (bRadiance) {
                    const float* s = picture.ptr<float>(y) + 3 * x;
                    for (int k = 0; k < 3; ++k)
                        d[k] = Radiance::levelOfRootLinear(pTable, std::sqrt(std::max(0.0f, s[k])) * r);
                } else {
                    const uchar* s = picture.ptr<uchar>(y) + 3 * x;
                    for (int k = 0; k < 3; ++k)
                        d[k] = Radiance::levelOfRootLinear(pTable, root[s[k]] * r);
                }
            }
        }
    });
    return out;
}

int CAlgorithmToneMapping::process(QString& sMsg)
{
    sMsg.clear();
    cv::Mat input = getInputEntity() ? getInputEntity()->getImage(0) : cv::Mat();
    if (!input.empty() && input.depth() == CV_32F && input.channels() != 3) {
        sMsg = QStringLiteral("Cannot tone-map %1: its radiance picture has %2 channels")
                   .arg(m_sSourceFile.isEmpty() ? QStringLiteral("the picture") : m_sSourceFile).arg(input.channels());
        return -1;
    }
    if (input.depth() != CV_32F)
        input = readInput();
    const SSettings s = m_settings;
    quint64 uKey = 0;
    for (int v : { s.iType, s.iLTBStrength, s.iLTBLocalLighting, s.iLTEStrength, s.iLTEFillLight, s.iFTCStrength })
        uKey = mixSettings(uKey, v);
    if (input.empty() || (input.depth() != CV_32F && s.strength() == 0)) {
        writeOutput(input);
        return 0;
    }
    if (reuseResult(input, uKey))
        return 0;
    const cv::Mat output = apply(input, s);
    writeOutput(output);
    keepResult(input, uKey, output);
    return 0;
}

} // namespace Kelm
