#pragma once

#include "kelm/objects/CAdjustStage.h"

#include <QPolygon>

namespace Kelm {

// Tone curve ("AlgorithmGlobal_Curve"): a smooth curve through the given points (x the
// level in, y the level out, both 0..255, clipped), the same for the three channels. Points
// are taken in order of x (of points with the same x the last one counts); where no point
// has x 0 (or 255) the curve starts at black (ends at white). It is monotone between points
// that are and never overshoots. No point, or only points on the diagonal, changes nothing.
// Joins the adjustment group of its neighbours.
class CAlgorithmCurve : public CAdjustStage
{
public:
    explicit CAlgorithmCurve(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmCurve"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setCurveValue(const QPolygon& points)
    {
        recordCall("setCurveValue", points);
        m_points = points;
    }
    QPolygon getCurveValue() const { return m_points; }

    void addTo(SAdjustOps& ops) const override;
    quint64 settingsKey(quint64 uKey) const override;

private:
    QPolygon m_points;
};

} // namespace Kelm
