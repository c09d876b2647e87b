#include "CAdjustStage.h"

#include "CImageEntity.h"
#include "CObjectManager.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace Kelm {

namespace {

SAdjustOps::Curve identityCurve()
{
    return makeCurve([](double d) { return d; });
}

void chain(SAdjustOps::Curve& first, const SAdjustOps::Curve& then)
{
    for (size_t c = 0; c < 3; ++c)
        for (size_t i = 0; i < 256; ++i)
            first[c][i] = then[c][first[c][i]];
}

bool sameCurve(const SAdjustOps::Curve& curve, const SAdjustOps::Curve& other) { return curve == other; }

} // namespace

SAdjustOps::SAdjustOps()
    : pre(identityCurve())
    , post(identityCurve())
{
}

void SAdjustOps::addCurve(const Curve& curve)
{
    if (sameCurve(curve, identityCurve()))
        return;
    if (iSaturation == 256) {
        chain(pre, curve);
        bPre = !sameCurve(pre, identityCurve());
    } else {
        chain(post, curve);
        bPost = !sameCurve(post, identityCurve());
    }
}

void SAdjustOps::addSaturation(double dFactor)
{
    // Two saturation steps with a curve between them are rare; their factors combine.
    const int iFactor = int(dFactor * 256.0 + 0.5);
    iSaturation = int((qint64(iSaturation) * iFactor + 128) / 256);
}

cv::Mat SAdjustOps::apply(const cv::Mat& bgr) const
{
    if (isIdentity() || bgr.empty())
        return bgr;
    cv::Mat out(bgr.size(), CV_8UC3);
    if (iSaturation == 256) {
        // Curves only: one look-up table.
        Curve all = pre;
        chain(all, post);
        cv::Mat lut(1, 256, CV_8UC3);
        for (int i = 0; i < 256; ++i)
            lut.at<cv::Vec3b>(0, i) = cv::Vec3b(all[0][size_t(i)], all[1][size_t(i)], all[2][size_t(i)]);
        cv::LUT(bgr, lut, out);
        return out;
    }
    const int iSat = iSaturation;
    const Curve& a = pre;
    const Curve& b = post;
    cv::parallel_for_(cv::Range(0, bgr.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* s = bgr.ptr<uchar>(y);
            uchar* d = out.ptr<uchar>(y);
            for (int x = 0; x < bgr.cols; ++x, s += 3, d += 3) {
                const int cb = a[0][s[0]], cg = a[1][s[1]], cr = a[2][s[2]];
                const int grey = (cb * 29 + cg * 150 + cr * 77 + 128) >> 8;
                d[0] = b[0][cv::saturate_cast<uchar>(grey + (((cb - grey) * iSat) >> 8))];
                d[1] = b[1][cv::saturate_cast<uchar>(grey + (((cg - grey) * iSat) >> 8))];
                d[2] = b[2][cv::saturate_cast<uchar>(grey + (((cr - grey) * iSat) >> 8))];
            }
        }
    }, double(bgr.total()) / 65536.0);
    return out;
}

CAdjustStage::CAdjustStage(const QString& sName)
    : CImageStage(sName)
{
}

int CAdjustStage::process(QString& sMsg)
{
    sMsg.clear();
    // The group: the neighbours in file order that are adjustment stages on the same entities.
    std::vector<CAdjustStage*> group;
    CObjectManager* pManager = getObjectManager();
    const QStringList names = pManager ? pManager->getObjectNames() : QStringList();
    const int iSelf = names.indexOf(getName());
    if (iSelf < 0) {
        group.push_back(this);
    } else {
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
        uKey = mixSettings(uKey, pStage->isEnabled());
        if (pStage->isEnabled()) {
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
