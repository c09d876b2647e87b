/*
 * Gives pipeline objects their run cycle, last result, picture hand-through and call recording.
 * execute goes through the object manager when there is one, else straight to runOnce, which picks
 * process or passThrough by the enabled flag and stores the code and message. The call recorder is
 * shared by the whole process behind one mutex, and a per-thread counter mutes it.
 */
#include "kelm/CBaseObject.h"

#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/CLog.h"
#include "kelm/CObjectManager.h"

#include <QMutex>

namespace Kelm {

namespace {
QMutex g_recorderMutex;
CBaseObject::CallRecorder g_recorder;
} // namespace

std::atomic<bool> CBaseObject::s_bRecording { false };

void CBaseObject::setCallRecorder(const CallRecorder& recorder)
{
    QMutexLocker lock(&g_recorderMutex);
    g_recorder = recorder;
    // Lets recordCall skip formatting its arguments while nobody listens; record still checks the
    // function itself under the mutex, since this flag may be read just before a change.
    s_bRecording.store(bool(recorder));
}

namespace {
thread_local int t_iUnrecorded = 0;
} // namespace

CBaseObject::SUnrecorded::SUnrecorded()
{
    // A counter rather than a flag, so that nested scopes on one thread stay muted until the
    // outermost ends.
    ++t_iUnrecorded;
}

CBaseObject::SUnrecorded::~SUnrecorded()
{
    --t_iUnrecorded;
}

void CBaseObject::record(const QString& sCall)
{
    if (t_iUnrecorded > 0)
        return;
    // Held while the recorder runs and not recursive, so a recorder must not call a recorded
    // setter or setCallRecorder.
    QMutexLocker lock(&g_recorderMutex);
    if (g_recorder)
        g_recorder(sCall);
}

CBaseObject::CBaseObject(const QString& sName)
    : m_sName(sName)
{
}

CBaseObject::~CBaseObject() = default;

int CBaseObject::execute(bool bChain)
{
    if (m_pManager)
        return m_pManager->run(this, bChain);
    QString sMsg;
    const int iCode = runOnce(sMsg);
    setLastError(iCode, sMsg);
    return iCode;
}

int CBaseObject::getLastError(QString& sMsg) const
{
    sMsg = m_sLastError;
    return m_iLastError;
}

void CBaseObject::setLastError(int iCode, const QString& sMsg)
{
    m_iLastError = iCode;
    m_sLastError = sMsg;
}

bool CBaseObject::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    Q_UNUSED(sValue);
    sError = QStringLiteral("%1 has no setting \"%2\"").arg(getClassName(), sKey);
    return false;
}

int CBaseObject::runOnce(QString& sMsg)
{
    sMsg.clear();
    const int iCode = isEnabled() ? process(sMsg) : passThrough(sMsg);
    setLastError(iCode, sMsg);
    return iCode;
}

int CBaseObject::process(QString& sMsg)
{
    return passThrough(sMsg);
}

int CBaseObject::passThrough(QString& sMsg)
{
    sMsg.clear();
    // Without two distinct entities there is nothing to copy, which counts as success.
    if (!m_pInput || !m_pOutput || m_pInput == m_pOutput)
        return 0;
    const cv::Mat image = m_pInput->getImage(0);
    // setImage refuses an empty picture, so the output is cleared instead; otherwise it would keep
    // the picture of an earlier run.
    if (image.empty())
        m_pOutput->clearImages();
    else
        m_pOutput->setImage(image, 0);
    return 0;
}

void CBaseObject::log(const QString& sMsg, int lml, int channel) const
{
    if (m_pManager && m_pManager->getBase())
        m_pManager->getBase()->getLog()->logMessage(sMsg, lml, channel);
}

bool parseBoolProperty(const QString& sValue, bool& bResult)
{
    const QString s = sValue.trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes") || s == QLatin1String("on")) {
        bResult = true;
        return true;
    }
    if (s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("no") || s == QLatin1String("off")) {
        bResult = false;
        return true;
    }
    return false;
}

bool parseIntProperty(const QString& sValue, int& iResult)
{
    bool bOk = false;
    const int i = sValue.trimmed().toInt(&bOk, 10);
    if (bOk)
        iResult = i;
    return bOk;
}

bool takeIntSetting(const QString& sKey, const QString& sValue, IntSetters setters)
{
    int iValue = 0;
    for (const auto& setter : setters) {
        // A matching key with text such as "12px" calls no setter and ends in false, just like an
        // unknown key.
        if (sKey == QLatin1String(setter.first) && parseIntProperty(sValue, iValue)) {
            setter.second(iValue);
            return true;
        }
    }
    return false;
}

} // namespace Kelm
