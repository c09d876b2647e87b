#pragma once
// The logging category of the engine layer, "fennic.kelm": the default output of an engine
// instance's log. Its debug lines are off by default (QT_LOGGING_RULES="fennic.kelm.debug=true"
// shows them); warnings stay on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcKelm)
