#pragma once

#include "kelm/objects/CImageStage.h"

#include <QVector4D>

namespace Kelm {

// A region of the picture ("ROIMaker"): while a region is asked for (needSetRoI), the stage
// cuts it out of its input (x, y, width, height in the input's pixels, rounded, kept inside
// the picture) and, when its output entity has a working size set (setWidth and setHeight,
// both above 0) other than the region's, scales it to that size. Otherwise it hands the
// picture on. A region that misses the picture fails the run with a message.
class CROIMaker : public CImageStage
{
public:
    explicit CROIMaker(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CROIMaker"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void needSetRoI(bool bNeed)
    {
        recordCall("needSetRoI", bNeed);
        m_bNeed = bNeed;
    }
    bool isRoINeeded() const { return m_bNeed; }
    void setROI(const QVector4D& roi)
    {
        recordCall("setROI", roi);
        m_roi = roi;
    }
    void setROI(double dX, double dY, double dWidth, double dHeight)
    {
        recordCall("setROI", dX, dY, dWidth, dHeight);
        m_roi = QVector4D(float(dX), float(dY), float(dWidth), float(dHeight));
    }
    QVector4D getROI() const { return m_roi; }

protected:
    int process(QString& sMsg) override;

private:
    bool m_bNeed = false;
    QVector4D m_roi;
};

} // namespace Kelm
