#pragma once

#include "kelm/ILogListener.h"

#include <QMutex>
#include <QString>
#include <QVector>

namespace Kelm {

// The log of one engine instance. Lines may come from any thread; listeners are called
// synchronously on the logging thread. Once removeListener returns, that listener is
// never called again, so a worker may remove itself and then be destroyed.
class CLog
{
public:
    explicit CLog(const QString& sOwner = QString());
    ~CLog();

    void logMessage(const QString& sMsg, int lml, int channel, const QString& sExtra = QString());
    void addListener(ILogListener* pListener);
    void removeListener(ILogListener* pListener);
    void enableDefaultOutput(bool bEnable);
    bool isDefaultOutputEnabled() const;

private:
    QString m_sOwner;
    QVector<ILogListener*> m_listeners;
    bool m_bDefaultOutput = true;
    mutable QRecursiveMutex m_mutex;
};

} // namespace Kelm
