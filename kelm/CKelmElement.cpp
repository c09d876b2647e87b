/*
 * Remembers the engine instance it is given, without owning it.
 */
#include "kelm/CKelmElement.h"

namespace Kelm {

CKelmElement::CKelmElement(CBase* pBase)
    : m_pKelmBase(pBase)
{
}

CKelmElement::~CKelmElement() = default;

} // namespace Kelm
