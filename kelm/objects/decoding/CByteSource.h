#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace Kelm {

class CDecodeJob;

// The bytes of a picture: a file (read through stdio with 64-bit offsets) or a block of memory
// (an embedded preview). Every read first polls the job's cancel state: a cancelled read reads
// nothing, as if the file ended there.
class CByteSource
{
public:
    CByteSource(CDecodeJob& job, const QString& sPath);
    CByteSource(CDecodeJob& job, const QByteArray& bytes);
    ~CByteSource();
    CByteSource(const CByteSource&) = delete;
    CByteSource& operator=(const CByteSource&) = delete;

    bool isOpen() const { return m_pFile || m_bMemory; }
    qint64 size() const { return m_iSize; }
    qint64 tell() const { return m_iPosition; }
    // False for an offset outside 0..size.
    bool seek(qint64 iOffset);
    bool skip(qint64 iBytes) { return iBytes >= 0 && iBytes <= m_iSize - m_iPosition && seek(m_iPosition + iBytes); }
    // Up to iBytes at the position; fewer at the end of the data or after a cancel.
    qint64 read(void* pBuffer, qint64 iBytes);
    bool readExact(void* pBuffer, qint64 iBytes) { return read(pBuffer, iBytes) == iBytes; }
    // One byte, or -1 at the end.
    int getByte();
    bool cancelled() const;
    CDecodeJob& job() const { return m_job; }
    // All the bytes at once (a file is mapped, read-only), or null when that fails.
    const uchar* mapped();

private:
    CDecodeJob& m_job;
    FILE* m_pFile = nullptr;
    bool m_bMemory = false;
    QByteArray m_memory;
    qint64 m_iSize = 0;
    qint64 m_iPosition = 0;
    // Small reads (header walks) come from this buffer.
    unsigned char m_buffer[8192];
    qint64 m_iBufferStart = 0;
    qint64 m_iBufferLength = 0;
    void* m_pMapped = nullptr;
};

} // namespace Kelm
