#pragma once
// The logging category of the selective-colour canvas and panel, "fennic.selective_colour".
// Its debug lines are off by default (QT_LOGGING_RULES="fennic.selective_colour.debug=true"
// shows them); warnings stay on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSelectiveColour)
