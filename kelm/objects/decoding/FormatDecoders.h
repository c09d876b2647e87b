#pragma once

// The decoders of the accepted formats. Each reads its header first, admits the decode with
// CDecodeJob::admit before any pixel memory is allocated, polls the cancel state between
// rows or chunks, and on failure returns false with the job's code and message set.

namespace Kelm {

class CByteSource;
class CDecodeJob;
struct SDecoded;

bool decodeBmp(CByteSource& source, CDecodeJob& job, SDecoded& out);
bool decodeGif(CByteSource& source, CDecodeJob& job, SDecoded& out);
bool decodeHdr(CByteSource& source, CDecodeJob& job, SDecoded& out);
// JPEG, decoded at 1/2, 1/4 or 1/8 of its size where the options' fit size allows (bFastReduce).
bool decodeJpeg(CByteSource& source, CDecodeJob& job, SDecoded& out);
bool decodePng(CByteSource& source, CDecodeJob& job, SDecoded& out);
bool decodeTiff(CByteSource& source, CDecodeJob& job, SDecoded& out);
bool decodeExr(CByteSource& source, CDecodeJob& job, SDecoded& out);
// Camera raw: its embedded preview (decoded as a JPEG or bitmap of its own).
bool decodeRaw(CByteSource& source, CDecodeJob& job, SDecoded& out);

} // namespace Kelm
