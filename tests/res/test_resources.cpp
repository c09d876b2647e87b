/*
 * Checks the resources compiled into the program from two sides: the paths that the source tree
 * spells out, and the pictures that are really compiled in. Qt Test runs initTestCase once before
 * the other functions, and the later lookups of ":/" paths rely on the resources it registers
 * there. Loading is judged by one shared helper that returns a problem text, empty when the
 * resource is fine, so a row test and a whole-tree walk can both report through it. Two further
 * tables fix picture sizes and the transparent corners of dialog backgrounds. The last test works
 * on live widgets and changes the application-wide style sheet, which it clears again at the end.
 */
#include "res/umbrix/FennicResources.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The macro has to expand to a string literal. The sources are read from this directory when the
// test runs, so the tree must still be there and not just the built program.
const QString kSourceDir = QStringLiteral(FENNIC_SOURCE_DIR);
// Ends in a slash because the tests append names relative to the picture folder directly to it.
const QString kImages = QStringLiteral(":/res/umbrix/Images/");

// Resource paths written out in full in the forms, sources and style sheets of the tree,
// each with the first place that names it. Paths built at run time ("%1.png") are not
// literal and are left to the tests of their owners.
QMap<QString, QString> namedResources()
{
    // The character class leaves out '%', quotes and brackets. So "url(:/res/umbrix/Images/a.png)"
    // yields the path up to "png", while a pattern with "%1" between the prefix and the extension
    // gives no match. An extension that is not listed here is not collected.
    static const QRegularExpression re(QStringLiteral(":/res/umbrix/[A-Za-z0-9_./-]+\\.(?:png|gif|jpg|qss|qm)"));
    QMap<QString, QString> found;
    QDirIterator it(kSourceDir,
                    {QStringLiteral("*.ui"), QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qss")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The exclusions below compare against the path relative to the tree, so they look only at
        // its top level. A checkout that itself lies under a directory called "build" is still
        // scanned, whereas "build-debug/x.cpp" is skipped along with "build/x.cpp".
        const QString rel = QDir(kSourceDir).relativeFilePath(file);
        // Build trees and the pictures themselves are not sources.
        if (rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1String(".git")) ||
            rel.startsWith(QLatin1String("res/umbrix/Images/")))
            continue;
        QFile f(file);
        // A file that cannot be opened adds no names and does not stop the scan.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        auto m = re.globalMatch(text);
        while (m.hasNext()) {
            const auto hit = m.next();
            const QString path = hit.captured(0);
            // Only the first sighting is kept. Within a file that is the earliest one; between
            // files it depends on the order in which the iterator delivers them. The map sorts by
            // path, so the rows built from it come out in a stable order anyway.
            if (!found.contains(path)) {
                const int line = text.left(hit.capturedStart()).count(QLatin1Char('\n')) + 1;
                found.insert(path, QStringLiteral("%1:%2").arg(rel).arg(line));
            }
        }
    }
    return found;
}

// A picture loads when it decodes to a non-empty image; an animation must give every frame.
QString loadProblem(const QString& path)
{
    // Style sheets and translations are not images, so for them existence is the whole check. An
    // empty result means no problem, and both callers test for exactly that.
    if (path.endsWith(QLatin1String(".qss")) || path.endsWith(QLatin1String(".qm")))
        return QFile::exists(path) ? QString() : QStringLiteral("missing");
    QImageReader reader(path);
    if (!reader.canRead())
        return QStringLiteral("cannot be read: ") + reader.errorString();
    // The reader reports 0 for formats without animation and may report a negative count on error.
    // The lower bound of 1 makes sure a still picture is decoded once instead of passing with no
    // read at all.
    const int frames = qMax(1, reader.imageCount());
    for (int i = 0; i < frames; ++i) {
        // Each read() moves the same reader on to the next frame, so the reader must not be
        // recreated inside the loop. The frame number in the message counts from 0.
        const QImage img = reader.read();
        if (img.isNull())
            return QStringLiteral("frame %1 does not decode: %2").arg(i).arg(reader.errorString());
    }
    return QString();
}

}  // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without that ending, so the two must be renamed together,
// and a test has to stay a private slot to be run.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fennicInitResources(); }

    void namedPictureLoads_data();
    void namedPictureLoads();
    void everyCompiledPictureLoads();
    void waitAnimationHasTwelveFrames();
    void widgetPictureSizes_data();
    void widgetPictureSizes();
    void framelessBackgroundsCutCorners_data();
    void framelessBackgroundsCutCorners();
    void adjustmentTabBarHasNoHeight();
};

void TestResources::namedPictureLoads_data()
{
    // Column names and types must agree with the QFETCH lines of the test that reads them; a
    // mismatch shows up only at run time.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("where");
    const QMap<QString, QString> named = namedResources();
    QVERIFY2(named.contains(QStringLiteral(":/res/umbrix/Images/Advanced/blotraslider.png")),
             "the scan does not see the application style sheet");
    // One row per path, tagged with the path itself, so a single resource can be picked on the
    // command line and one missing picture does not hide the others. A path newly written into a
    // source gets its row without an edit here.
    for (auto it = named.begin(); it != named.end(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

// The message carries the file and line collected by the scan, which leads straight to the place
// that uses the resource.
void TestResources::namedPictureLoads()
{
    QFETCH(QString, path);
    QFETCH(QString, where);
    const QString problem = loadProblem(path);
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1 (named in %2) %3").arg(path, where, problem)));
}

// QVERIFY2 leaves the function at the first failure, so problems are gathered during the walk and
// checked once afterwards. One run then lists all the bad pictures, one per line.
void TestResources::everyCompiledPictureLoads()
{
    int count = 0;
    QStringList problems;
    QDirIterator it(kImages, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Text notes stored among the pictures would be rejected by the image reader; they are
        // left out of the count as well.
        if (path.endsWith(QLatin1String(".md")))
            continue;
        ++count;
        const QString problem = loadProblem(path);
        if (!problem.isEmpty())
            problems << path + QLatin1Char(' ') + problem;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // An empty or largely missing resource folder would give an empty problem list and pass the
    // check above. This lower bound catches that: 300 pictures still fail, 301 pass.
    QVERIFY2(count > 300, qPrintable(QStringLiteral("only %1 pictures are compiled in").arg(count)));
}

// Reads only the properties of the animation; its frames are decoded one by one in the walk over
// the compiled pictures. The height of 53 equals that of the "wait text backdrop" row in the size
// table.
void TestResources::waitAnimationHasTwelveFrames()
{
    QImageReader reader(kImages + QStringLiteral("WaitInfo/wait.gif"));
    QVERIFY(reader.supportsAnimation());
    QCOMPARE(reader.imageCount(), 12);
    QCOMPARE(reader.size(), QSize(53, 53));
    // The delay is in milliseconds. At zero, a player would have no pause to keep between frames.
    QVERIFY(reader.nextImageDelay() > 0);
}

// The pictures must have the size of the widget they decorate: a background picture is not
// scaled, so a smaller one leaves a gap and a larger one is cut off.
void TestResources::widgetPictureSizes_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QSize>("size");
    // Builds the file names of one control from its stem. With the stem "Advanced/undo" and dhp it
    // gives undo_default.png, undo_hover.png and undo_pressed.png in that folder; an empty suffix
    // gives the plain stem with ".png".
    auto states = [](const QString& stem, const QStringList& suffixes) {
        QStringList out;
        for (const QString& s : suffixes)
            out << stem + s + QStringLiteral(".png");
        return out;
    };
    // The two lists differ in the third state, _checked or _pressed. Using the wrong one for a
    // control asks for a file name that does not match, and the row fails as not loading.
    const QStringList dhc{QStringLiteral("_default"), QStringLiteral("_hover"), QStringLiteral("_checked")};
    const QStringList dhp{QStringLiteral("_default"), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    QStringList tools;
    for (const char* n : {"move", "printbrush", "eraser", "auto"})
        tools << states(QStringLiteral("Advanced/") + QLatin1String(n), dhc);
    tools << states(QStringLiteral("Advanced/undo"), dhp) << states(QStringLiteral("Advanced/redo"), dhp);
    for (const char* n : {"classic", "lomo", "bw", "art", "frame", "all"})
        tools << states(QStringLiteral("Advanced/fxeffect/") + QLatin1String(n), dhc);
    // These stems have a plain file for the normal state, hence the empty suffix, and a fourth,
    // disabled one. The dot in "F5.6" belongs to the name: the hover file is "F5.6_hover.png".
    for (const char* n : {"F11", "F8", "F5.6", "F2.8"})
        tools << states(QStringLiteral("Aperture/") + QLatin1String(n),
                        {QString(), QStringLiteral("_hover"), QStringLiteral("_checked"), QStringLiteral("_disable")});
    // The list holds 52 files by now: 12 for the four tools, 6 for undo and redo, 18 for the
    // effects and 16 for the apertures. They share one row because they share one size.
    QTest::newRow("tool buttons") << tools << QSize(41, 41);
    QTest::newRow("section switches")
        << (states(QStringLiteral("Advanced/adjust"), dhc) + states(QStringLiteral("Advanced/lens"), dhc) +
            states(QStringLiteral("Advanced/fxeffect/fxeffect"), dhc) + states(QStringLiteral("Aperture/aperture"), dhp) +
            QStringList{QStringLiteral("Basic/mode.png")})
        << QSize(241, 32);
    QTest::newRow("display buttons") << QStringList{QStringLiteral("Advanced/display_default_unchecked.png"),
                                                    QStringLiteral("Advanced/display_default_checked.png"),
                                                    QStringLiteral("Advanced/display_unchecked.png"),
                                                    QStringLiteral("Advanced/display_checked.png")}
                                     << QSize(120, 30);
    // Names are matched letter for letter, "opaclty" included. The caption below is "paintbrush"
    // although the button above is "printbrush", so the two name lists cannot be merged.
    QStringList tags{QStringLiteral("Advanced/brush_size.png"), QStringLiteral("Advanced/blur_radius.png"),
                     QStringLiteral("Advanced/opaclty.png")};
    for (const char* n : {"move", "paintbrush", "eraser", "auto", "undo", "redo"})
        tags << QStringLiteral("Advanced/%1_tag.png").arg(QLatin1String(n));
    for (const char* n : {"classic", "lomo", "bw", "art", "frame", "all"})
        tags << QStringLiteral("Advanced/fxeffect/%1_tag.png").arg(QLatin1String(n));
    QTest::newRow("captions") << tags << QSize(74, 14);
    QStringList ends;
    for (const char* n : {"smallbrushslider", "bigbrushslider", "lowblurslider", "highblurslider",
                          "lowopacltyslider", "highopacltyslider"})
        ends << QStringLiteral("Advanced/%1_tag.png").arg(QLatin1String(n));
    QTest::newRow("slider end tags") << ends << QSize(28, 28);
    QTest::newRow("slider handle") << states(QStringLiteral("Advanced/blotrahandle"), dhp) << QSize(16, 13);
    QTest::newRow("layer tabs") << QStringList{QStringLiteral("Advanced/Adjust/orgtab_checked.png"),
                                               QStringLiteral("Advanced/Adjust/orgtab_unchecked.png"),
                                               QStringLiteral("Advanced/Adjust/blurtab_checked.png"),
                                               QStringLiteral("Advanced/Adjust/blurtab_unchecked.png")}
                                << QSize(74, 31);
    // Each preset name feeds two rows: three state pictures for the button, and the plain
    // "name.png" for the caption, which has another size.
    QStringList presets, captions;
    for (const char* n : {"portrait", "architecture", "landscape", "macro"}) {
        presets << states(QStringLiteral("Basic/") + QLatin1String(n), dhc);
        captions << QStringLiteral("Basic/%1.png").arg(QLatin1String(n));
    }
    QTest::newRow("presets") << presets << QSize(49, 49);
    QTest::newRow("preset captions") << captions << QSize(84, 16);
    // Styles 2 and 5 are 3 pixels narrower than the rest, and a row can hold only one size. The
    // loop therefore sorts the files into two lists, 30 wide ones and 6 narrow ones.
    QStringList wide, narrow;
    for (int n = 1; n <= 12; ++n) {
        // The suffix of the third file changes with the number: style9_disable.png, but
        // style10_disabled.png.
        const QStringList files{QStringLiteral("ShiftStyle/style%1_unchecked.png").arg(n),
                                QStringLiteral("ShiftStyle/style%1_checked.png").arg(n),
                                QStringLiteral("ShiftStyle/style%1_%2.png").arg(n).arg(n >= 10 ? "disabled" : "disable")};
        (n == 2 || n == 5 ? narrow : wide) << files;
    }
    QTest::newRow("blur styles") << wide << QSize(78, 68);
    QTest::newRow("blur styles 2 and 5") << narrow << QSize(75, 68);
    // The plain pictures are listed by hand because the one for export is called "expert.png",
    // while its hover and pressed pictures start with "export". No single stem covers all three.
    QTest::newRow("open and export") << (QStringList{QStringLiteral("LeftTool/open.png"), QStringLiteral("LeftTool/expert.png")} +
                                         states(QStringLiteral("LeftTool/open"), {QStringLiteral("_hover"), QStringLiteral("_pressed")}) +
                                         states(QStringLiteral("LeftTool/export"), {QStringLiteral("_hover"), QStringLiteral("_pressed")}))
                                     << QSize(72, 73);
    QTest::newRow("share") << (QStringList{QStringLiteral("LeftTool/share.png")} +
                               states(QStringLiteral("LeftTool/share"), {QStringLiteral("_hover"), QStringLiteral("_pressed")}))
                           << QSize(53, 49);
    QTest::newRow("column top") << QStringList{QStringLiteral("LeftTool/topback.png")} << QSize(92, 18);
    QTest::newRow("column bottom") << QStringList{QStringLiteral("LeftTool/buttomback.png")} << QSize(92, 15);
    // Widths differ from category to category and only the height of 25 is common, so each
    // category gets its own row: "category lomo", for example, expects 52 x 25.
    const std::pair<const char*, int> cats[] = {{"classic", 57}, {"lomo", 52}, {"bw", 46}, {"art", 34}, {"frame", 61}};
    for (const auto& c : cats)
        QTest::newRow(qPrintable(QStringLiteral("category %1").arg(QLatin1String(c.first))))
            << QStringList{QStringLiteral("Statusbar/%1_unchecked.png").arg(QLatin1String(c.first)),
                           QStringLiteral("Statusbar/%1_checked.png").arg(QLatin1String(c.first))}
            << QSize(c.second, 25);
    QTest::newRow("status tool bar icons")
        << QStringList{QStringLiteral("Statusbar/rotateclockwise.png"), QStringLiteral("Statusbar/rotatecounterclockwise.png"),
                       QStringLiteral("Statusbar/compareSrc.png"), QStringLiteral("Statusbar/fit.png"),
                       QStringLiteral("Statusbar/org.png")}
        << QSize(27, 22);
    QTest::newRow("strip tiles") << QStringList{QStringLiteral("BottomThumnail/default.png"), QStringLiteral("BottomThumnail/press.png"),
                                                QStringLiteral("ToolBar/thumbnailbackground.png"),
                                                QStringLiteral("ToolBar/thumbnailbackground_hover.png"),
                                                QStringLiteral("ToolBar/thumbnailbackground_press.png")}
                                 << QSize(70, 70);
    QTest::newRow("strip arrows") << (states(QStringLiteral("BottomThumnail/moveleft"), dhp) +
                                      states(QStringLiteral("BottomThumnail/moveright"), dhp))
                                  << QSize(46, 46);
    QTest::newRow("strip ends") << QStringList{QStringLiteral("BottomThumnail/left.png"), QStringLiteral("BottomThumnail/right.png")}
                                << QSize(28, 74);
    QTest::newRow("compare captions") << QStringList{QStringLiteral("Compare/Before.png"), QStringLiteral("Compare/After.png")}
                                      << QSize(82, 31);
    QTest::newRow("start-up skip") << states(QStringLiteral("startup/close"), dhp) << QSize(51, 30);
    QTest::newRow("start-up open") << QStringList{QStringLiteral("startup/openfileBtn.png"),
                                                  QStringLiteral("startup/openfileBtn_hover.png"),
                                                  QStringLiteral("startup/openfileBtn_pressed.png")}
                                   << QSize(292, 64);
    QTest::newRow("logo") << QStringList{QStringLiteral("startup/GravelinLogo.png")} << QSize(100, 100);
    QTest::newRow("message buttons") << (states(QStringLiteral("SaveTip/yes"), dhp) + states(QStringLiteral("SaveTip/no"), dhp) +
                                         states(QStringLiteral("SaveTip/cancel"), dhp))
                                     << QSize(80, 20);
    QTest::newRow("notice sign") << QStringList{QStringLiteral("SaveTip/attention.png")} << QSize(40, 35);
    QTest::newRow("preferences choices") << QStringList{QStringLiteral("Other/comboBoxBack.png")} << QSize(152, 22);
    QTest::newRow("preferences arrow") << QStringList{QStringLiteral("Other/down_Arrow.png"), QStringLiteral("Other/down_Arrow_hover.png"),
                                                      QStringLiteral("Other/down_Arrow_pressed.png")}
                                       << QSize(24, 22);
    QTest::newRow("preferences buttons") << QStringList{QStringLiteral("Other/ok.png"), QStringLiteral("Other/ok_hover.png"),
                                                        QStringLiteral("Other/ok_press.png"), QStringLiteral("Other/cancel.png"),
                                                        QStringLiteral("Other/cancel_hover.png"), QStringLiteral("Other/cancel_press.png")}
                                         << QSize(83, 30);
    QTest::newRow("preferences close") << QStringList{QStringLiteral("Share/publish/closeBtn.png"),
                                                      QStringLiteral("Share/publish/closeBtn_hover.png"),
                                                      QStringLiteral("Share/publish/closeBtn_pressed.png")}
                                       << QSize(33, 20);
    QTest::newRow("preferences headings") << QStringList{QStringLiteral("Other/setting_savefileformat.png")} << QSize(95, 16);
    QTest::newRow("preferences labels") << QStringList{QStringLiteral("Other/setting_quality.png"), QStringLiteral("Other/setting_precision.png"),
                                                       QStringLiteral("Other/setting_colorspace.png")}
                                        << QSize(55, 13);
    QTest::newRow("wait text backdrop") << QStringList{QStringLiteral("WaitInfo/waitInfo.png")} << QSize(150, 53);
    QTest::newRow("placeholder buttons") << (states(QStringLiteral("RenderOpen/openFile"), dhp) +
                                             states(QStringLiteral("RenderOpen/openFolder"), dhp))
                                         << QSize(325, 68);
    QTest::newRow("shift cursor") << QStringList{QStringLiteral("TiltShift/shiftCursor.png")} << QSize(16, 16);
}

// The comparison is exact in both directions. The function returns at the first bad file of a row,
// so later files of that row are not reported until it is put right.
void TestResources::widgetPictureSizes()
{
    QFETCH(QStringList, files);
    QFETCH(QSize, size);
    // With an empty list the loop would not run and the row would pass without checking anything.
    QVERIFY(!files.isEmpty());
    for (const QString& f : files) {
        const QImage img(kImages + f);
        // Tested before the size, because a null image reports 0 x 0 and would otherwise be
        // described as a picture of the wrong size.
        QVERIFY2(!img.isNull(), qPrintable(f + QStringLiteral(" does not load")));
        QVERIFY2(img.size() == size, qPrintable(QStringLiteral("%1 is %2 x %3, the widget %4 x %5")
                                                    .arg(f)
                                                    .arg(img.width())
                                                    .arg(img.height())
                                                    .arg(size.width())
                                                    .arg(size.height())));
    }
}

// A frameless dialog takes its window shape from its background's alpha: the corners
// outside the rounded card must be cut away and the inside kept.
void TestResources::framelessBackgroundsCutCorners_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("save question") << QStringLiteral("SaveTip/saveWindowBg.png") << QSize(380, 118);
    QTest::newRow("information") << QStringLiteral("SaveTip/saveSuccessBack.png") << QSize(263, 118);
    QTest::newRow("start-up") << QStringLiteral("startup/startup_brackground.png") << QSize(636, 315);
    QTest::newRow("preferences") << QStringLiteral("Other/setting_background_image.png") << QSize(288, 406);
}

// Samples eight points per background, each in the picture's alpha and in the one-bit mask made
// from it. The alpha has to be exactly 0 or 255, so a half-transparent pixel fails at any of these
// points.
void TestResources::framelessBackgroundsCutCorners()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    // The conversion guarantees an alpha channel. A mask cannot be built from an RGB32 image, and
    // a background saved without transparency now fails plainly at its first corner, with alpha
    // 255 instead of 0.
    const QImage img = QImage(kImages + file).convertToFormat(QImage::Format_ARGB32);
    // Also stops a picture that did not load, before any pixel is read from it.
    QCOMPARE(img.size(), size);
    const QImage mask = img.createAlphaMask();
    // These are the last valid coordinates, not the width and height: a 380 x 118 background gives
    // w = 379 and h = 117.
    const int w = img.width() - 1, h = img.height() - 1;
    for (const QPoint& corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)}) {
        QCOMPARE(qAlpha(img.pixel(corner)), 0);
        QCOMPARE(mask.pixelIndex(corner), 0);
    }
    // For a 380 x 118 background these are (189, 58), (189, 1), (1, 58) and (367, 105). The two
    // points one pixel in from the top and left edges show that only the corners are cut, and the
    // last lies 12 pixels in from the bottom right corner, past its rounding.
    for (const QPoint& inside : {QPoint(w / 2, h / 2), QPoint(w / 2, 1), QPoint(1, h / 2), QPoint(w - 12, h - 12)}) {
        QCOMPARE(qAlpha(img.pixel(inside)), 255);
        QCOMPARE(mask.pixelIndex(inside), 1);
    }
}

// The application style sheet gives the adjustment panel's page tabs no height, while
// the tab widgets inside its pages keep theirs.
void TestResources::adjustmentTabBarHasNoHeight()
{
    QFile qss(QStringLiteral(":/res/umbrix/StyleSheets/umbrix.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    // Set before the widgets are built, and on the application rather than on the panel, so the
    // rules reach them the way they do in a running program.
    qApp->setStyleSheet(QString::fromLatin1(qss.readAll()));

    // The same widget tree is built once under each object name, because the rule must hold for
    // both. Style sheet selectors with '#' match on object names, so the names given here are part
    // of what is tested.
    for (const char* panelName : {"m_pAdjustmentWidget", "AdjustmentWidget"}) {
        // The panel lives on the stack and owns the rest through parent links, so the whole tree
        // goes away at the end of each pass, and also when a failed check returns early.
        QWidget panel;
        panel.setObjectName(QLatin1String(panelName));
        auto* layout = new QVBoxLayout(&panel);
        auto* pages = new QTabWidget;
        pages->setObjectName(QStringLiteral("tabWidget"));
        auto* page = new QWidget;
        // Being a child of the page makes the inner tab widget a descendant of the outer one. That
        // is the case a selector written too broadly would flatten too.
        auto* inner = new QTabWidget(page);
        inner->setObjectName(QStringLiteral("basicAdjustTabWidget"));
        inner->addTab(new QWidget, QStringLiteral("Colour"));
        inner->addTab(new QWidget, QStringLiteral("Grey"));
        pages->addTab(page, QStringLiteral("Tilt-shift"));
        pages->addTab(new QWidget, QStringLiteral("Selective colour"));
        layout->addWidget(pages);
        panel.resize(269, 600);
        panel.show();
        // Lets the pending show, style and layout events run before the size hints are read.
        QCoreApplication::processEvents();
        // Size hints are compared rather than geometry, as the inner tab widget sits in no layout
        // that would give it a size.
        QCOMPARE(pages->tabBar()->sizeHint().height(), 0);
        QVERIFY2(inner->tabBar()->sizeHint().height() > 10, panelName);
    }
    // The sheet belongs to the application and would otherwise outlive this test.
    qApp->setStyleSheet(QString());
}

// The tests need a QApplication for style sheets and widgets, and this macro creates one. The moc
// include below it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestResources)
#include "test_resources.moc"
