/*
 * Answers what the program can do with a picture file from its name alone; no file content is
 * read. One static table drives the suffix lists, the class lookup and the choice of save format,
 * so a new row reaches them all, while the dialog filter texts are separate and have to be edited
 * by hand. Opening and dropping look up the upper-cased suffix, whereas saving compares the end of
 * the lower-cased path.
 */
#include "common/FileFormats.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>

namespace FileFormats {

namespace {

QStringList suffixesOf(EImageClass imageClass)
{
    QStringList list;
    for (const SSuffix& s : suffixTable()) {
        if (s.imageClass == imageClass)
            list.append(QLatin1String(s.pSuffix));
    }
    return list;
}

// The comparison is case-sensitive, so callers pass a suffix already in upper case, as upperSuffix
// gives it. The row belongs to the static table, so the pointer stays valid after the call; null
// means an unknown or empty suffix.
const SSuffix* rowOf(const QString& sUpperSuffix)
{
    for (const SSuffix& s : suffixTable()) {
        if (sUpperSuffix == QLatin1String(s.pSuffix))
            return &s;
    }
    return nullptr;
}

} // namespace

const QList<SSuffix>& suffixTable()
{
    // A row that stops after the class keeps the defaults SaveNone and a null ending: JPE opens as
    // a standard picture, but no save picks a format by it. Row order is also the order of the
    // lists built from the table.
    static const QList<SSuffix> table{
        {"JPG", ImageStandard, SaveJpeg, ".jpg"}, {"JPEG", ImageStandard, SaveJpeg, ".jpeg"}, {"JPE", ImageStandard},
        {"BMP", ImageStandard, SaveBmp, ".bmp"},  {"GIF", ImageStandard},  {"TIF", ImageStandard, SaveTiff, ".tif"},
        {"TIFF", ImageStandard, SaveTiff, "tiff"}, {"PNG", ImageStandard, SavePng, ".png"},

        {"CRW", ImageRaw}, {"CR2", ImageRaw}, {"NEF", ImageRaw}, {"NRW", ImageRaw}, {"ARW", ImageRaw},
        {"SRF", ImageRaw}, {"SR2", ImageRaw}, {"PEF", ImageRaw}, {"ORF", ImageRaw}, {"RW2", ImageRaw},
        {"RAW", ImageRaw}, {"RAF", ImageRaw}, {"DNG", ImageRaw}, {"MEF", ImageRaw}, {"RWL", ImageRaw},
        {"KDC", ImageRaw}, {"FFF", ImageRaw},

        {"HDR", ImageHdr, SaveHdr, ".hdr"}, {"EXR", ImageHdr, SaveExr, ".exr"},
    };
    return table;
}

const QStringList& standardFormats()
{
    // Built from the table on the first call and kept, so the returned reference stays valid for
    // later callers.
    static const QStringList list = suffixesOf(ImageStandard);
    return list;
}

const QStringList& rawFormats()
{
    static const QStringList list = suffixesOf(ImageRaw);
    return list;
}

const QStringList& hdrFormats()
{
    static const QStringList list = suffixesOf(ImageHdr);
    return list;
}

const QStringList& saveFormats()
{
    // By format (JPEG, BMP, PNG, TIFF), each format's suffixes in table order.
    static const QStringList list = [] {
        QStringList l;
        // Looping over the formats first regroups the rows: TIF stands before PNG in the table but
        // comes after it here. SaveHdr and SaveExr are not in the loop, which keeps HDR and EXR
        // out of the list.
        for (ESaveFormat format : {SaveJpeg, SaveBmp, SavePng, SaveTiff}) {
            for (const SSuffix& s : suffixTable()) {
                if (s.saveFormat == format)
                    l.append(QLatin1String(s.pSuffix));
            }
        }
        return l;
    }();
    return list;
}

QString upperSuffix(const QString& sPath)
{
    // Only the part after the last dot counts: "shot.01.jpg" gives "JPG".
    return QFileInfo(sPath).suffix().toUpper();
}

bool isAcceptedSuffix(const QString& sUpperSuffix)
{
    return rowOf(sUpperSuffix) != nullptr;
}

QString imageClassName(const QString& sPath)
{
    const SSuffix* pRow = rowOf(upperSuffix(sPath));
    if (pRow && pRow->imageClass == ImageStandard)
        return QStringLiteral("LDR");
    if (pRow && pRow->imageClass == ImageRaw)
        return QStringLiteral("RAW");
    // Reached both by HDR rows and by a null row, so an unknown suffix is classed as HDR too.
    return QStringLiteral("HDR");
}

ESaveFormat saveFormatOf(const QString& sPath)
{
    const QString sLower = sPath.toLower();
    for (const SSuffix& s : suffixTable()) {
        // Rows with a null ending are skipped before the comparison. "A.JPEG" is lowered to
        // "a.jpeg", fails ".jpg" and matches ".jpeg", giving SaveJpeg; "a.jpe" matches no row and
        // gives SaveNone.
        if (s.pSaveEnding && sLower.endsWith(QLatin1String(s.pSaveEnding)))
            return s.saveFormat;
    }
    return SaveNone;
}

// The texts below are what the dialogs have always shown, blanks and commas included.
const char* const kOpenFilter = QT_TRANSLATE_NOOP(
    "CMainWindow",
    "Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf *.sr2 *.pef "
    "*.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc *.hdr *.exr *.fff);; JPEG files (*.jpg *.jpeg *.jpe);; Windows "
    "Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format (*.tif *.tiff);; Portable Network "
    "Graphics files (*.png);; Canon RAWs (*.crw, *.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; "
    "Pentax RAWs (*.pef);; Olympus RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital "
    "Negative (*.dng);; Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs (*.kdc);; Hasselblad RAWs (*.fff);; "
    "Imacon RAWs (*.fff);; HDR File (*.hdr *.exr)");

const char* const kStartupOpenFilter = QT_TRANSLATE_NOOP(
    "CStartupLayout",
    "Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf *.sr2 *.pef "
    "*.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc);; JPEG files (*.jpg *.jpeg *.jpe);; Windows Bitmap files "
    "(*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format (*.tif *.tiff);; Portable Network Graphics files "
    "(*.png);; Canon RAWs (*.crw, *.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; Pentax RAWs "
    "(*.pef);; Olympus RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital Negative (*.dng);; "
    "Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs(*.kdc)");

const char* const kSaveAsFilter =
    QT_TRANSLATE_NOOP("CMainWindow", "JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File "
                                     "(*.png);;Tagged Image File Format (*.tif)");

const char* const kSaveFilter = QT_TRANSLATE_NOOP(
    "CMainWindow", "JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File (*.png);;Tagged "
                   "Image File Format (*.tif);;Tiff File 16-bit (*.tif);;HDR File (*.hdr)");

// Has the same wording as the 16-bit entry inside kSaveFilter, and the two must change together.
// The suffix cannot stand in for the text, since filterSuffix gives "tif" for this entry and for
// the ordinary TIFF one.
const char* const kTif16Filter = "Tiff File 16-bit (*.tif)";

QString filterSuffix(const QString& sFilter)
{
    // Captures the letters and digits after the first "(*.", stopping at a blank, comma or
    // bracket: "(*.tif *.tiff)" gives "tif". The case is left as written.
    static const QRegularExpression suffix(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = suffix.match(sFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QStringList acceptedDropPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        // toLocalFile gives an empty string for a URL that is not a local file, which the next
        // test drops.
        const QString sPath = url.toLocalFile();
        if (!sPath.isEmpty() && isAcceptedSuffix(upperSuffix(sPath)))
            paths.append(sPath);
    }
    return paths;
}

QStringList takeDrop(QDropEvent* pEvent)
{
    // Accepted before the data is looked at, so a drop without usable pictures still counts as
    // taken and just yields an empty list.
    pEvent->acceptProposedAction();
    const QMimeData* pData = pEvent->mimeData();
    if (!pData || !pData->hasUrls())
        return QStringList();
    return acceptedDropPaths(pData->urls());
}

} // namespace FileFormats
