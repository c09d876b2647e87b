// fennic_artwork: draws every picture of the program (except the effect tiles, which come
// from the effect renderer) into res/umbrix/Images/, writes the inventory README.md there
// and lists the pictures in res/umbrix/umbrix.qrc, one block per folder.
//
//   fennic_artwork [--images DIR] [--qrc FILE]
//
// Run by hand after changing a drawing; the build and the tests never run it.

#include "tools/artwork/Art.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// The folders this tool owns. The effect tiles (EffectIcon) belong to the effect renderer.
bool ownedFolder(const QString& sFolder)
{
    // The second test includes the slash, so folders below EffectIcon are excluded too, while a
    // folder whose name merely starts with those letters still counts as owned.
    return !sFolder.isEmpty() && sFolder != QLatin1String("EffectIcon") &&
           !sFolder.startsWith(QLatin1String("EffectIcon/"));
}

// Turns "WaitInfo/1.png" into "WaitInfo". A path without a folder gives ".", which ownedFolder
// accepts, so pictures lying directly in the images directory are treated as owned.
QString folderOf(const QString& sPath) { return QFileInfo(sPath).path(); }

// Deletes pictures in the owned folders that this run did not draw, so that a renamed
// picture leaves no stale file behind.
void removeStale(const QString& sDir, const QSet<QString>& drawn)
{
    // Searches all levels below sDir, but only for PNG and GIF files, so README.md is left alone.
    // Any other picture outside EffectIcon is deleted unless it was drawn now, so sDir must not be
    // a folder with unrelated pictures.
    QDirIterator it(sDir, {QStringLiteral("*.png"), QStringLiteral("*.gif")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString abs = it.next();
        // The path is made relative to sDir because the entries hold paths in that form, such as
        // "WaitInfo/1.png". The lookup is exact, including upper and lower case.
        const QString rel = QDir(sDir).relativeFilePath(abs);
        if (ownedFolder(folderOf(rel)) && !drawn.contains(rel)) {
            std::printf("removing stale %s\n", qPrintable(rel));
            QFile::remove(abs);
        }
    }
}

// The list is passed by value, so sorting it here leaves the caller's order unchanged.
bool writeReadme(const QString& sDir, QVector<Art::Entry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const Art::Entry& a, const Art::Entry& b) {
        return a.path.compare(b.path, Qt::CaseInsensitive) < 0;
    });
    QFile f(sDir + QStringLiteral("/README.md"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&f);
    // Counted in a pass of its own because the number appears in the text above the table.
    int extras = 0;
    for (const Art::Entry& e : entries)
        extras += e.extra ? 1 : 0;
    out << "# Pictures of the program\n\n"
           "Every picture here except `EffectIcon/` is drawn by `tools/artwork` (a small Qt program built with\n"
           "the project, run by hand: `build/bin/fennic_artwork`), which also writes this table and lists the\n"
           "files in `res/umbrix/umbrix.qrc`, one `<qresource prefix=\"/res/umbrix\">` block per folder. Change a\n"
           "drawing there and run it again; never edit the PNGs by hand. The effect and frame tiles of\n"
           "`EffectIcon/` come from the effect renderer and are left alone. To judge them in place,\n"
           "`build/bin/fennic_artwork_preview OUT_DIR` writes screenshots of a mock window, panels and dialogs\n"
           "built from the compiled-in pictures and the application style sheet (`--show SECONDS` puts them on\n"
           "screen, where the frameless dialogs take their real shapes).\n\n"
           "Look: a dark interface around the views' rgb(52, 52, 52); panels rgb(41, 42, 45), controls\n"
           "rgb(58, 59, 63) with a 1 px rim, light line-art icons, and one blue accent rgb(41, 151, 230) for what\n"
           "is chosen or pressed. Frameless dialogs take their outline from their background's alpha, so those\n"
           "backgrounds are rounded cards on a fully transparent outside. Every picture has the exact size of the\n"
           "widget it decorates; file names are kept exactly as the program uses them, odd spellings included.\n\n"
        << "Marked with * (" << extras
        << " pictures): names of our own, not fixed by the program: the disabled look of buttons whose\n"
           "style sheets name no disabled picture (a form uses them with a `:disabled` rule of its own), the\n"
           "disabled slider handle of the application style sheet, and the end tags of the brightness,\n"
           "contrast and saturation sliders (named by the selective-colour panel's form).\n\n"
           "| path | size | what it shows |\n|---|---|---|\n";
    for (const Art::Entry& e : entries) {
        QString role = e.role;
        // A bare vertical bar would end the table cell early and shift the rest of the row.
        role.replace(QLatin1Char('|'), QStringLiteral("\\|"));
        out << "| " << e.path << (e.extra ? " *" : "") << " | " << e.size.width() << " x " << e.size.height() << " | "
            << role << " |\n";
    }
    out << "\n" << entries.size() << " pictures.\n";
    return true;
}

// Replaces the blocks of the owned folders in the resource collection file with blocks for
// the pictures drawn now; other blocks (style sheet, effect tiles) are kept as they are.
bool writeQrc(const QString& sQrc, const QVector<Art::Entry>& entries)
{
    // The whole file is read and closed first, since the same path is opened again for writing at
    // the end.
    QFile in(sQrc);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString text = QString::fromUtf8(in.readAll());
    in.close();

    // The lazy match stops at the first closing tag, so neighbouring blocks are not taken as one.
    // The indentation before the block and the line break after it belong to the match, so a
    // dropped block leaves no blank line.
    static const QRegularExpression block(QStringLiteral("[ \\t]*<qresource[^>]*>(.*?)</qresource>[ \\t]*\\n?"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Captures the path after Images/, the same form as Entry::path. Files listed from elsewhere,
    // such as a style sheet, do not match and cannot make a block owned.
    static const QRegularExpression file(QStringLiteral("<file>\\s*Images/([^<]+?)\\s*</file>"));
    QString kept;
    int last = 0;
    auto it = block.globalMatch(text);
    int insertAt = -1;
    while (it.hasNext()) {
        const auto m = it.next();
        // One owned picture marks the whole block, which is then dropped with everything in it.
        // Effect tiles must therefore not share a block with pictures of an owned folder.
        bool owned = false;
        auto fm = file.globalMatch(m.captured(1));
        while (fm.hasNext()) {
            if (ownedFolder(folderOf(fm.next().captured(1))))
                owned = true;
        }
        // Text between blocks is copied whether or not the block after it is kept.
        kept += text.mid(last, m.capturedStart() - last);
        // insertAt remembers where the first owned block stood, so the new blocks go back to the
        // same place. It is a position in kept, not in text, since the two drift apart once a
        // block is dropped.
        if (!owned)
            kept += m.captured(0);
        else if (insertAt < 0)
            insertAt = kept.size();
        last = m.capturedEnd();
    }
    kept += text.mid(last);

    // The map iterates in key order and the files are sorted below, so the same set of pictures
    // gives the same text, whatever order they were drawn in.
    QMap<QString, QStringList> byFolder;
    for (const Art::Entry& e : entries)
        byFolder[folderOf(e.path)] << e.path;
    QString blocks;
    for (auto f = byFolder.begin(); f != byFolder.end(); ++f) {
        QStringList files = f.value();
        std::sort(files.begin(), files.end());
        blocks += QStringLiteral("    <qresource prefix=\"/res/umbrix\">\n");
        for (const QString& path : files)
            blocks += QStringLiteral("        <file>Images/%1</file>\n").arg(path);
        blocks += QStringLiteral("    </qresource>\n");
    }
    // With no owned block to replace, as in a file that lists only other resources, the new blocks
    // go right before the closing tag.
    if (insertAt < 0)
        insertAt = kept.lastIndexOf(QStringLiteral("</RCC>"));
    // Without that tag either, the function gives up before the file is opened for writing, so its
    // content stays untouched.
    if (insertAt < 0)
        return false;
    kept.insert(insertAt, blocks);

    QFile out(sQrc);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    out.write(kept.toUtf8());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when the application object is constructed, so this must come
    // first. Offscreen lets the tool run without a display; a value already set in the environment
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before any drawing, because fonts and their metrics depend on it.
    QGuiApplication app(argc, argv);

    QString sImages = QStringLiteral(FENNIC_SOURCE_DIR "/res/umbrix/Images");
    QString sQrc = QStringLiteral(FENNIC_SOURCE_DIR "/res/umbrix/umbrix.qrc");
    const QStringList args = app.arguments();
    // Options are read as name and value pairs. An unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--images"))
            sImages = args[i + 1];
        else if (args[i] == QLatin1String("--qrc"))
            sQrc = args[i + 1];
    }
    QDir().mkpath(sImages);

    Art::Sheet sheet(QDir(sImages).absolutePath());
    // These calls must all come before the entries are read below. Leaving one out makes its
    // pictures count as stale: they are deleted from disk and dropped from the README and the
    // resource file.
    Art::drawLeftTool(sheet);
    Art::drawStatusbar(sheet);
    Art::drawToolBar(sheet);
    Art::drawBottomStrip(sheet);
    Art::drawCompare(sheet);
    Art::drawSelectivePanel(sheet);
    Art::drawFastAdjustPanel(sheet);
    Art::drawShiftStyles(sheet);
    Art::drawRightAdjust(sheet);
    Art::drawStartup(sheet);
    Art::drawSaveTip(sheet);
    Art::drawSettings(sheet);
    Art::drawRenderOpen(sheet);
    Art::drawEffectTab(sheet);
    Art::drawWaitAndCursors(sheet);

    QSet<QString> drawn;
    for (const Art::Entry& e : sheet.entries())
        drawn.insert(e.path);
    removeStale(sheet.dir(), drawn);

    // Starts from the sheet's own count, so a failure there also makes the exit code 1 even if
    // both text files are written.
    int failures = sheet.failures();
    if (!writeReadme(sheet.dir(), sheet.entries())) {
        std::fprintf(stderr, "cannot write README.md\n");
        ++failures;
    }
    // An empty --qrc value skips the resource file without counting as a failure.
    if (!sQrc.isEmpty() && !writeQrc(sQrc, sheet.entries())) {
        std::fprintf(stderr, "cannot update %s\n", qPrintable(sQrc));
        ++failures;
    }
    std::printf("%d pictures in %s\n", int(sheet.entries().size()), qPrintable(sheet.dir()));
    return failures == 0 ? 0 : 1;
}
