/*
 * Works out where the settings file and the cached data live from the platform's standard folders,
 * and opens the settings as an INI file.
 */
#include "common/AppGlobals.h"

#include <QDir>
#include <QStandardPaths>

QString g_registryRoot;
QString g_settingsPath;

QString defaultSettingsPath()
{
    const QString sFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(sFolder).filePath(QStringLiteral("quorvex/fennic.ini"));
}

std::unique_ptr<QSettings> openSettings()
{
    // The path is chosen afresh at each call, so a change of g_settingsPath reaches only the
    // objects opened after it.
    const QString sPath = g_settingsPath.isEmpty() ? defaultSettingsPath() : g_settingsPath;
    return std::make_unique<QSettings>(sPath, QSettings::IniFormat);
}

QString writableDataPath(const QString& sFileName)
{
    QString sFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    sFolder = QDir(sFolder).filePath(QStringLiteral("quorvex/fennic"));
    QDir().mkpath(sFolder);
    return QDir(sFolder).filePath(sFileName);
}
