/*
 * Turns an account reply and a configured service address into a login URL. parseAccount supplies
 * the token and user id, serviceAddress the trimmed but otherwise unchecked setting, and loginUrl
 * checks the address itself before building on it. Failures come back as default or empty values,
 * so callers test the result.
 */
#include "mainwindow/ShareLink.h"

#include "common/AppGlobals.h"
#include "mainwindow/SessionSettings.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUrlQuery>

namespace ShareLink {

SAccount parseAccount(const QByteArray& xml)
{
    SAccount account;
    QDomDocument document;
    if (!document.setContent(xml))
        return account;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("share"))
        return account;
    // A missing element or attribute reads as empty text, so each field is filled independently of
    // the others. Only the exact text "1" sets bSet.
    account.bSet = root.firstChildElement(QStringLiteral("qxshare")).attribute(QStringLiteral("bset")) == QLatin1String("1");
    account.sUserId = root.firstChildElement(QStringLiteral("userid")).attribute(QStringLiteral("value"));
    account.sToken = root.firstChildElement(QStringLiteral("access_token")).attribute(QStringLiteral("value"));
    return account;
}

QString serviceAddress()
{
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(SessionSettings::kGroup));
    const QVariant value = settings->value(QStringLiteral("shareaddress"));
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

bool isAcceptedServiceAddress(const QString& sAddress)
{
    // Strict mode refuses malformed text that the tolerant parser would repair.
    const QUrl url(sAddress, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty()
           && !url.hasQuery() && !url.hasFragment();
}

QUrl loginUrl(const QString& sAddress, const QString& sToken, const QString& sUserId)
{
    if (sToken.isEmpty() || !isAcceptedServiceAddress(sAddress))
        return QUrl();
    QUrl url(sAddress, QUrl::StrictMode);
    QString sPath = url.path();
    // Keeps the joined path free of double slashes: "/app//" gives "/app/index/pclogin", and an
    // empty path gives "/index/pclogin".
    while (sPath.endsWith(QLatin1Char('/')))
        sPath.chop(1);
    url.setPath(sPath + QStringLiteral("/index/pclogin"));
    // Encoded in full here: QUrlQuery alone would leave '+' and "%xx" as they are, which
    // the service would read as a blank or another character.
    QUrlQuery query;
    // Token "a+b" with user id "7" is sent as "a%2Bb-7".
    query.addQueryItem(QStringLiteral("token"),
                       QString::fromLatin1(QUrl::toPercentEncoding(sToken + QLatin1Char('-') + sUserId)));
    url.setQuery(query);
    return url;
}

} // namespace ShareLink
