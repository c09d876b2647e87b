#pragma once

#include <QRect>
#include <QString>
#include <QVariant>

class QSettings;

// Checked reads of the program's settings. The file may be damaged, hand-edited or
// written by another version: a value of the wrong type or out of range counts as absent
// and its default applies, so no stored value can stop the program from starting.
namespace SessionSettings {

// The group that holds the window state, the last places and the colour settings.
inline constexpr const char* kGroup = "colorsession";

// The user's Documents folder.
QString documentsFolder();
// The folder of the file stored under "lastopenpath" while that folder exists; else the
// Documents folder. Starts the open dialogs.
QString lastOpenFolder();
// The folder stored under sKey while it exists; else the Documents folder.
QString storedFolder(const QString& sKey);

// Writes one value of the group, in a settings object of its own.
void store(const QString& sKey, const QVariant& value);

// An int in [iMin, iMax] stored under sKey in the current group, else iDefault.
int readInt(const QSettings& settings, const QString& sKey, int iDefault, int iMin, int iMax);
// A bool stored under sKey ("true"/"false"/"1"/"0" as text too), else bDefault.
bool readBool(const QSettings& settings, const QString& sKey, bool bDefault);
// A window rectangle stored under sKey: a valid size no larger than iMaxSide on a side and
// a position within ±iMaxSide; else defaultRect.
QRect readRect(const QSettings& settings, const QString& sKey, const QRect& defaultRect, int iMaxSide = 32768);

} // namespace SessionSettings
