/*
 * Turns a run-time type into readable text by demangling its name, falling back to the raw name on
 * failure.
 */
#include "kelm/CAny.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kelm {

std::string typeName(const std::type_info& type)
{
    int iStatus = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &iStatus), std::free);
    return iStatus == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

} // namespace Kelm
