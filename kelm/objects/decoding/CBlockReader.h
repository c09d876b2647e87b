#pragma once

#include "kelm/objects/decoding/CByteSource.h"

#include <cstring>
#include <vector>

namespace Kelm {

// Byte-wise reading of a source from its current position, through a block of 64 KB: for the
// decoders that take their data a byte at a time (run lengths, LZW, scanlines).
class CBlockReader
{
public:
    explicit CBlockReader(CByteSource& source)
        : m_source(source)
        , m_block(kBlock)
    {
    }
    // A byte, or -1 at the end of the data (or after a cancel).
    int next()
    {
        if (m_iAt == m_iHave && !refill())
            return -1;
        return m_block[size_t(m_iAt++)];
    }
    bool read(uchar* pOut, qint64 n)
    {
        while (n > 0) {
            if (m_iAt == m_iHave && !refill())
                return false;
            const qint64 iTake = qMin(n, m_iHave - m_iAt);
            std::memcpy(pOut, m_block.data() + m_iAt, size_t(iTake));
            pOut += iTake;
            m_iAt += iTake;
            n -= iTake;
        }
        return true;
    }
    bool ended() const { return m_bEnded; }
    // The source position of the next byte.
    qint64 position() const { return m_source.tell() - (m_iHave - m_iAt); }

private:
    static constexpr qint64 kBlock = 1 << 16;

    bool refill()
    {
        m_iHave = m_bEnded ? 0 : m_source.read(m_block.data(), kBlock);
        m_iAt = 0;
        m_bEnded = m_iHave <= 0;
        return !m_bEnded;
    }

    CByteSource& m_source;
    std::vector<uchar> m_block;
    qint64 m_iHave = 0;
    qint64 m_iAt = 0;
    bool m_bEnded = false;
};

} // namespace Kelm
