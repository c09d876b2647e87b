#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The program's settings root as the rest of the program names it.
extern QString g_registryRoot;
// The one INI file that holds every setting of the program (set by start-up; when it is
// empty, openSettings uses defaultSettingsPath()).
extern QString g_settingsPath;

// "<user's configuration folder>/quorvex/fennic.ini".
QString defaultSettingsPath();
// A settings object on the program's INI file. Every settings access of the program goes
// through here, so no file is ever made from the registry-style root name.
std::unique_ptr<QSettings> openSettings();
// A file name in the program's writable data folder (the user's cache folder), which is
// made when missing. The program's own folder may be read-only once installed.
QString writableDataPath(const QString& sFileName);
