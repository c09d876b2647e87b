/*
 * Picks picture files by suffix alone, without opening them. A drop runs from takeDrop through
 * acceptedDropPaths, which upper-cases each local path's suffix and looks it up in the standard,
 * raw and HDR lists; the save list plays no part there. The lists are built on first call and live
 * on as statics, so the returned references stay valid between calls.
 */
#include "views/ImageFormats.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace ImageFormats {

const QStringList& standardFormats()
{
    static const QStringList formats{QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("JPE"),
                                     QStringLiteral("BMP"), QStringLiteral("GIF"),  QStringLiteral("TIF"),
                                     QStringLiteral("TIFF"), QStringLiteral("PNG")};
    return formats;
}

const QStringList& rawFormats()
{
    static const QStringList formats{
        QStringLiteral("CRW"), QStringLiteral("CR2"), QStringLiteral("NEF"), QStringLiteral("NRW"),
        QStringLiteral("ARW"), QStringLiteral("SRF"), QStringLiteral("SR2"), QStringLiteral("PEF"),
        QStringLiteral("ORF"), QStringLiteral("RW2"), QStringLiteral("RAW"), QStringLiteral("RAF"),
        QStringLiteral("DNG"), QStringLiteral("MEF"), QStringLiteral("RWL"), QStringLiteral("KDC"),
        QStringLiteral("FFF")};
    return formats;
}

const QStringList& hdrFormats()
{
    static const QStringList formats{QStringLiteral("HDR"), QStringLiteral("EXR")};
    return formats;
}

const QStringList& saveFormats()
{
    static const QStringList formats{QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("BMP"),
                                     QStringLiteral("PNG"), QStringLiteral("TIF"),  QStringLiteral("TIFF")};
    return formats;
}

QString upperSuffix(const QString& sPath)
{
    // suffix() takes what follows the last dot: "scan.v2.cr2" gives "CR2".
    return QFileInfo(sPath).suffix().toUpper();
}

bool isAcceptedSuffix(const QString& sUpperSuffix)
{
    // No list holds an empty entry, so a file without a suffix is refused.
    return standardFormats().contains(sUpperSuffix) || rawFormats().contains(sUpperSuffix)
        || hdrFormats().contains(sUpperSuffix);
}

QStringList acceptedDropPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString sPath = url.toLocalFile();
        // toLocalFile gives an empty string for a URL that is not a file. Repeated paths are kept.
        if (!sPath.isEmpty() && isAcceptedSuffix(upperSuffix(sPath)))
            paths.append(sPath);
    }
    return paths;
}

QStringList takeDrop(QDropEvent* pEvent)
{
    // Accepting comes before the data is looked at, so a drop that yields an empty list still
    // counts as accepted.
    pEvent->acceptProposedAction();
    const QMimeData* pData = pEvent->mimeData();
    if (!pData || !pData->hasUrls())
        return QStringList();
    return acceptedDropPaths(pData->urls());
}

} // namespace ImageFormats
