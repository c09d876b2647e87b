#pragma once

#include "engine_client/CEngineJob.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <QVector4D>

namespace Kelm {

class CImageEntity;

// A splice of pictures ("splice.cfg"): the picture given and the layout's other pictures
// (CAlgorithmGlobalSplice) into the output entity. With an image id above 0 the region of the
// picture, cut at its working size, takes that place of the layout.
class CSpliceThread final : public CEngineJob
{
    Q_OBJECT
public:
    explicit CSpliceThread(QObject* pParent);
    ~CSpliceThread() override;

    // pParams and pImage may be null; both are copied. Always true.
    bool setParam(CImageEntity* pOutput, const QString& sSpliceName, const QMap<QString, QString>* pParams, int iImageId,
                  const QImage* pImage, const QVector4D& roi, int iWorkWidth, int iWorkHeight, int iCmdId);

    int getImageId() const { return m_iImageId; }

protected:
    int runJob(QString& sMsg) override;
    void releaseObjects() override;

private:
    int m_iImageId = 0;
};

} // namespace Kelm
