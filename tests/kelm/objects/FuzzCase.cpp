/*
 * Turns a flat run of bytes into a decoding case and back: the first byte picks the options and
 * the file suffix, and the rest is the file itself.
 */
#include "tests/kelm/objects/FuzzCase.h"

#include <QFileInfo>

namespace FuzzCase {

namespace {

// The position in this table is stored in the inputs, so reordering it changes what existing ones
// mean.
const char* const kSuffixes[8] = { "bin", "nef", "dng", "cr2", "crw", "raf", "orf", "jpg" };

} // namespace

bool fromInput(const unsigned char* pData, size_t uSize, SCase& c)
{
    if (uSize < 1)
        return false;
    // Bits 0 and 1 are the mode, bits 2 to 4 the suffix: 6 gives mode 2 and "nef".
    const int iMode = pData[0] & 3;
    c.sSuffix = QLatin1String(kSuffixes[(pData[0] >> 2) & 7]);
    c.file = QByteArray(reinterpret_cast<const char*>(pData + 1), int(uSize - 1));
    c.options = Kelm::SDecodeOptions();
    c.options.iBudgetBytes = qint64(256) << 20;
    if (iMode == 1 || iMode == 2) {
        c.options.iFitWidth = iMode == 1 ? 2000 : 500;
        c.options.iFitHeight = iMode == 1 ? 900 : 500;
        c.options.bFastReduce = true;
    } else if (iMode == 3) {
        c.options.iFitWidth = 64;
        c.options.iFitHeight = 48;
    }
    return true;
}

QByteArray inputOf(int iMode, int iSuffix, const QByteArray& file) { return QByteArray(1, char((iMode & 3) | ((iSuffix & 7) << 2))) + file; }

int suffixIndexOf(const QString& sName)
{
    const QString sSuffix = QFileInfo(sName).suffix().toLower();
    for (int i = 0; i < 8; ++i)
        if (sSuffix == QLatin1String(kSuffixes[i]))
            return i;
    return 0;
}

} // namespace FuzzCase
