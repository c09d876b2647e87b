/*
 * Defines the engine's logging category, enabled from info level upwards by default.
 */
#include "kelm/Logging.h"

Q_LOGGING_CATEGORY(lcKelm, "fennic.kelm", QtInfoMsg)
