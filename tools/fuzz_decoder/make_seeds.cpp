// Writes the fuzzing seed corpus: small valid files of every kind the decoder accepts (the
// tests' own picture files), each behind the byte that the fuzz target reads as its mode.
//   fuzz_seeds <folder>

#include "tests/kelm/objects/PictureFiles.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QDir dir(app.arguments()[1]);
    if (!QDir().mkpath(dir.path()))
        return 1;
    int iWritten = 0;
    for (const PictureFiles::SFile& f : PictureFiles::seedFiles()) {
        // Every file in each of the decoder's modes; raw files with a raw file's name.
        for (char cMode = 0; cMode < 3; ++cMode) {
            const char cName = f.sName.endsWith(QLatin1String(".dng")) ? char(2 << 2) : 0;
            const QByteArray bytes = QByteArray(1, char(cMode | cName)) + f.bytes;
            if (!PictureFiles::write(dir.filePath(QStringLiteral("%1-%2").arg(int(cMode)).arg(f.sName)), bytes))
                return 1;
            ++iWritten;
        }
    }
    std::printf("%d seed files in %s\n", iWritten, qPrintable(dir.path()));
    return 0;
}
