#include "selective_colour/LatestImageWriter.h"

#include <QColorSpace>
#include <QSaveFile>

namespace {

// The file holds sRGB pixels and no colour profile, which readers take as sRGB. A picture that
// came with a profile of its own is converted rather than given that profile: Qt writes any
// profile, an sRGB one included, as an iCCP chunk, and libpng warns about such a chunk where a
// plain sRGB picture needs none.
QImage plainSrgb(QImage image)
{
    const QColorSpace sRgb(QColorSpace::SRgb);
    if (image.colorSpace().isValid() && image.colorSpace() != sRgb)
        image.convertToColorSpace(sRgb);
    image.setColorSpace(QColorSpace());
    return image;
}

} // namespace

CLatestImageWriter::CLatestImageWriter(const QString& sPath)
    : m_sPath(sPath)
    , m_thread([this] { run(); })
{
}

CLatestImageWriter::~CLatestImageWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void CLatestImageWriter::write(const QImage& image)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A deep copy: the engine may reuse the buffer of the picture it reported.
        m_pending = image.copy();
    }
    m_wake.notify_one();
}

void CLatestImageWriter::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending.isNull() && !m_bBusy; });
}

void CLatestImageWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || !m_pending.isNull(); });
        if (m_pending.isNull()) // stopping with nothing left to write
            break;
        QImage image;
        image.swap(m_pending);
        m_bBusy = true;
        lock.unlock();
        image = plainSrgb(image);
        QSaveFile file(m_sPath);
        // Light compression: the file is rewritten on every render.
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG", 90))
            file.commit();
        lock.lock();
        m_bBusy = false;
        m_idle.notify_all();
    }
    m_idle.notify_all();
}
