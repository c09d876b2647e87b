#pragma once

#include "kelm/objects/CImageStage.h"

#include <QMap>
#include <QStringList>

namespace Kelm {

class CImageEntity;

// Splicing pictures into one ("AlgorithmGlobal_Splice"). The pictures, in order, are those of
// the input entity and then the files that the parameter "files" lists (separated by ";",
// read by the program's decoder). Layouts by name (letter case ignored):
//  "Horizontal": side by side, each scaled to one height ("height", default the lowest picture's).
//  "Vertical": one above the other, each scaled to one width ("width", default the narrowest).
//  "Grid": rows of "columns" cells (default the square root of the count, rounded up), each
//    cell "cellwidth" x "cellheight" (default the first picture's size), every picture filling
//    its cell, cut to its shape about its centre.
//  "Feature": the first picture large on the left (two thirds of "width"), the others one above
//    the other in the right-hand column; "width" x "height" default to 1.5 times the first
//    picture's width by its height.
// Further parameters: "spacing" (pixels between pictures, default 0), "margin" (around the
// whole, default the spacing) and "background" ("#rrggbb", default white).
// An image id above 0 puts the picture of the entity named by "work=" in the pipeline file (the
// region that a region maker cut, at its working size) in the place of picture number id.
// An unknown layout, a file that cannot be read or no picture at all fail the run.
class CAlgorithmGlobalSplice : public CImageStage
{
public:
    explicit CAlgorithmGlobalSplice(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalSplice"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    static QStringList layoutNames();

    void setImageID(int iId)
    {
        recordCall("setImageID", iId);
        m_iImageId = iId;
    }
    int getImageID() const { return m_iImageId; }
    void setSpliceName(const QString& sName)
    {
        recordCall("setSpliceName", sName);
        m_sSplice = sName;
    }
    QString getSpliceName() const { return m_sSplice; }
    void setQMap(const QMap<QString, QString>& params)
    {
        recordCall("setQMap", params);
        m_params = params;
    }
    QMap<QString, QString> getQMap() const { return m_params; }
    void setWorkEntity(CImageEntity* pEntity) { m_pWork = pEntity; }

    // The splice of the pictures by layout and parameters; sError says why it is empty.
    static cv::Mat splice(const std::vector<cv::Mat>& pictures, const QString& sLayout,
                          const QMap<QString, QString>& params, QString& sError);

protected:
    int process(QString& sMsg) override;

private:
    int m_iImageId = 0;
    QString m_sSplice;
    QMap<QString, QString> m_params;
    CImageEntity* m_pWork = nullptr;
};

} // namespace Kelm
