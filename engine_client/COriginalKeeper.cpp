#include "engine_client/COriginalKeeper.h"

#include "common/AppGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace Kelm {

namespace {

QString native(const QString& sPath) { return QDir::toNativeSeparators(sPath); }

// Copies sSource into a new file of the program's data folder; its path, or empty with the
// reason in sWhy.
QString copyOf(const QString& sSource, QString& sWhy)
{
    QFile in(sSource);
    if (!in.open(QIODevice::ReadOnly)) {
        sWhy = in.errorString();
        return QString();
    }
    // The suffix stays: the decoder tells some formats (camera raw) by it.
    const QString sSuffix = QFileInfo(sSource).suffix();
    // The keeping process's id is in the name, so that a later run can tell a copy left behind
    // by a run that ended without letting it go.
    const QString sName = QStringLiteral("original-%1-XXXXXX").arg(qint64(::getpid()));
    QTemporaryFile out(writableDataPath(sName + (sSuffix.isEmpty() ? QString() : QLatin1Char('.') + sSuffix)));
    if (!out.open()) {
        sWhy = out.errorString();
        return QString();
    }
    constexpr qint64 kChunk = qint64(1) << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            sWhy = in.errorString();
            return QString();
        }
        if (out.write(chunk) != chunk.size()) {
            sWhy = out.errorString();
            return QString();
        }
    }
    if (!out.flush() || out.size() != in.size()) {
        sWhy = out.error() != QFileDevice::NoError ? out.errorString() : COriginalKeeper::tr("the copy is incomplete");
        return QString();
    }
    out.setAutoRemove(false);
    return out.fileName();
}

// Deletes the copies of runs whose process is gone (a crash or a kill leaves its copy behind);
// copies of a running process, another instance of the program, are left alone.
void removeStaleCopies()
{
    const QDir folder(QFileInfo(writableDataPath(QStringLiteral("original"))).absolutePath());
    const QStringList names = folder.entryList({QStringLiteral("original-*-*")}, QDir::Files);
    for (const QString& sName : names) {
        bool bOk = false;
        const qint64 iPid = sName.section(QLatin1Char('-'), 1, 1).toLongLong(&bOk);
        if (!bOk || iPid <= 0 || iPid == qint64(::getpid()))
            continue;
        if (::kill(pid_t(iPid), 0) == 0 || errno == EPERM)
            continue; // that process still runs
        QFile::remove(folder.filePath(sName));
    }
}

} // namespace

COriginalKeeper::SCopy::~SCopy()
{
    QFile::remove(sPath);
}

COriginalKeeper::COriginalKeeper()
{
    removeStaleCopies();
}

COriginalKeeper::~COriginalKeeper() = default;

bool COriginalKeeper::holdsCopyOf(const QString& sAbsolute, const QString& sCanonical) const
{
    return m_pCopy && (sAbsolute == m_sAbsolute || (!sCanonical.isEmpty() && sCanonical == m_sCanonical));
}

bool COriginalKeeper::originalFor(const QString& sSource, const QString& sTarget, SOriginal& original, QString& sMsg)
{
    const QFileInfo source(sSource);
    const QString sAbsolute = source.absoluteFilePath();
    const QString sCanonical = source.canonicalFilePath(); // empty when there is no such file
    std::lock_guard<std::mutex> lock(m_mutex);
    if (holdsCopyOf(sAbsolute, sCanonical)) {
        original.sPath = m_pCopy->sPath;
        original.pCopy = m_pCopy;
        return true;
    }
    original.sPath = sSource;
    original.pCopy.reset();
    if (sCanonical.isEmpty() || QFileInfo(sTarget).canonicalFilePath() != sCanonical)
        return true;
    QString sWhy;
    const QString sCopy = copyOf(sSource, sWhy);
    if (sCopy.isEmpty()) {
        sMsg = tr("The original of \"%1\" could not be kept aside (%2), so it was not replaced: save the image under another name.")
                   .arg(native(sSource), sWhy);
        return false;
    }
    m_pCopy = std::make_shared<const SCopy>(sCopy);
    m_sAbsolute = sAbsolute;
    m_sCanonical = sCanonical;
    original.sPath = sCopy;
    original.pCopy = m_pCopy;
    return true;
}

void COriginalKeeper::forget()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pCopy.reset();
    m_sAbsolute.clear();
    m_sCanonical.clear();
}

QString COriginalKeeper::copyPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pCopy ? m_pCopy->sPath : QString();
}

} // namespace Kelm
