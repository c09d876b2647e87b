/*
 * Parses a list of points, keeps it as given, and builds one lookup table from it when the
 * adjustment group collects its operations. Clipping and sorting happen only in addTo(), so
 * settingsKey() works on the raw points.
 */
#include "kelm/objects/CAlgorithmCurve.h"

#include "kelm/objects/LookTools.h"

#include <map>

namespace Kelm {

CAlgorithmCurve::CAlgorithmCurve(const QString& sName)
    : CAdjustStage(sName)
{
}

bool CAlgorithmCurve::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    // points=x:y,x:y,...
    if (sKey == QLatin1String("points")) {
        // Collected apart from the member, so a bad pair leaves the current curve as it was. An
        // empty value clears the curve.
        QPolygon points;
        for (const QString& sPoint : sValue.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int x = 0, y = 0;
            const QStringList xy = sPoint.split(QLatin1Char(':'));
            if (xy.size() != 2 || !parseIntProperty(xy[0], x) || !parseIntProperty(xy[1], y)) {
                sError = QStringLiteral("points takes x:y pairs separated by commas, found \"%1\"").arg(sPoint);
                return false;
            }
            points << QPoint(x, y);
        }
        setCurveValue(points);
        return true;
    }
    return CAdjustStage::setProperty(sKey, sValue, sError);
}

void CAlgorithmCurve::addTo(SAdjustOps& ops) const
{
    if (m_points.isEmpty())
        return;
    std::map<int, int> byX;
    for (const QPoint& p : m_points)
        byX[qBound(0, p.x(), 255)] = qBound(0, p.y(), 255);
    // emplace() leaves an existing entry alone, so a given point 0:20 keeps its raised black.
    byX.emplace(0, 0);
    byX.emplace(255, 255);
    const Looks::Curve table = Looks::curveThrough(std::vector<std::pair<int, int>>(byX.begin(), byX.end()));
    ops.addCurve({ table, table, table });
}

quint64 CAlgorithmCurve::settingsKey(quint64 uKey) const
{
    uKey = mixSettings(uKey, m_points.size());
    // x fills the upper half and y the lower; going through quint32 stops a negative y from
    // spreading its sign into x.
    for (const QPoint& p : m_points)
        uKey = mixSettings(uKey, (qint64(p.x()) << 32) ^ qint64(quint32(p.y())));
    return uKey;
}

} // namespace Kelm
