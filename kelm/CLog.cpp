#include "kelm/CLog.h"

#include "kelm/Logging.h"

namespace Kelm {

CLog::CLog(const QString& sOwner)
    : m_sOwner(sOwner)
{
}

CLog::~CLog() = default;

void CLog::logMessage(const QString& sMsg, int lml, int channel, const QString& sExtra)
{
    // The recursive mutex is held while listeners run: a listener that logs again from
    // inside its callback is fine, and removeListener waits for a running callback.
    QMutexLocker lock(&m_mutex);
    if (m_bDefaultOutput) {
        // Notes are for whoever looks into the engine; warnings and errors are always shown.
        const QString sLine = QStringLiteral("[Kelm %1] level %2 channel %3: %4").arg(m_sOwner).arg(lml).arg(channel).arg(sMsg);
        if (lml >= LML_WARNING)
            qCWarning(lcKelm).noquote() << sLine;
        else
            qCDebug(lcKelm).noquote() << sLine;
    }
    const QVector<ILogListener*> listeners = m_listeners;
    for (ILogListener* pListener : listeners)
        pListener->onLogMessage(sMsg, static_cast<ELogMessageLevel>(lml), channel, sExtra);
}

void CLog::addListener(ILogListener* pListener)
{
    if (!pListener)
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_listeners.contains(pListener))
        m_listeners.append(pListener);
}

void CLog::removeListener(ILogListener* pListener)
{
    QMutexLocker lock(&m_mutex);
    m_listeners.removeAll(pListener);
}

void CLog::enableDefaultOutput(bool bEnable)
{
    QMutexLocker lock(&m_mutex);
    m_bDefaultOutput = bEnable;
}

bool CLog::isDefaultOutputEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_bDefaultOutput;
}

} // namespace Kelm
