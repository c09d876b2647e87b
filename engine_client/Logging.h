#pragma once
// The logging category of the engine client and its workers, "fennic.engine_client". Its debug
// lines are off by default (QT_LOGGING_RULES="fennic.engine_client.debug=true" shows them);
// warnings stay on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngineClient)
