// Speed of the layer pipeline's adjustments and of every FX look, on a 2000 x 900 picture,
// each beside one cv::GaussianBlur (sigma 3) of the same picture measured in the same run.
// Targets: the brightness-contrast-saturation render at most 0.5 of the blur, every look at
// most 5 times it. "first" is the first run at this size (it builds the size's textures),
// "median" the median of the runs after it.

#include "bench/BenchSupport.h"
#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"
#include "kelm/KelmApi.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/Looks.h"

#include <QCoreApplication>
#include <QDir>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Kelm;
using bench::STiming;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    // 2000 x 900: the sample enlarged to cover it, middle cut out.
    const cv::Mat picture = bench::samplePicture(QStringLiteral(FENNIC_SAMPLES_DIR "/coffee.png"), 2000, 900);
    if (picture.empty())
        return 1;

    const int iRuns = 21;
    std::printf("picture 2000 x 900, %d threads; times in ms, ratios to the blur of the same run\n\n", cv::getNumThreads());

    // The layer pipeline, brightness, contrast and saturation set; every run really renders
    // (the brightness alternates, as during a slider drag).
    CBase* pBase = Kelm_CreateBase(QStringLiteral("apetureprocess.cfg"), {}, QStringLiteral("Kelm.dmp"));
    CObjectManager* pManager = pBase->getObjectManager();
    if (pManager->loadProject(QStringLiteral("apetureprocess.kpl"), 0) != 1) {
        std::fprintf(stderr, "apetureprocess.kpl does not load\n");
        return 1;
    }
    dynamic_cast<CImageEntity*>(pManager->findObject(QStringLiteral("SourceImageEntity")))->addImage(picture);
    auto* pBrightness = dynamic_cast<CAlgorithmGlobalBrightness*>(pManager->findObject(QStringLiteral("AlgorithmGlobal_Brightness")));
    dynamic_cast<CAlgorithmGlobalValue*>(pManager->findObject(QStringLiteral("AlgorithmGlobal_Contrast")))->setValue(25);
    dynamic_cast<CAlgorithmGlobalValue*>(pManager->findObject(QStringLiteral("AlgorithmGlobal_Saturation")))->setValue(30);
    CBaseObject* pBegin = pManager->findObject(QStringLiteral("AlgorithmGlobalBegin"));
    int iTurn = 0;
    const STiming layer = bench::byTurns(41, picture, [&] {
        pBrightness->setEnabled(false);
        pBrightness->setValue(20 + (iTurn++ % 2));
        pBrightness->setEnabled(true);
        pBegin->execute(true);
    });
    std::printf("%-32s %8s %8s %8s %8s  %s\n", "render", "first", "median", "blur", "ratio", "target");
    const double dLayerRatio = layer.dMedian / layer.dBlur;
    std::printf("%-32s %8.2f %8.2f %8.2f %8.2f  <= 0.5 %s\n", "brightness+contrast+saturation", layer.dFirst, layer.dMedian, layer.dBlur,
                dLayerRatio, dLayerRatio <= 0.5 ? "ok" : "OVER");
    Kelm_ReleaseBase(pBase);

    int iOver = 0;
    double dWorst = 0;
    auto run = [&](const char* pKind, const Looks::SLookInfo& info, const std::function<cv::Mat(const cv::Mat&)>& look) {
        const STiming t = bench::byTurns(iRuns, picture, [&] { look(picture); });
        const double dRef = t.dBlur;
        const double dRatio = t.dMedian / dRef;
        dWorst = std::max(dWorst, dRatio);
        iOver += dRatio > 5.0 ? 1 : 0;
        std::printf("%s%-3d %-27s %8.2f %8.2f %8.2f %8.2f  <= 5 %s (first %.1f)\n", pKind, info.iId, info.pName, t.dFirst, t.dMedian, dRef,
                    dRatio, dRatio <= 5.0 ? "ok" : "OVER", t.dFirst / dRef);
    };
    for (const Looks::SLookInfo& info : Looks::effects())
        run("E", info, [&](const cv::Mat& p) { return Looks::applyEffect(info.iId, p); });
    for (const Looks::SLookInfo& info : Looks::frames())
        run("F", info, [&](const cv::Mat& p) { return Looks::applyFrame(info.iId, p); });
    std::printf("\nlooks over 5 x the blur: %d; worst ratio %.2f\n", iOver, dWorst);
    return 0;
}
