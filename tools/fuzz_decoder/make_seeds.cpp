// Writes the fuzzing seed corpus: small valid files of every kind the decoder accepts and the
// hand-made hostile ones (the tests' own picture files), each behind the byte that the fuzz
// target reads as its mode.
//   fuzz_seeds <folder>

#include "tests/kelm/objects/FuzzCase.h"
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
    std::vector<PictureFiles::SFile> files = PictureFiles::seedFiles();
    for (const PictureFiles::SFile& f : PictureFiles::hostileFiles())
        files.push_back(f);
    for (const PictureFiles::SFile& f : files) {
        // Every file in each of the decoder's modes; raw files with a raw file's name.
        for (int iMode = 0; iMode < 3; ++iMode) {
            const QByteArray bytes = FuzzCase::inputOf(iMode, FuzzCase::suffixIndexOf(f.sName), f.bytes);
            if (!PictureFiles::write(dir.filePath(QStringLiteral("%1-%2").arg(iMode).arg(f.sName)), bytes))
                return 1;
            ++iWritten;
        }
    }
    std::printf("%d seed files in %s\n", iWritten, qPrintable(dir.path()));
    return 0;
}
