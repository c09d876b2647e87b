// The share link: the account file, the service address setting and the log-in address,
// which no token or user id can bend.
#include "common/AppGlobals.h"
#include "mainwindow/ShareLink.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

class TestShareLink : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        g_settingsPath = m_home.filePath(QStringLiteral("fennic.ini"));
    }

    void accountFile_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("token");
        QTest::newRow("linked") << QByteArray("<share><qxshare bset=\"1\"/><userid value=\"42\"/>"
                                              "<access_token value=\"a&amp;b\"/></share>")
                                << true << "42" << "a&b";
        QTest::newRow("not linked") << QByteArray("<share><qxshare bset=\"0\"/><userid value=\"42\"/></share>") << false
                                    << "42" << "";
        QTest::newRow("no qxshare") << QByteArray("<share><userid value=\"7\"/></share>") << false << "7" << "";
        QTest::newRow("another root") << QByteArray("<other><qxshare bset=\"1\"/></other>") << false << "" << "";
        QTest::newRow("not XML") << QByteArray("bset=1 token=x") << false << "" << "";
        QTest::newRow("empty") << QByteArray() << false << "" << "";
    }

    void accountFile()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, set);
        QFETCH(QString, userId);
        QFETCH(QString, token);
        const ShareLink::SAccount account = ShareLink::parseAccount(xml);
        QCOMPARE(account.bSet, set);
        QCOMPARE(account.sUserId, userId);
        QCOMPARE(account.sToken, token);
    }

    void serviceAddressSetting()
    {
        QFile::remove(g_settingsPath);
        QCOMPARE(ShareLink::serviceAddress(), QString());
        {
            const std::unique_ptr<QSettings> settings = openSettings();
            settings->setValue(QStringLiteral("colorsession/shareaddress"), QStringList{"https://a.example", "b"});
        }
        QCOMPARE(ShareLink::serviceAddress(), QString());
        {
            const std::unique_ptr<QSettings> settings = openSettings();
            settings->setValue(QStringLiteral("colorsession/shareaddress"), QStringLiteral(" https://share.example.com "));
        }
        QCOMPARE(ShareLink::serviceAddress(), QStringLiteral("https://share.example.com"));
    }

    void loginAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("host") << "https://share.example.com" << "https://share.example.com/index/pclogin?token=tok-42";
        QTest::newRow("trailing slash") << "https://share.example.com/" << "https://share.example.com/index/pclogin?token=tok-42";
        QTest::newRow("path and port") << "https://share.example.com:8443/api/"
                                       << "https://share.example.com:8443/api/index/pclogin?token=tok-42";
    }

    void loginAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(ShareLink::loginUrl(address, QStringLiteral("tok"), QStringLiteral("42")).toString(QUrl::FullyEncoded),
                 expected);
    }

    // Whatever the file holds, the link goes to the service's host and path, with one query
    // item that carries token and user id unchanged.
    void hostileTokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("userId");
        QTest::newRow("second parameter") << "abc&token=evil&redirect=https://evil.example" << "1";
        QTest::newRow("fragment") << "abc#@evil.example" << "1";
        QTest::newRow("path and host") << "/../../@evil.example/x" << "//evil.example";
        QTest::newRow("encoded characters") << "a%26b%2F%23" << "%00";
        QTest::newRow("plus and blanks") << "a+b c\t" << "4 2";
        QTest::newRow("line breaks") << "abc\r\nHost: evil.example" << "1\n";
        QTest::newRow("question mark") << "?x=y" << "?";
        QTest::newRow("non-Latin") << QStringLiteral("令牌ü") << "é";
    }

    void hostileTokens()
    {
        QFETCH(QString, token);
        QFETCH(QString, userId);
        const QUrl url = ShareLink::loginUrl(QStringLiteral("https://share.example.com/api"), token, userId);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("share.example.com"));
        QVERIFY(url.userInfo().isEmpty());
        QCOMPARE(url.path(), QStringLiteral("/api/index/pclogin"));
        QVERIFY(!url.hasFragment());
        // What the browser sends, read back as the service would.
        const QUrl sent(QString::fromLatin1(url.toEncoded()), QUrl::StrictMode);
        QCOMPARE(sent.host(), QStringLiteral("share.example.com"));
        const QUrlQuery query(sent.query(QUrl::FullyEncoded));
        const auto items = query.queryItems(QUrl::FullyEncoded);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().first, QStringLiteral("token"));
        // Services decode the query as a form does, '+' as a blank.
        const QString sValue = QString(items.first().second).replace(QLatin1Char(0x2b), QLatin1Char(0x20));
        QCOMPARE(QUrl::fromPercentEncoding(sValue.toLatin1()), token + QLatin1Char('-') + userId);
    }

    // Only an https address of a host; no token, no link.
    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("token");
        QTest::newRow("plain http") << "http://share.example.com" << "tok";
        QTest::newRow("other scheme") << "javascript:alert(1)" << "tok";
        QTest::newRow("file") << "file:///etc/passwd" << "tok";
        QTest::newRow("no host") << "https://" << "tok";
        QTest::newRow("relative") << "share.example.com" << "tok";
        QTest::newRow("user information") << "https://user:pass@share.example.com" << "tok";
        QTest::newRow("own query") << "https://share.example.com/?next=x" << "tok";
        QTest::newRow("own fragment") << "https://share.example.com/#x" << "tok";
        QTest::newRow("blank in host") << "https://share example.com" << "tok";
        QTest::newRow("empty") << "" << "tok";
        QTest::newRow("no token") << "https://share.example.com" << "";
    }

    void refusedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, token);
        QVERIFY(ShareLink::loginUrl(address, token, QStringLiteral("42")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestShareLink)
#include "test_share_link.moc"
