/*
 * Interprets one typed line at a time: exec splits it into words, matches the verb and the exact
 * word count, and acts on objects found through the instance's object manager. Each path ends in
 * reply, which keeps the text for lastOutput, prints it and hands the code back. Code -1 means the
 * line was not understood, -2 that no object has the name, -3 that the object holds no pictures; a
 * failed run gives its own negative code.
 */
#include "kelm/CConsole.h"

#include "kelm/CBase.h"
#include "kelm/CBaseObject.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace Kelm {

CConsole::CConsole(CBase* pBase)
    : m_pBase(pBase)
{
}

int CConsole::reply(int iCode, const QString& sText)
{
    m_sLastOutput = sText;
    // Only the printed copy gets the line break and the local encoding; lastOutput keeps the text
    // as built. The flush makes the answer visible at once even when stdout is buffered.
    const QByteArray bytes = (sText + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return iCode;
}

int CConsole::exec(const QString& sCommand, int iFlags, const QVariant& arg)
{
    Q_UNUSED(iFlags);
    Q_UNUSED(arg);
    const QStringList words = sCommand.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return reply(-1, QStringLiteral("empty command; type help"));
    // Only the verb ignores case: "RUN Blur" runs the object called "Blur", whose name is looked
    // up as typed.
    const QString sVerb = words.first().toLower();
    CObjectManager* pManager = m_pBase->getObjectManager();

    if (sVerb == QLatin1String("help") && words.size() == 1) {
        return reply(0, QStringLiteral("commands: help, list, enable <name>, disable <name>, run <name>, info <name>"));
    }
    if (sVerb == QLatin1String("list") && words.size() == 1) {
        QStringList lines;
        for (const QString& sName : pManager->getObjectNames()) {
            const CBaseObject* pObject = pManager->findObject(sName);
            lines << QStringLiteral("%1 (%2) %3").arg(sName, pObject->getClassName(),
                                                      pObject->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        }
        return reply(0, lines.isEmpty() ? QStringLiteral("no pipeline loaded") : lines.join(QLatin1Char('\n')));
    }
    // Verbs that need a name take exactly one, so "enable" alone or "run a b" falls through to the
    // unknown command answer.
    const bool bNamed = words.size() == 2;
    CBaseObject* pObject = bNamed ? pManager->findObject(words[1]) : nullptr;
    if (bNamed && (sVerb == QLatin1String("enable") || sVerb == QLatin1String("disable")
                   || sVerb == QLatin1String("run") || sVerb == QLatin1String("info"))) {
        if (!pObject)
            return reply(-2, QStringLiteral("no object named %1").arg(words[1]));
        if (sVerb == QLatin1String("enable") || sVerb == QLatin1String("disable")) {
            pObject->setEnabled(sVerb == QLatin1String("enable"));
            return reply(0, QStringLiteral("%1 %2").arg(words[1], pObject->isEnabled() ? QStringLiteral("on") : QStringLiteral("off")));
        }
        if (sVerb == QLatin1String("run")) {
            const int iCode = pObject->execute(true);
            QString sMsg;
            pObject->getLastError(sMsg);
            // Positive codes count as success: a run that gives 2 prints "returned 2" but exec
            // returns 0, while -5 is passed on as -5. Trimming removes the space left by an empty
            // message.
            return reply(iCode < 0 ? iCode : 0, QStringLiteral("%1 returned %2 %3").arg(words[1]).arg(iCode).arg(sMsg).trimmed());
        }
        const auto* pEntity = dynamic_cast<const CImageEntity*>(pObject);
        if (!pEntity)
            return reply(-3, QStringLiteral("%1 is not an image entity").arg(words[1]));
        return reply(0, QStringLiteral("%1: %2 picture(s), %3 x %4").arg(words[1]).arg(pEntity->getImageCount())
                            .arg(pEntity->getWidth()).arg(pEntity->getHeight()));
    }
    // The echoed command is cut to 80 characters to keep the answer short.
    return reply(-1, QStringLiteral("unknown command: %1; type help").arg(sCommand.trimmed().left(80)));
}

} // namespace Kelm
