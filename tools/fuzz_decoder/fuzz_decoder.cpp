// libFuzzer target of decodeImageFile: each input is a file and the mode it is decoded in
// (tests/kelm/objects/FuzzCase.h says how they are read).

#include "kelm/objects/ImageDecoder.h"
#include "tests/kelm/objects/FuzzCase.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <unistd.h>

using namespace Kelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzCase::SCase c;
    if (!FuzzCase::fromInput(pData, uSize, c))
        return 0;
    static const QString sDir = [] {
        const QString s = QStringLiteral("/dev/shm/fuzz_decoder-%1").arg(getpid());
        QDir().mkpath(s);
        return s;
    }();
    const QString sPath = QStringLiteral("%1/input.%2").arg(sDir, c.sSuffix);
    {
        QFile file(sPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(c.file);
    }
    const SDecodeResult result = decodeImageFile(sPath, c.options);
    if (result.iCode == DECODE_OK && (result.image.empty() || result.image.type() != CV_8UC3))
        __builtin_trap(); // a success must carry a picture
    if (result.iCode != DECODE_OK && result.sMessage.isEmpty())
        __builtin_trap(); // a failure must say why
    return 0;
}
