#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// Turns the picture by quarter turns ("Rotate"); positive degrees turn it counter-clockwise.
// Any multiple of 90 is taken (-90 is 270, 450 is 90); other angles fail the run.
class CRotate : public CImageStage
{
public:
    explicit CRotate(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CRotate"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setValue(int iDegrees)
    {
        recordCall("setValue", iDegrees);
        m_iDegrees = iDegrees;
    }
    int getValue() const { return m_iDegrees; }

protected:
    int process(QString& sMsg) override;

private:
    int m_iDegrees = 0;
};

} // namespace Kelm
