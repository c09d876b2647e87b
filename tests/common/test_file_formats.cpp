// The table of picture file formats: the accepted suffix lists, the class and save format of
// a path, the drop filter, and the dialogs' filter texts, which must list exactly what the
// table accepts.
#include "common/FileFormats.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Compared character for character, so the double space before *.crw and the comma after it in the
// Canon entry belong to the expected text. *.nrw stands in the first entry only; the Nikon entry
// names just *.nef.
const char* const kOpenText =
    "Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf "
    "*.sr2 *.pef *.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc *.hdr *.exr *.fff);; JPEG files "
    "(*.jpg *.jpeg *.jpe);; Windows Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image "
    "File Format (*.tif *.tiff);; Portable Network Graphics files (*.png);; Canon RAWs (*.crw, "
    "*.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; Pentax RAWs (*.pef);; Olympus "
    "RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital Negative (*.dng);; "
    "Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs (*.kdc);; Hasselblad RAWs (*.fff);; "
    "Imacon RAWs (*.fff);; HDR File (*.hdr *.exr)";
// Differs from the open text in more than the missing *.hdr, *.exr and *.fff: there are no
// Hasselblad, Imacon or HDR entries, and "Kodak RAWs(" has no space before the bracket.
const char* const kStartupText =
    "Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf "
    "*.sr2 *.pef *.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc);; JPEG files (*.jpg *.jpeg "
    "*.jpe);; Windows Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format "
    "(*.tif *.tiff);; Portable Network Graphics files (*.png);; Canon RAWs (*.crw, *.cr2);; Nikon "
    "RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; Pentax RAWs (*.pef);; Olympus RAWs (*.orf);; "
    "Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital Negative (*.dng);; Mamiya RAWs "
    "(*.mef);; Leica RAWs (*.rwl);; Kodak RAWs(*.kdc)";
// Entries here are joined by ";;" alone, while the open texts put a space after it.
const char* const kSaveAsText =
    "JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File (*.png);;Tagged "
    "Image File Format (*.tif)";
// Two entries share *.tif, so the suffix alone can't tell the 16-bit TIFF from the plain one; only
// the entry text does.
const char* const kSaveText =
    "JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File (*.png);;Tagged "
    "Image File Format (*.tif);;Tiff File 16-bit (*.tif);;HDR File (*.hdr)";

// The suffixes a filter's patterns name, in lower case; entry < 0: all entries.
QSet<QString> patternSuffixes(const QString& sFilter, int iEntry = -1)
{
    // Captures the letters and digits after "*.", so "(*.crw, *.cr2)" gives crw and cr2, with the
    // comma ending the first match. Upper-case patterns would not be found. Being static, the
    // expression is built once for all calls.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([a-z0-9]+)"));
    const QStringList entries = sFilter.split(QStringLiteral(";;"));
    QSet<QString> found;
    for (int i = 0; i < entries.size(); ++i) {
        // Entries count from 0. An index past the last entry skips them all and gives an empty
        // set.
        if (iEntry >= 0 && i != iEntry)
            continue;
        auto it = pattern.globalMatch(entries.at(i));
        while (it.hasNext())
            found.insert(it.next().captured(1));
    }
    return found;
}

// The table's lists are in upper case and the filter patterns in lower case; without this step the
// two sets would never be equal.
QSet<QString> lowerSet(const QStringList& list)
{
    QSet<QString> set;
    for (const QString& s : list)
        set.insert(s.toLower());
    return set;
}

// What the table opens, from its three lists joined. The save list is left out because it does not
// decide what opens.
QSet<QString> acceptedSuffixes()
{
    return lowerSet(FileFormats::standardFormats() + FileFormats::rawFormats() + FileFormats::hdrFormats());
}

} // namespace

// A slot ending in _data fills the rows for the slot of the same name, which Qt Test then runs
// once per row.
class TestFileFormats : public QObject
{
    Q_OBJECT

private slots:
    void filterTexts_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::newRow("open") << QString::fromLatin1(FileFormats::kOpenFilter) << QString::fromLatin1(kOpenText);
        QTest::newRow("start-up open") << QString::fromLatin1(FileFormats::kStartupOpenFilter)
                                       << QString::fromLatin1(kStartupText);
        QTest::newRow("save as") << QString::fromLatin1(FileFormats::kSaveAsFilter) << QString::fromLatin1(kSaveAsText);
        QTest::newRow("save") << QString::fromLatin1(FileFormats::kSaveFilter) << QString::fromLatin1(kSaveText);
    }

    void filterTexts()
    {
        QFETCH(QString, filter);
        QFETCH(QString, text);
        // Pins the exact wording and spacing; the checks against the table further down look only
        // at the suffixes.
        QCOMPARE(filter, text);
    }

    void suffixLists()
    {
        // List comparison heeds order and case, so moving a suffix within the table fails here
        // even though the set-based filter checks would still pass.
        QCOMPARE(FileFormats::standardFormats(),
                 QStringList({"JPG", "JPEG", "JPE", "BMP", "GIF", "TIF", "TIFF", "PNG"}));
        QCOMPARE(FileFormats::rawFormats(), QStringList({"CRW", "CR2", "NEF", "NRW", "ARW", "SRF", "SR2", "PEF", "ORF",
                                                         "RW2", "RAW", "RAF", "DNG", "MEF", "RWL", "KDC", "FFF"}));
        QCOMPARE(FileFormats::hdrFormats(), QStringList({"HDR", "EXR"}));
        QCOMPARE(FileFormats::saveFormats(), QStringList({"JPG", "JPEG", "BMP", "PNG", "TIF", "TIFF"}));
    }

    // The open filters offer exactly what opens: the main window all of it in its first
    // entry, the start-up dialog all but the HDR and Hasselblad files.
    void openFiltersMatchTheTable()
    {
        const QString sOpen = QString::fromLatin1(FileFormats::kOpenFilter);
        // The first entry is checked alone because the "Images" entry must offer everything by
        // itself. The second check, over all entries, catches a special entry that names a suffix
        // the table does not accept.
        QCOMPARE(patternSuffixes(sOpen, 0), acceptedSuffixes());
        QCOMPARE(patternSuffixes(sOpen), acceptedSuffixes());
        // Derived from the table instead of written out, so a new raw suffix in the table must be
        // added to the start-up filter too, or to this list of exceptions.
        QSet<QString> startup = acceptedSuffixes();
        for (const char* p : {"hdr", "exr", "fff"})
            startup.remove(QLatin1String(p));
        const QString sStartup = QString::fromLatin1(FileFormats::kStartupOpenFilter);
        QCOMPARE(patternSuffixes(sStartup, 0), startup);
        QCOMPARE(patternSuffixes(sStartup), startup);
    }

    // Every Save As entry names a suffix the save writes, one entry per format; the plain
    // Save adds its 16-bit TIFF and HDR entries.
    void saveFiltersMatchTheTable()
    {
        const QStringList entries = QString::fromLatin1(FileFormats::kSaveAsFilter).split(QStringLiteral(";;"));
        QSet<int> formats;
        for (const QString& sEntry : entries) {
            // Goes the way from a chosen filter to a format: "JPEG File (*.jpg)" gives "jpg", the
            // made-up name "a.jpg" gives SaveJpeg.
            const QString sSuffix = FileFormats::filterSuffix(sEntry);
            const FileFormats::ESaveFormat format = FileFormats::saveFormatOf(QStringLiteral("a.") + sSuffix);
            // Checked inside the loop so that the failure message can name the entry whose suffix
            // has no writer.
            QVERIFY2(format != FileFormats::SaveNone, qPrintable(sEntry));
            formats.insert(format);
        }
        // The parentheses around the set are needed: the preprocessor would otherwise take the
        // commas between the braces as further macro arguments.
        QCOMPARE(formats, (QSet<int>{FileFormats::SaveJpeg, FileFormats::SaveBmp, FileFormats::SavePng,
                                     FileFormats::SaveTiff}));
        // The Save text must be the Save As text with two entries appended, so a change to one
        // filter has to be made in both.
        QCOMPARE(QString::fromLatin1(FileFormats::kSaveFilter),
                 QString::fromLatin1(FileFormats::kSaveAsFilter) + QStringLiteral(";;")
                     + QLatin1String(FileFormats::kTif16Filter) + QStringLiteral(";;HDR File (*.hdr)"));
    }

    void filterSuffix_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("jpeg") << "JPEG File (*.jpg)" << "jpg";
        QTest::newRow("16-bit tiff") << "Tiff File 16-bit (*.tif)" << "tif";
        QTest::newRow("first of several") << "Tagged Image File Format (*.tif *.tiff)" << "tif";
        // Without a "*." pattern the result is an empty string.
        QTest::newRow("none") << "All files" << "";
    }

    void filterSuffix()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QCOMPARE(FileFormats::filterSuffix(filter), suffix);
    }

    void classAndSaveFormat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("imageClass");
        // The save format travels as an int, so the rows and the comparison both cast the enum.
        QTest::addColumn<int>("saveFormat");
        QTest::newRow("jpg") << "/p/a.jpg" << "LDR" << int(FileFormats::SaveJpeg);
        QTest::newRow("JPEG") << "/p/a.JPEG" << "LDR" << int(FileFormats::SaveJpeg);
        // Class and save format are separate answers: jpe and gif count as LDR for opening, yet
        // have no format to be written in.
        QTest::newRow("jpe opens, is not written") << "/p/a.jpe" << "LDR" << int(FileFormats::SaveNone);
        QTest::newRow("gif opens, is not written") << "/p/a.gif" << "LDR" << int(FileFormats::SaveNone);
        QTest::newRow("Bmp") << "/p/a.Bmp" << "LDR" << int(FileFormats::SaveBmp);
        QTest::newRow("png") << "/p/a.png" << "LDR" << int(FileFormats::SavePng);
        QTest::newRow("tif") << "/p/a.tif" << "LDR" << int(FileFormats::SaveTiff);
        QTest::newRow("TIFF") << "/p/a.TIFF" << "LDR" << int(FileFormats::SaveTiff);
        // The two lookups differ on a name without a dot: the class finds no suffix and falls back
        // to HDR, while the save format goes by the ending "tiff" and still gives SaveTiff.
        QTest::newRow("a name ending in tiff") << "/p/phototiff" << "HDR" << int(FileFormats::SaveTiff);
        QTest::newRow("cr2") << "/p/a.cr2" << "RAW" << int(FileFormats::SaveNone);
        QTest::newRow("FFF") << "/p/a.FFF" << "RAW" << int(FileFormats::SaveNone);
        // exr and hdr have save formats of their own although saveFormats() does not list them.
        QTest::newRow("exr") << "/p/a.exr" << "HDR" << int(FileFormats::SaveExr);
        QTest::newRow("HDR") << "/p/a.HDR" << "HDR" << int(FileFormats::SaveHdr);
        // HDR is also the class for an unknown or absent suffix, so that class alone does not
        // prove an HDR file.
        QTest::newRow("unknown") << "/p/a.xyz" << "HDR" << int(FileFormats::SaveNone);
        QTest::newRow("none") << "/p/a" << "HDR" << int(FileFormats::SaveNone);
        // The ".png" belongs to the folder, and a dot there must not be taken for the file's
        // suffix.
        QTest::newRow("dot in the folder only") << "/p.png/a" << "HDR" << int(FileFormats::SaveNone);
        // Only the last suffix counts: jpg decides, not png.
        QTest::newRow("two suffixes") << "/p/a.png.jpg" << "LDR" << int(FileFormats::SaveJpeg);
    }

    void classAndSaveFormat()
    {
        QFETCH(QString, path);
        QFETCH(QString, imageClass);
        QFETCH(int, saveFormat);
        QCOMPARE(FileFormats::imageClassName(path), imageClass);
        QCOMPARE(int(FileFormats::saveFormatOf(path)), saveFormat);
    }

    // Dropped URLs: accepted files in drop order, an upper-case raw suffix included; other
    // files and addresses that are not local files are left out.
    void droppedUrls()
    {
        // Each rejected entry fails for its own reason: notes.txt by its suffix, the web address
        // by not being local although png is accepted, and the last by having no suffix.
        const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/p/one.jpg")),
                               QUrl::fromLocalFile(QStringLiteral("/p/notes.txt")),
                               QUrl(QStringLiteral("https://example.org/web.png")),
                               QUrl::fromLocalFile(QStringLiteral("/p/RAW SHOT.NEF")),
                               QUrl::fromLocalFile(QStringLiteral("/p/no suffix"))};
        // Paths come back as dropped, with the space and the upper-case suffix kept; only the
        // suffix comparison ignores case.
        QCOMPARE(FileFormats::acceptedDropPaths(urls), QStringList({"/p/one.jpg", "/p/RAW SHOT.NEF"}));
        QVERIFY(FileFormats::acceptedDropPaths({QUrl::fromLocalFile(QStringLiteral("/p/notes.txt"))}).isEmpty());
    }
};

QTEST_MAIN(TestFileFormats)
#include "test_file_formats.moc"
