#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The share service's log-in link: the account kept in "share.xml" and the address the
// browser is sent to. The access token is a secret: it goes into the link's query, encoded,
// and nowhere else (no log, no message).
namespace ShareLink {

struct SAccount
{
    bool bSet = false;   // "bset" is "1": the user has linked an account
    QString sUserId;
    QString sToken;
};

// The account in the text of a share file:
// <share><qxshare bset="1"/><userid value="..."/><access_token value="..."/></share>.
// Anything else (not XML, another root, missing parts) gives an account that is not set.
SAccount parseAccount(const QByteArray& xml);

// The share service's address from the settings (group "colorsession", key "shareaddress");
// empty when none is stored. The program has no built-in address.
QString serviceAddress();

// Whether sAddress may start a log-in link: an absolute https address with a host, and no
// user information, query or fragment of its own.
bool isAcceptedServiceAddress(const QString& sAddress);

// "<address>/index/pclogin?token=<token>-<user id>" with the query value percent-encoded,
// so no character of the token or user id can change the address; an empty URL when the
// address is not accepted or the token is empty.
QUrl loginUrl(const QString& sAddress, const QString& sToken, const QString& sUserId);

} // namespace ShareLink
