#pragma once

// Helpers of the job tests: the engine's record of the calls that change its objects, a job run
// to its report, taken as the engine client takes it, and the sample photo at a size.

#include "engine_client/CEngineJob.h"
#include "kelm/CBaseObject.h"
#include "kelm/ImageConvert.h"
#include "tests/engine_client/TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QStringList>
#include <QTimer>

#include <opencv2/imgproc.hpp>

namespace fennictest {

// Generous: jobs run many times slower under the thread sanitizer.
constexpr int kJobTimeout = 120000;

// The calls the engine records while this is alive.
class CCalls
{
public:
    CCalls()
    {
        Kelm::CBaseObject::setCallRecorder([this](const QString& sCall) { m_calls.add(sCall); });
    }
    ~CCalls() { Kelm::CBaseObject::setCallRecorder(nullptr); }
    QStringList list()
    {
        QStringList l;
        for (const QString& s : m_calls.items())
            l << s;
        return l;
    }
    // The calls made on one object.
    QStringList on(const QString& sObject)
    {
        QStringList l;
        for (const QString& s : list())
            if (s.section(QLatin1Char('.'), 0, 0) == sObject)
                l << s;
        return l;
    }

private:
    CRecorder<QString> m_calls;
};

// Runs a job to its report, taken on this thread through a queued connection as the client
// takes it; gives the code (-999 without a report) and the message.
inline int runToReport(Kelm::CEngineJob& job, QString* pMsg = nullptr)
{
    int iCode = -999;
    QEventLoop loop;
    QObject::connect(&job, qOverload<int, const QString&, int>(&Kelm::CEngineWorker::finished), &loop,
                     [&](int iResult, const QString& sMsg, int) {
                         iCode = iResult;
                         // A deep copy: the shared one's last reference may be dropped by the
                         // worker, out of the thread sanitizer's sight inside Qt.
                         if (pMsg)
                             *pMsg = QString(sMsg.constData(), sMsg.size());
                         loop.quit();
                     },
                     Qt::QueuedConnection);
    QTimer::singleShot(kJobTimeout, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return iCode;
}

// The sample photo coffee.png at iWidth x iHeight, 8-bit BGR.
inline cv::Mat samplePhoto(int iWidth, int iHeight)
{
    const cv::Mat image = Kelm::matFromQImage(QImage(QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("coffee.png"))));
    cv::Mat out;
    cv::resize(image, out, cv::Size(iWidth, iHeight), 0, 0, cv::INTER_AREA);
    return out;
}

} // namespace fennictest
