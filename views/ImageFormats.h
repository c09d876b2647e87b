#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDropEvent;

// The picture files the program accepts, by suffix (upper case, compared case-sensitively
// after the file's suffix is upper-cased).
namespace ImageFormats {

// JPG JPEG JPE BMP GIF TIF TIFF PNG.
const QStringList& standardFormats();
// Camera raw: CRW CR2 NEF NRW ARW SRF SR2 PEF ORF RW2 RAW RAF DNG MEF RWL KDC FFF.
const QStringList& rawFormats();
// HDR EXR.
const QStringList& hdrFormats();
// What a save may write: JPG JPEG BMP PNG TIF TIFF.
const QStringList& saveFormats();

// The file's suffix in upper case ("" when it has none).
QString upperSuffix(const QString& sPath);
// Whether the suffix is in the standard, raw or HDR list.
bool isAcceptedSuffix(const QString& sUpperSuffix);
// The local paths of dropped URLs that name accepted picture files, in drop order. URLs
// that are not local files (a web address, say) are left out.
QStringList acceptedDropPaths(const QList<QUrl>& urls);
// A drop on a view: the proposed action is accepted whatever was dropped; gives the
// accepted picture paths it carried.
QStringList takeDrop(QDropEvent* pEvent);

} // namespace ImageFormats
