#pragma once

#include <QLoggingCategory>

// The main window's developer output: "fennic.mainwindow"; warnings only unless the
// category's debug output is switched on (QT_LOGGING_RULES).
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
