/*
 * Defines the engine client's logging category, enabled from info level up.
 */
#include "engine_client/Logging.h"

Q_LOGGING_CATEGORY(lcEngineClient, "fennic.engine_client", QtInfoMsg)
