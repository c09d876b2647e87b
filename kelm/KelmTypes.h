#pragma once

namespace Kelm {

// Severity of an engine log line; the program uses LML_NOTE (1) and LML_ERROR (3).
enum ELogMessageLevel {
    LML_NOTE = 1,
    LML_WARNING = 2,
    LML_ERROR = 3
};

} // namespace Kelm
