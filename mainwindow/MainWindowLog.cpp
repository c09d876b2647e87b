/*
 * Defines the one category function that users of the header share.
 */
#include "mainwindow/MainWindowLog.h"

Q_LOGGING_CATEGORY(lcMainWindow, "fennic.mainwindow", QtWarningMsg)
