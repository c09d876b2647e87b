#pragma once
// Writes pictures to one file in the background, the latest one winning: a PNG of a working
// picture takes tens to hundreds of milliseconds, which the user-interface thread must not wait
// for on every render. The file is replaced atomically, so readers never see half a picture.

#include <QImage>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class CLatestImageWriter
{
public:
    explicit CLatestImageWriter(const QString& sPath);
    // Writes what is still pending, then stops.
    ~CLatestImageWriter();
    CLatestImageWriter(const CLatestImageWriter&) = delete;
    CLatestImageWriter& operator=(const CLatestImageWriter&) = delete;

    // Queues the picture, replacing one not yet written. A failed write is ignored.
    void write(const QImage& image);
    // Blocks until nothing is pending or being written.
    void waitIdle();
    QString path() const { return m_sPath; }

private:
    void run();

    const QString m_sPath;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QImage m_pending;
    bool m_bBusy = false;
    bool m_bStop = false;
    std::thread m_thread;
};
