#pragma once

#include <QString>
#include <QVariant>

namespace Kelm {

class CBase;

// Typed developer commands for one engine instance. The command set is fixed and
// interpreted here; no text ever reaches a shell.
//   help                     the command list
//   list                     every object with its class and state
//   enable <name>            switch an object on
//   disable <name>           switch an object off
//   run <name>               execute an object and the pipeline after it
//   info <name>              an entity's picture count and size
class CConsole
{
public:
    explicit CConsole(CBase* pBase);

    // Runs one command line; 0 when it ran, negative when it was not understood or failed.
    int exec(const QString& sCommand, int iFlags, const QVariant& arg);
    // What the last command printed.
    QString lastOutput() const { return m_sLastOutput; }

private:
    int reply(int iCode, const QString& sText);

    CBase* m_pBase;
    QString m_sLastOutput;
};

} // namespace Kelm
