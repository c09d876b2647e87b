#pragma once

#include <QDebug>
#include <QString>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <utility>

namespace Kelm {

class CImageEntity;
class CObjectManager;

// Every object of a loaded pipeline: image entities and the algorithm stages.
// A stage reads image 0 of its input entity and writes image 0 of its output entity.
// Pictures held by entities are never written in place: a stage always stores a new
// cv::Mat, so a picture another thread has just read stays whole.
class CBaseObject
{
public:
    explicit CBaseObject(const QString& sName);
    virtual ~CBaseObject();

    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    QString getName() const { return m_sName; }
    virtual QString getClassName() const = 0;

    // Parameters are changed between setEnabled(false) and setEnabled(true); a disabled
    // stage passes its input through unchanged when a chain runs over it.
    void setEnabled(bool bEnabled)
    {
        recordCall("setEnabled", bEnabled);
        m_bEnabled.store(bEnabled);
    }
    bool isEnabled() const { return m_bEnabled.load(); }

    // Runs this object and, with bChain, every stage after it in the pipeline, on the
    // calling thread. Returns the code that getLastError gives afterwards.
    int execute(bool bChain);

    // Code of the last run (negative: failure) and its message.
    int getLastError(QString& sMsg) const;
    int getLastError() const { return m_iLastError; }

    // Pipeline wiring, set by the object manager when the pipeline loads.
    void setInputEntity(CImageEntity* pEntity) { m_pInput = pEntity; }
    void setOutputEntity(CImageEntity* pEntity) { m_pOutput = pEntity; }
    CImageEntity* getInputEntity() const { return m_pInput; }
    CImageEntity* getOutputEntity() const { return m_pOutput; }
    void setObjectManager(CObjectManager* pManager) { m_pManager = pManager; }
    CObjectManager* getObjectManager() const { return m_pManager; }

    // A "key=value" setting of the pipeline file. Returns false, with a reason in
    // sError, for keys the class does not know or values it cannot take.
    virtual bool setProperty(const QString& sKey, const QString& sValue, QString& sError);

    // Whether the object is a stage of the chain (entities are not).
    virtual bool isStage() const { return true; }
    // Whether a chain that reaches this stage stops after it; the stages that follow run
    // only when a chain is started at or below them.
    virtual bool endsChain() const { return false; }

    // One run of this object alone: enabled stages process, disabled ones pass through.
    int runOnce(QString& sMsg);

    // A process-wide listener of the calls that change objects (setters, setEnabled, sharing),
    // each given as "Name.setter(arguments)": how tests follow what drivers do to an engine.
    // Null (the default) records nothing. Calls from several threads are passed one at a time;
    // the settings a pipeline file gives while it loads are not calls and are not passed.
    using CallRecorder = std::function<void(const QString& sCall)>;
    static void setCallRecorder(const CallRecorder& recorder);
    // While one exists on a thread, that thread's calls are not recorded (a pipeline loading).
    struct SUnrecorded {
        SUnrecorded();
        ~SUnrecorded();
    };

    // Tells the recorder, if there is one, of a call of this object's setter.
    template <typename... A>
    void recordCall(const char* pSetter, const A&... args) const
    {
        if (!s_bRecording.load(std::memory_order_relaxed))
            return;
        QString sArgs;
        QDebug debug(&sArgs);
        debug.nospace().noquote();
        int i = 0;
        ((debug << (i++ ? ", " : "") << args), ...);
        record(QStringLiteral("%1.%2(%3)").arg(m_sName, QLatin1String(pSetter), sArgs));
    }

protected:
    // The object's work. The default passes the input picture on unchanged.
    virtual int process(QString& sMsg);
    // What a disabled stage does: hand its input on unchanged. A stage whose output also
    // carries the work of others (a fused group) overrides it.
    virtual int passThrough(QString& sMsg);
    void setLastError(int iCode, const QString& sMsg);
    // A line on the owning instance's log (nothing when the object is not loaded).
    void log(const QString& sMsg, int lml, int channel = 0) const;

private:
    friend class CObjectManager;
    static void record(const QString& sCall);
    static std::atomic<bool> s_bRecording;

    QString m_sName;
    std::atomic<bool> m_bEnabled { true };
    int m_iLastError = 0;
    QString m_sLastError;
    CImageEntity* m_pInput = nullptr;
    CImageEntity* m_pOutput = nullptr;
    CObjectManager* m_pManager = nullptr;
};

// Parses the usual spellings of a boolean setting; false when the text is none of them.
bool parseBoolProperty(const QString& sValue, bool& bResult);
// Parses a decimal int setting; false when the text is not one.
bool parseIntProperty(const QString& sValue, int& iResult);
// A setting of one of several named int values: when sKey names one and sValue is an int, that
// value's setter takes it and the answer is true.
using IntSetters = std::initializer_list<std::pair<const char*, std::function<void(int)>>>;
bool takeIntSetting(const QString& sKey, const QString& sValue, IntSetters setters);

} // namespace Kelm
