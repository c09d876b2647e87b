#pragma once

// How the decoder's fuzz target (tools/fuzz_decoder) reads an input, shared with the test that
// runs the inputs it found: the first byte holds the mode (its two low bits: full size, the
// screen fit with reduced decoding, the 500 x 500 icon, a 64 x 48 fit) and the file name's
// suffix (the next three bits; raw formats are partly known by it); the rest is the file.
// The budget is cut to 256 MB, so that the fuzzer's memory limit catches a decode that
// exceeds its budget.

#include "kelm/objects/ImageDecoder.h"

#include <QByteArray>
#include <QString>

namespace FuzzCase {

struct SCase {
    QByteArray file;
    QString sSuffix;
    Kelm::SDecodeOptions options;
};

// False for an empty input.
bool fromInput(const unsigned char* pData, size_t uSize, SCase& c);
// The input that stands for a file decoded in a mode (0 to 3) under a suffix (0 to 7).
QByteArray inputOf(int iMode, int iSuffix, const QByteArray& file);
// The suffix index of a file name's suffix (0 when it has none of the list).
int suffixIndexOf(const QString& sName);

} // namespace FuzzCase
