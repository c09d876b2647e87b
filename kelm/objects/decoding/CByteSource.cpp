/*
 * Serves one logical position over either a file or a block of memory. Reads are clamped to the
 * size taken at construction; a file read drains the small buffer first and then goes to the disk
 * by absolute offset, so the FILE's own position never matters between calls. Seeking moves just
 * the logical position, and mapping leaves it alone.
 */
#include "kelm/objects/decoding/CByteSource.h"

#include "kelm/objects/decoding/CDecodeJob.h"

#include <QFile>

#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>

namespace Kelm {

CByteSource::CByteSource(CDecodeJob& job, const QString& sPath)
    : m_job(job)
{
    m_pFile = std::fopen(QFile::encodeName(sPath).constData(), "rb");
    struct stat info {};
    // On some systems fopen() also opens a directory, so whatever is not a regular file is closed
    // again and isOpen() reports false.
    if (m_pFile && (fstat(fileno(m_pFile), &info) != 0 || !S_ISREG(info.st_mode))) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (m_pFile)
        m_iSize = qint64(info.st_size);
}

CByteSource::CByteSource(CDecodeJob& job, const QByteArray& bytes)
    : m_job(job)
    , m_bMemory(true)
    , m_memory(bytes)
    , m_iSize(bytes.size())
{
}

CByteSource::~CByteSource()
{
    if (m_pMapped)
        munmap(m_pMapped, size_t(m_iSize));
    if (m_pFile)
        std::fclose(m_pFile);
}

bool CByteSource::cancelled() const { return m_job.cancelled(); }

bool CByteSource::seek(qint64 iOffset)
{
    // An offset equal to the size is accepted; the next read there returns 0.
    if (iOffset < 0 || iOffset > m_iSize)
        return false;
    m_iPosition = iOffset;
    return true;
}

qint64 CByteSource::read(void* pBuffer, qint64 iBytes)
{
    if (iBytes <= 0 || m_job.cancelled())
        return 0;
    iBytes = qMin(iBytes, m_iSize - m_iPosition);
    if (iBytes <= 0)
        return 0;
    auto* pOut = static_cast<unsigned char*>(pBuffer);
    if (m_bMemory) {
        std::memcpy(pOut, m_memory.constData() + m_iPosition, size_t(iBytes));
        m_iPosition += iBytes;
        return iBytes;
    }
    qint64 iDone = 0;
    // What the buffer holds of the request.
    if (m_iPosition >= m_iBufferStart && m_iPosition < m_iBufferStart + m_iBufferLength) {
        // With bytes 0 to 8191 buffered, a read of 10 at 8190 takes 2 here, and the loop below
        // refills from 8192 for the other 8.
        const qint64 iHave = qMin(iBytes, m_iBufferStart + m_iBufferLength - m_iPosition);
        std::memcpy(pOut, m_buffer + (m_iPosition - m_iBufferStart), size_t(iHave));
        iDone = iHave;
    }
    while (iDone < iBytes) {
        const qint64 iAt = m_iPosition + iDone;
        const qint64 iWanted = iBytes - iDone;
        if (fseeko(m_pFile, off_t(iAt), SEEK_SET) != 0)
            break;
        if (iWanted >= qint64(sizeof m_buffer)) {
            // Large reads go straight to the caller, in pieces that keep a cancel prompt.
            const size_t uPiece = size_t(qMin<qint64>(iWanted, qint64(4) << 20));
            // Direct reads bypass the buffer, whose contents stay valid for their own range.
            const size_t uRead = std::fread(pOut + iDone, 1, uPiece, m_pFile);
            iDone += qint64(uRead);
            if (uRead < uPiece || m_job.cancelled())
                break;
        } else {
            const size_t uRead = std::fread(m_buffer, 1, sizeof m_buffer, m_pFile);
            m_iBufferStart = iAt;
            m_iBufferLength = qint64(uRead);
            const qint64 iHave = qMin<qint64>(iWanted, qint64(uRead));
            std::memcpy(pOut + iDone, m_buffer, size_t(iHave));
            iDone += iHave;
            // The file gave less than its size promised, so the read ends short.
            if (iHave < iWanted)
                break;
        }
    }
    m_iPosition += iDone;
    return iDone;
}

const uchar* CByteSource::mapped()
{
    if (m_bMemory)
        return reinterpret_cast<const uchar*>(m_memory.constData());
    // The mapping is made once and kept until destruction. An empty file is left out because
    // mmap() refuses a length of zero.
    if (!m_pMapped && m_pFile && m_iSize > 0) {
        void* p = mmap(nullptr, size_t(m_iSize), PROT_READ, MAP_PRIVATE, fileno(m_pFile), 0);
        m_pMapped = p == MAP_FAILED ? nullptr : p;
    }
    return static_cast<const uchar*>(m_pMapped);
}

int CByteSource::getByte()
{
    unsigned char c = 0;
    // The byte comes back as 0 to 255, so 0xFF stays distinct from -1.
    return read(&c, 1) == 1 ? int(c) : -1;
}

} // namespace Kelm
