/*
 * Turns a text pipeline file into an ordered list of objects and runs chains of them.
 * loadProject() drops what was loaded before, reads the file and passes its text to parse(), which
 * makes one object from each line that is not blank or a comment. The vector owns the objects in
 * file order, and the hash finds the same objects by name. run() walks that vector, so the order
 * of the lines is also the order in which a chain executes. A load that fails leaves the manager
 * empty.
 */
#include "kelm/CObjectManager.h"

#include "kelm/CBase.h"
#include "kelm/CBaseObject.h"
#include "kelm/CImageEntity.h"
#include "kelm/CLog.h"
#include "kelm/CObjectFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Kelm {

namespace {

// Splits a line into words; a double-quoted part may hold spaces.
QStringList splitWords(const QString& sLine)
{
    QStringList words;
    QString word;
    bool bQuoted = false;
    // Kept apart from word.isEmpty() so that a quoted empty part ("") still counts as a word.
    bool bHasWord = false;
    for (const QChar c : sLine) {
        // The quotes are dropped and may open inside a word: text="a b" gives the single word
        // text=a b. A quote left open runs to the end of the line.
        if (c == QLatin1Char('"')) {
            bQuoted = !bQuoted;
            bHasWord = true;
        } else if (c.isSpace() && !bQuoted) {
            if (bHasWord)
                words << word;
            word.clear();
            bHasWord = false;
        } else {
            word += c;
            bHasWord = true;
        }
    }
    if (bHasWord)
        words << word;
    return words;
}

// A name may carry an instance number ("AlgorithmGlobal_Effect#0"), so that several copies of
// one stage can stand in a pipeline under the names their drivers look for.
const QRegularExpression& nameRule()
{
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(#[0-9]+)?$"));
    return rule;
}

// The line without its comment: a '#' at the start of a word begins one (inside a name it
// is the instance number).
QString withoutComment(const QString& sLine)
{
    // For "object A#0 CRotate # note" the first '#' follows a letter and stays, while the second
    // follows a space and cuts the line there.
    for (int i = 0; i < sLine.size(); ++i)
        if (sLine[i] == QLatin1Char('#') && (i == 0 || sLine[i - 1].isSpace()))
            return sLine.left(i);
    return sLine;
}

} // namespace

CObjectManager::CObjectManager(CBase* pBase)
    : m_pBase(pBase)
{
}

CObjectManager::~CObjectManager()
{
    closeProject();
}

int CObjectManager::loadProject(const QString& sPath, int iFlags)
{
    Q_UNUSED(iFlags);
    // The old pipeline goes before the new path is even checked, so a failed load does not bring
    // it back.
    closeProject();
    QString sFile = sPath;
    if (!sFile.isEmpty() && QFileInfo(sFile).isRelative() && m_pBase)
        sFile = QFileInfo(m_pBase->getConfigFile()).absoluteDir().filePath(sFile);

    QString sError;
    QFile file(sFile);
    if (sPath.isEmpty()) {
        sError = QStringLiteral("no pipeline file is named");
    } else if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        sError = QStringLiteral("cannot read pipeline file %1: %2").arg(sFile, file.errorString());
    } else if (file.size() > 1024 * 1024) {
        // The limit is 1048576 bytes, tested before readAll() so that a larger file is not read
        // into memory.
        sError = QStringLiteral("pipeline file %1 is too large").arg(sFile);
    } else if (parse(QString::fromUtf8(file.readAll()), sError)) {
        m_sProjectPath = sFile;
        return 1;
    }
    // parse() may have stored objects from the lines before the faulty one; they are removed here.
    closeProject();
    if (m_pBase)
        m_pBase->getLog()->logMessage(sError, LML_ERROR, 0);
    return 0;
}

bool CObjectManager::parse(const QString& sText, QString& sError)
{
    const CBaseObject::SUnrecorded loading;
    const QStringList lines = sText.split(QLatin1Char('\n'));
    for (int iLine = 0; iLine < lines.size(); ++iLine) {
        const QString sLine = withoutComment(lines[iLine]).trimmed();
        if (sLine.isEmpty())
            continue;
        const QString sWhere = QStringLiteral("pipeline line %1: ").arg(iLine + 1);
        QStringList words = splitWords(sLine);
        // The trimmed line is not empty, so splitWords() gave at least one word and takeFirst()
        // has something to take.
        const QString sKind = words.takeFirst();
        if (sKind != QLatin1String("entity") && sKind != QLatin1String("object")) {
            sError = sWhere + QStringLiteral("expected \"entity\" or \"object\", found \"%1\"").arg(sKind);
            return false;
        }
        // The number of words that must follow the kind: a name for an entity, a name and a class
        // for an object. What is left after them is read as settings.
        const int iFixed = sKind == QLatin1String("entity") ? 1 : 2;
        if (words.size() < iFixed) {
            sError = sWhere + QStringLiteral("%1 needs a name%2").arg(sKind, iFixed == 2 ? QStringLiteral(" and a class") : QString());
            return false;
        }
        const QString sName = words.takeFirst();
        // A second object under one name would replace the first in m_byName while both stayed in
        // m_objects.
        if (!nameRule().match(sName).hasMatch() || m_byName.contains(sName)) {
            sError = sWhere + QStringLiteral("the name \"%1\" is invalid or used twice").arg(sName);
            return false;
        }
        // Owned here until the whole line is accepted, so each early return below also destroys
        // the half-configured object.
        std::unique_ptr<CBaseObject> object;
        if (iFixed == 1) {
            object = std::make_unique<CImageEntity>(sName);
        } else {
            const QString sClass = words.takeFirst();
            object = CObjectFactory::instance().create(sClass, sName);
            if (!object) {
                sError = sWhere + QStringLiteral("unknown class \"%1\"").arg(sClass);
                return false;
            }
        }
        object->setObjectManager(this);
        for (const QString& sSetting : qAsConst(words)) {
            // The first '=' divides the setting, so a value may contain more of them: a=b=c gives
            // key a and value b=c. A position of 0 means an empty key and is refused like a
            // missing '='.
            const int iEq = sSetting.indexOf(QLatin1Char('='));
            if (iEq <= 0) {
                sError = sWhere + QStringLiteral("expected key=value, found \"%1\"").arg(sSetting);
                return false;
            }
            const QString sKey = sSetting.left(iEq);
            const QString sValue = sSetting.mid(iEq + 1);
            if (sKey == QLatin1String("input") || sKey == QLatin1String("output")) {
                // An unknown name gives null, and so does the cast for an object that is not an
                // entity. The current object is not in m_byName yet, so it cannot name itself.
                auto* pEntity = dynamic_cast<CImageEntity*>(m_byName.value(sValue));
                if (!pEntity || !object->isStage()) {
                    sError = sWhere + QStringLiteral("%1 must name an entity declared above, found \"%2\"").arg(sKey, sValue);
                    return false;
                }
                if (sKey == QLatin1String("input"))
                    object->setInputEntity(pEntity);
                else
                    object->setOutputEntity(pEntity);
            } else if (sKey == QLatin1String("enabled")) {
                bool bEnabled = true;
                if (!parseBoolProperty(sValue, bEnabled)) {
                    sError = sWhere + QStringLiteral("enabled takes true or false, found \"%1\"").arg(sValue);
                    return false;
                }
                object->setEnabled(bEnabled);
            } else {
                QString sReason;
                if (!object->setProperty(sKey, sValue, sReason)) {
                    sError = sWhere + sReason;
                    return false;
                }
            }
        }
        // The name becomes visible only after all settings were accepted; the hash holds a plain
        // pointer and the vector takes ownership.
        m_byName.insert(sName, object.get());
        m_objects.push_back(std::move(object));
    }
    return true;
}

CBaseObject* CObjectManager::findObject(const QString& sName, int iFlags) const
{
    Q_UNUSED(iFlags);
    return m_byName.value(sName, nullptr);
}

void CObjectManager::closeProject()
{
    // The hash goes first because its pointers refer to objects that the vector destroys.
    m_byName.clear();
    m_objects.clear();
    m_sProjectPath.clear();
}

QStringList CObjectManager::getObjectNames() const
{
    QStringList names;
    for (const auto& object : m_objects)
        names << object->getName();
    return names;
}

int CObjectManager::run(CBaseObject* pObject, bool bChain)
{
    QString sMsg;
    int iCode = pObject->runOnce(sMsg);
    // The object's own result is kept because each later stage overwrites iCode and sMsg.
    const int iOwnCode = iCode;
    const QString sOwnMsg = sMsg;
    if (bChain && iCode >= 0 && pObject->isStage()) {
        size_t i = 0;
        // If pObject is not in the list, the search stops at the end and the loop below runs no
        // stage.
        while (i < m_objects.size() && m_objects[i].get() != pObject)
            ++i;
        bool bEnded = pObject->endsChain();
        for (++i; i < m_objects.size() && iCode >= 0 && !bEnded; ++i) {
            CBaseObject* pStage = m_objects[i].get();
            if (pStage->isStage()) {
                iCode = pStage->runOnce(sMsg);
                bEnded = pStage->endsChain();
            }
        }
    }
    // A negative code is a failure and is reported as it is, with its message. Otherwise the
    // object's own result counts: codes 1, 0, 2 give 1, while 1, 0, -3 give -3.
    if (iCode >= 0) {
        iCode = iOwnCode;
        sMsg = sOwnMsg;
    }
    pObject->setLastError(iCode, sMsg);
    return iCode;
}

} // namespace Kelm
