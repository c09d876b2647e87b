// Merges bracketed exposures of one scene into one picture with the tone-mapping merge job
// ("tmo.cfg"), exactly as the engine client runs it, and writes the result with the engine's
// writer. An output ending in ".hdr" or ".exr" gets the merged radiance instead (as the
// full-parameter save writes it).

#include "engine_client/CTMOThread.h"
#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmMerge.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/ImageWriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QEventLoop>

#include <cstdio>

using namespace Kelm;

// Decodes all exposures first, then goes one of two ways. For radiance it calls the merge directly
// and writes what comes back, without using the tone values. For a picture it runs the engine
// client's job, waits for its result in an event loop and writes the output entity's first image.
int main(int argc, char** argv)
{
    // The platform is chosen while QGuiApplication is constructed, so this can't come later.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Merges bracketed exposures (any order) into one picture (JPEG, PNG, BMP, TIFF), "
                                                    "or their radiance (.hdr, .exr)."));
    parser.addHelpOption();
    QCommandLineOption alignOption(QStringLiteral("align"), QStringLiteral("Shift the exposures onto the middle one."));
    QCommandLineOption ghostOption(QStringLiteral("antighost"), QStringLiteral("Show what moved between the exposures once."));
    QCommandLineOption toneOption(QStringLiteral("tone"),
                                  QStringLiteral("Tone values: type, LTB strength, LTB local lighting, LTE strength, LTE fill light, "
                                                 "FTC strength (default: the engine client's 0,58,45,42,0,58)."),
                                  QStringLiteral("values"), QStringLiteral("0,58,45,42,0,58"));
    QCommandLineOption outOption(QStringLiteral("o"), QStringLiteral("The picture to write (JPEG, PNG, ...)."), QStringLiteral("file"));
    parser.addOptions({ alignOption, ghostOption, toneOption, outOption });
    parser.addPositionalArgument(QStringLiteral("exposures"), QStringLiteral("The exposures' files."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty() || !parser.isSet(outOption)) {
        // Prints the help and ends the process with code 1; it does not return.
        parser.showHelp(1);
    }
    // The output path is made absolute, and the starting folder is remembered for the inputs,
    // before the current directory changes below. A relative path resolved after that would point
    // beside the program, not to where the user called it.
    const QString sOut = QFileInfo(parser.value(outOption)).absoluteFilePath();
    // The configuration and pipeline files lie beside the program.
    const QDir here = QDir::current();
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    // Declared before the job that gets their addresses, so they are destroyed after it.
    CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity")),
        output(QStringLiteral("LDRCacheImageEntity"));
    // One exposure that can't be decoded ends the run before any merging.
    for (const QString& sFile : files) {
        const SDecodeResult decoded = decodeImageFile(here.absoluteFilePath(sFile));
        if (decoded.iCode < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(decoded.sMessage));
            return 1;
        }
        source.addImage(decoded.image);
    }
    if (sOut.endsWith(QLatin1String(".hdr")) || sOut.endsWith(QLatin1String(".exr"))) {
        std::vector<cv::Mat> exposures;
        for (int i = 0; i < source.getImageCount(); ++i)
            exposures.push_back(source.getImage(i));
        CAlgorithmMerge::SOptions options;
        options.bAlign = parser.isSet(alignOption);
        options.bAntiGhost = parser.isSet(ghostOption);
        options.bHDR = true;
        QString sMsg;
        if (writeImageFile(CAlgorithmMerge::merge(exposures, options), sOut, sMsg) < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(sMsg));
            return 1;
        }
        std::printf("%s: the radiance of %d exposures\n", qPrintable(sOut), int(files.size()));
        return 0;
    }
    int tone[8] = { 0, 58, 45, 42, 0, 58, 0, -1 };
    const QStringList values = parser.value(toneOption).split(QLatin1Char(','));
    // The first six values can be replaced; the last two stay fixed. A shorter list keeps the
    // rest: "1,50" gives 1, 50, 45, 42, 0, 58, 0, -1.
    for (int i = 0; i < 6 && i < values.size(); ++i)
        tone[i] = values[i].trimmed().toInt();

    CTMOThread job(nullptr);
    job.setParam(&source, &merge, &output, tone, files.first(), parser.isSet(alignOption), parser.isSet(ghostOption), 0);
    int iCode = 0;
    QString sMsg;
    QEventLoop loop;
    // Connected before the start, so the result can't be missed. With the loop as context object
    // the lambda runs in the main thread: a result sent from another thread is queued until exec()
    // handles it, so iCode and sMsg need no lock, and an early finish still ends the loop.
    QObject::connect(&job, qOverload<int, const QString&, int>(&CEngineWorker::finished), &loop, [&](int iResult, const QString& sText, int) {
        iCode = iResult;
        sMsg = sText;
        loop.quit();
    });
    job.start();
    loop.exec();
    if (iCode < 0) {
        std::fprintf(stderr, "the merge failed: %s\n", qPrintable(sMsg));
        return 1;
    }
    // This line is reached with a code of zero or more; the writer reports its own failure in the
    // same sMsg.
    if (writeImageFile(output.getImage(0), sOut, sMsg) < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(sMsg));
        return 1;
    }
    std::printf("%s: %d exposures merged\n", qPrintable(sOut), int(files.size()));
    return 0;
}
