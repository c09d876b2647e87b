#pragma once

namespace Kelm {

class CBase;

// A part of the host built on one engine instance, through which it reads the instance's
// configuration and reaches its console.
class CKelmElement
{
public:
    explicit CKelmElement(CBase* pBase);
    virtual ~CKelmElement();

    CBase* getKelmBase() const { return m_pKelmBase; }

private:
    CBase* m_pKelmBase;
};

} // namespace Kelm
