/*
 * Reads and writes settings, replacing unusable values by a fallback instead of reporting an
 * error. The folder functions and store each open their own settings object and enter kGroup
 * themselves, while readInt, readBool and readRect work on the caller's object, in whatever group
 * it has open. Stored folders are checked on disk at each call, so one that has since gone gives
 * the Documents folder.
 */
#include "mainwindow/SessionSettings.h"

#include "common/AppGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace SessionSettings {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

static QString existingFolderOr(const QString& sFolder, const QString& sFallback)
{
    if (!sFolder.isEmpty() && QFileInfo(sFolder).isDir())
        return sFolder;
    return sFallback;
}

static QString storedString(const QString& sKey)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(kGroup));
    const QVariant value = settings->value(sKey);
    // Only text counts: a list or a binary value under this key is not a path.
    if (value.typeId() != QMetaType::QString)
        return QString();
    return value.toString();
}

QString lastOpenFolder()
{
    const QString sPath = storedString(QStringLiteral("lastopenpath"));
    if (sPath.isEmpty())
        return documentsFolder();
    // Only the folder has to exist; the file itself may have been deleted or renamed.
    return existingFolderOr(QFileInfo(sPath).path(), documentsFolder());
}

QString storedFolder(const QString& sKey)
{
    return existingFolderOr(storedString(sKey), documentsFolder());
}

void store(const QString& sKey, const QVariant& value)
{
    // The object lives only for this call, and its destructor writes the pending change out.
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(kGroup));
    settings->setValue(sKey, value);
}

int readInt(const QSettings& settings, const QString& sKey, int iDefault, int iMin, int iMax)
{
    if (!settings.contains(sKey))
        return iDefault;
    const QVariant value = settings.value(sKey);
    bool bOk = false;
    int iValue = 0;
    // INI files give numbers back as text, so digits in a string count as well.
    if (value.typeId() == QMetaType::QString)
        iValue = value.toString().trimmed().toInt(&bOk);
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::UInt)
        iValue = value.toInt(&bOk);
    // Out of range is not clamped: 500 in a range of 0 to 100 gives iDefault, not 100. A type that
    // neither branch takes leaves bOk false and ends here too.
    if (!bOk || iValue < iMin || iValue > iMax)
        return iDefault;
    return iValue;
}

bool readBool(const QSettings& settings, const QString& sKey, bool bDefault)
{
    if (!settings.contains(sKey))
        return bDefault;
    const QVariant value = settings.value(sKey);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // A stored integer 1 therefore gives bDefault, while the text "1" gives true.
    if (value.typeId() != QMetaType::QString)
        return bDefault;
    const QString sText = value.toString().trimmed().toLower();
    if (sText == QLatin1String("true") || sText == QLatin1String("1"))
        return true;
    if (sText == QLatin1String("false") || sText == QLatin1String("0"))
        return false;
    return bDefault;
}

QRect readRect(const QSettings& settings, const QString& sKey, const QRect& defaultRect, int iMaxSide)
{
    if (!settings.contains(sKey))
        return defaultRect;
    const QVariant value = settings.value(sKey);
    if (value.typeId() != QMetaType::QRect)
        return defaultRect;
    const QRect rect = value.toRect();
    // A rectangle with an empty or negative size is not valid. The limits are inclusive, so a side
    // of exactly iMaxSide passes, and the position may be negative.
    if (!rect.isValid() || rect.width() > iMaxSide || rect.height() > iMaxSide
        || qAbs(rect.x()) > iMaxSide || qAbs(rect.y()) > iMaxSide)
        return defaultRect;
    return rect;
}

} // namespace SessionSettings
