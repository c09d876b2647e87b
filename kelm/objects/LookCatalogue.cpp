/*
 * Joins the looks of four categories into one list, built on first use, and finds an effect or a
 * frame by a linear search for its id, so the first entry wins where an id repeats. Applying an
 * effect resolves the id and runs the look's function.
 */
#include "kelm/objects/FxLooks.h"

#include <algorithm>

namespace Kelm {
namespace Looks {

namespace {

// The pointer aims into the list itself and stays valid only while that list is unchanged.
const SLookInfo* listed(const std::vector<SLookInfo>& list, int iId)
{
    const auto it = std::find_if(list.begin(), list.end(), [iId](const SLookInfo& info) { return info.iId == iId; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace

const std::vector<SLookInfo>& effects()
{
    static const std::vector<SLookInfo> list = [] {
        std::vector<SLookInfo> all;
        for (const std::vector<SLookInfo>* pCategory : { &classicLooks(), &lomoLooks(), &artLooks(), &blackWhiteLooks() })
            all.insert(all.end(), pCategory->begin(), pCategory->end());
        return all;
    }();
    return list;
}

const std::vector<SLookInfo>& frames()
{
    return frameLooks();
}

const SLookInfo* findEffect(int iId) { return listed(effects(), iId); }
const SLookInfo* findFrame(int iId) { return listed(frames(), iId); }
bool hasEffect(int iId) { return findEffect(iId) != nullptr; }
bool hasFrame(int iId) { return findFrame(iId) != nullptr; }

cv::Mat applyEffect(int iId, const cv::Mat& bgr)
{
    const SLookInfo* pLook = findEffect(iId);
    if (!pLook || bgr.empty() || bgr.type() != CV_8UC3)
        return bgr;
    // A region with gaps between rows is cloned, so the look receives one unbroken block.
    const cv::Mat src = bgr.isContinuous() ? bgr : bgr.clone();
    const SLookContext context { src, unitOf(src.size()), src.size() };
    return pLook->pEffect(context);
}

} // namespace Looks
} // namespace Kelm
