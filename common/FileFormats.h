#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDropEvent;

// The picture files the program knows, in one table: which suffixes open and drop (compared
// in upper case after the file's suffix is upper-cased), what kind of picture each names,
// which a save can write and in what format, and the texts of the file dialogs' filters.
namespace FileFormats {

// The class of picture a suffix names, as the picture tiles are told ("LDR", "RAW", "HDR").
enum EImageClass { ImageStandard, ImageRaw, ImageHdr };
// What a save writes for a suffix; SaveNone: no save can write it. Radiance HDR and OpenEXR
// are written by the full-parameter save only (no Save As entry names them).
enum ESaveFormat { SaveNone, SaveJpeg, SaveBmp, SavePng, SaveTiff, SaveHdr, SaveExr };

struct SSuffix
{
    const char* pSuffix; // upper case, without the dot
    EImageClass imageClass;
    ESaveFormat saveFormat = SaveNone;
    // The lower-case ending by which a save path picks saveFormat; null when it has none.
    const char* pSaveEnding = nullptr;
};

// Every suffix that opens, in the order of the accepted lists below.
const QList<SSuffix>& suffixTable();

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
// "LDR" for a standard suffix, "RAW" for a camera raw one, "HDR" for any other (unknown
// suffixes and none at all included).
QString imageClassName(const QString& sPath);
// The format a save to this path writes: by the ending of the path in any letter case (a
// name ending in "tiff" counts without its dot).
ESaveFormat saveFormatOf(const QString& sPath);

// The dialogs' filters as the dialogs show them. They are source texts: each dialog passes
// its filter through tr() of its own class (the context named beside it).
// "Open File" of the main window (CMainWindow).
extern const char* const kOpenFilter;
// "Open File" of the start-up dialog (CStartupLayout): no HDR, EXR or Hasselblad entries.
extern const char* const kStartupOpenFilter;
// "Save File" of Save As (CMainWindow).
extern const char* const kSaveAsFilter;
// "Save File" of the plain Save (CMainWindow): Save As's entries, 16-bit TIFF and HDR.
extern const char* const kSaveFilter;
// The plain Save's entry that asks for 16 bits per channel.
extern const char* const kTif16Filter;

// The suffix a filter entry such as "JPEG File (*.jpg)" names first ("jpg"); empty when none.
QString filterSuffix(const QString& sFilter);

// The local paths of dropped URLs that name accepted picture files, in drop order. URLs
// that are not local files (a web address, say) are left out.
QStringList acceptedDropPaths(const QList<QUrl>& urls);
// A drop on a view: the proposed action is accepted whatever was dropped; gives the
// accepted picture paths it carried.
QStringList takeDrop(QDropEvent* pEvent);

} // namespace FileFormats
