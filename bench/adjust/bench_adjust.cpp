// Speed of every adjustment of the full-parameter save, on a 2000 x 900 picture, each beside one
// cv::GaussianBlur (sigma 3) of the same picture measured by turns in the same run. Targets:
// every adjustment at most 5 times the blur, noise reduction at most 40 times, and the merge of
// three bracketed exposures at most 60 times (fused, radiance, and the tone-mapping merge job's
// merge then tone mapping). "first" is the first run (it builds the size's layers).
// Usage: bench_adjust [part of the names to run]

#include "bench/BenchSupport.h"
#include "kelm/objects/CAlgorithmAberration.h"
#include "kelm/objects/CAlgorithmCurve.h"
#include "kelm/objects/CAlgorithmExposure.h"
#include "kelm/objects/CAlgorithmGlobalVignet.h"
#include "kelm/objects/CAlgorithmImageEnhance.h"
#include "kelm/objects/CAlgorithmLensCorrection.h"
#include "kelm/objects/CAlgorithmLightDark.h"
#include "kelm/objects/CAlgorithmMerge.h"
#include "kelm/objects/CAlgorithmNoise.h"
#include "kelm/objects/CAlgorithmSmoothAndSharp.h"
#include "kelm/objects/CAlgorithmToneMapping.h"
#include "kelm/objects/CAlgorithmWhiteBlackPoint.h"
#include "kelm/objects/Radiance.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace Kelm;

namespace {

int g_iOver = 0;
QString g_sOnly; // a part of the names to run (the first argument), or all

void report(const char* pName, const bench::STiming& t, double dTarget)
{
    const bool bOk = t.ratio() <= dTarget;
    g_iOver += bOk ? 0 : 1;
    std::printf("%-34s %8.2f %8.2f %8.2f %8.2f  <= %-3g %s\n", pName, t.dFirst, t.dMedian, t.dBlur, t.ratio(), dTarget, bOk ? "ok" : "OVER");
}

void run(const char* pName, const cv::Mat& picture, double dTarget, const std::function<cv::Mat(const cv::Mat&)>& f, int iRuns = 15)
{
    if (!QString::fromUtf8(pName).contains(g_sOnly, Qt::CaseInsensitive))
        return;
    report(pName, bench::byTurns(iRuns, picture, [&] { f(picture); }), dTarget);
}

// An adjustment of the fused group (exposure, white and black point, curve) alone.
template <typename T>
std::function<cv::Mat(const cv::Mat&)> grouped(const std::function<void(T&)>& set)
{
    return [set](const cv::Mat& p) {
        T stage(QStringLiteral("Stage"));
        set(stage);
        SAdjustOps ops;
        stage.addTo(ops);
        return ops.apply(p);
    };
}

// Three exposures two stops apart of a scene whose light spans about twelve stops.
std::vector<cv::Mat> bracket(const cv::Mat& picture)
{
    const cv::Mat linear = Radiance::toLinear(picture);
    cv::Mat scene(linear.size(), CV_32FC3);
    for (int y = 0; y < linear.rows; ++y)
        for (int x = 0; x < linear.cols; ++x)
            scene.at<cv::Vec3f>(y, x) = linear.at<cv::Vec3f>(y, x) * float(std::pow(2.0, -4.0 + 8.0 * x / linear.cols));
    std::vector<cv::Mat> exposures;
    for (double dStops : { -2.0, 0.0, 2.0 })
        exposures.push_back(Radiance::exposed(scene, dStops));
    return exposures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_sOnly = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const cv::Mat picture = bench::samplePicture(QStringLiteral(FENNIC_SAMPLES_DIR "/coffee.png"), 2000, 900);
    if (picture.empty())
        return 1;
    std::printf("picture 2000 x 900, %d threads; times in ms, ratios to the blur of the same run\n\n", cv::getNumThreads());
    std::printf("%-34s %8s %8s %8s %8s  %s\n", "adjustment", "first", "median", "blur", "ratio", "target");

    run("exposure +50", picture, 5, grouped<CAlgorithmExposure>([](CAlgorithmExposure& s) { s.setExposureValue(50); }));
    run("white 30, black 20", picture, 5, grouped<CAlgorithmWhiteBlackPoint>([](CAlgorithmWhiteBlackPoint& s) {
        s.setWhiteValue(30);
        s.setBlackValue(20);
    }));
    run("curve (S)", picture, 5, grouped<CAlgorithmCurve>([](CAlgorithmCurve& s) { s.setCurveValue(QPolygon({ QPoint(64, 48), QPoint(192, 210) })); }));
    run("light -60, dark +60", picture, 5, [](const cv::Mat& p) { return CAlgorithmLightDark::apply(p, 60, -60); });
    run("sharpen 80, radius 2, threshold 4", picture, 5, [](const cv::Mat& p) { return CAlgorithmSmoothAndSharp::apply(p, 80, 2.0, 4); });
    run("sharpen 80, radius 20", picture, 5, [](const cv::Mat& p) { return CAlgorithmSmoothAndSharp::apply(p, 80, 20.0, 0); });
    run("smooth -60, radius 3", picture, 5, [](const cv::Mat& p) { return CAlgorithmSmoothAndSharp::apply(p, -60, 3.0, 0); });
    run("aberration red 50, blue -50", picture, 5, [](const cv::Mat& p) { return CAlgorithmAberration::apply(p, 50, -50); });
    run("lens correction 60, midpoint 30", picture, 5, [](const cv::Mat& p) { return CAlgorithmLensCorrection::apply(p, 60, 30); });
    for (const CAlgorithmGlobalVignet::SVignetInfo& v : CAlgorithmGlobalVignet::vignets()) {
        const QByteArray name = QStringLiteral("vignette %1 %2").arg(v.iIndex).arg(QLatin1String(v.pName)).toUtf8();
        run(name.constData(), picture, 5, [&](const cv::Mat& p) { return CAlgorithmGlobalVignet::apply(v.iIndex, p); });
    }
    run("image enhance 80", picture, 5, [](const cv::Mat& p) { return CAlgorithmImageEnhance::apply(p, 80); });
    const char* types[] = { "tone mapping LTB 60, lighting 45", "tone mapping LTE 60, fill 40", "tone mapping FTC 60" };
    for (int iType = 0; iType < 3; ++iType) {
        CAlgorithmToneMapping::SSettings s;
        s.iType = iType;
        s.iLTBStrength = s.iLTEStrength = s.iFTCStrength = 60;
        s.iLTBLocalLighting = 45;
        s.iLTEFillLight = 40;
        run(types[iType], picture, 5, [s](const cv::Mat& p) { return CAlgorithmToneMapping::apply(p, s); });
    }
    run("noise reduction 50", picture, 40, [](const cv::Mat& p) { return CAlgorithmNoise::apply(p, 50); }, 9);

    const std::vector<cv::Mat> exposures = bracket(picture);
    auto merge = [&](bool bAlign, bool bAntiGhost, bool bHDR) {
        return [=, &exposures](const cv::Mat&) {
            CAlgorithmMerge::SOptions o;
            o.bAlign = bAlign;
            o.bAntiGhost = bAntiGhost;
            o.bHDR = bHDR;
            return CAlgorithmMerge::merge(exposures, o);
        };
    };
    run("merge of 3, fused", picture, 60, merge(false, false, false), 7);
    run("merge of 3, fused, aligned, ghosts", picture, 60, merge(true, true, false), 7);
    run("merge of 3, radiance", picture, 60, merge(false, false, true), 7);
    const int toneValues[6] = { 0, 58, 45, 42, 0, 58 }; // the engine client's
    const CAlgorithmToneMapping::SSettings tone = CAlgorithmToneMapping::SSettings::ofToneValues(toneValues);
    run("merge of 3 + tone mapping (job)", picture, 60, [&](const cv::Mat& p) { return CAlgorithmToneMapping::apply(merge(false, false, false)(p), tone); }, 7);
    std::printf("\nover their target: %d\n", g_iOver);
    return 0;
}
