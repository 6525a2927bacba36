// Registrable domains by the public suffix list, and the decisions that rest on them: which hosts
// count as a site's own (the login's redirect check, the video sites), and the parent domain that
// the login plants its cookies on. A sites table of our own puts sites under public suffixes of
// more than one label (".com.cn", ".co.uk"), on an address and under a bare top-level name.
#include "MolanTest.h"

#include "forum/parsers/BBSVideoSites.h"
#include "platform/RegistrableDomain.h"
#include "platform/Sites.h"
#include "services/morlanBBSUser.h"

#include <QTemporaryDir>

class TestSitesDomains : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The table is read once per process, on first use: it must be ours before that.
        QVERIFY(m_resources.isValid());
        QFile sites(m_resources.filePath(QStringLiteral("sites.plist")));
        QVERIFY(sites.open(QIODevice::WriteOnly));
        sites.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>forumServer</key><string>http://bbs.molan.test</string>
	<key>passport</key><string>http://passport.molan.com.cn</string>
	<key>sisterPassport1</key><string>http://molan.co.uk</string>
	<key>mainSite</key><string>http://www.molan.com</string>
	<key>addressSite</key><string>http://127.0.0.1:8790</string>
	<key>bareSite</key><string>http://intranet</string>
	<key>videoYouku</key><string>http://v.youku.com.cn</string>
</dict>
</plist>
)");
        sites.close();
        qputenv("MOLAN_RESOURCES_DIR", QFile::encodeName(m_resources.path()));
        QCOMPARE(Sites::host(QStringLiteral("passport")), QStringLiteral("passport.molan.com.cn"));
    }

    void registrableDomain_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("domain");   // null: none
        QTest::newRow("reserved test name, host") << "bbs.molan.test" << "molan.test";
        QTest::newRow("reserved test name, the domain itself") << "molan.test" << "molan.test";
        QTest::newRow(".com") << "www.example.com" << "example.com";
        QTest::newRow(".com.cn") << "passport.molan.com.cn" << "molan.com.cn";
        QTest::newRow(".com.cn, deeper") << "a.b.molan.com.cn" << "molan.com.cn";
        QTest::newRow(".co.uk") << "shop.example.co.uk" << "example.co.uk";
        QTest::newRow("case and trailing dot") << "BBS.Molan.TEST." << "molan.test";
        QTest::newRow("public suffix .com.cn") << "com.cn" << QString();
        QTest::newRow("public suffix .co.uk") << "co.uk" << QString();
        QTest::newRow("bare top-level name") << "test" << QString();
        QTest::newRow("bare .com") << "com" << QString();
        QTest::newRow("IPv4 address") << "127.0.0.1" << QString();
        QTest::newRow("IPv6 address") << "::1" << QString();
        QTest::newRow("IPv6 address in brackets") << "[::1]" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void registrableDomain()
    {
        QFETCH(QString, host);
        QFETCH(QString, domain);
        QCOMPARE(RegistrableDomain::of(host), domain);
    }

    // Whether a host belongs to a role's site: the passport's redirect check lets the login
    // cookies go only there.
    void hostOfRoleDomain_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("belongs");
        QTest::newRow(".test: sibling host") << "forumServer" << "my.molan.test" << true;
        QTest::newRow(".test: the domain") << "forumServer" << "molan.test" << true;
        QTest::newRow(".test: a name merely ending alike") << "forumServer" << "evilmolan.test" << false;
        QTest::newRow(".test: another site") << "forumServer" << "other.test" << false;
        QTest::newRow(".com.cn: sibling host") << "passport" << "www.molan.com.cn" << true;
        QTest::newRow(".com.cn: another site") << "passport" << "evil.com.cn" << false;
        QTest::newRow(".com.cn: the suffix itself") << "passport" << "com.cn" << false;
        QTest::newRow(".co.uk: host below") << "sisterPassport1" << "passport.molan.co.uk" << true;
        QTest::newRow(".co.uk: another site") << "sisterPassport1" << "evil.co.uk" << false;
        QTest::newRow(".com: another site") << "mainSite" << "evil.com" << false;
        QTest::newRow(".com: sibling host") << "mainSite" << "passport.molan.com" << true;
        QTest::newRow("address: itself") << "addressSite" << "127.0.0.1" << true;
        QTest::newRow("address: one sharing its last labels") << "addressSite" << "10.0.0.1" << false;
        QTest::newRow("bare name: itself") << "bareSite" << "intranet" << true;
        QTest::newRow("bare name: another") << "bareSite" << "other" << false;
        QTest::newRow("unknown role") << "noSuchRole" << "bbs.molan.test" << false;
    }
    void hostOfRoleDomain()
    {
        QFETCH(QString, role);
        QFETCH(QString, host);
        QFETCH(bool, belongs);
        QCOMPARE(Sites::isHostOfRoleDomain(role, host), belongs);
    }

    // The parent domain the login plants its cookies on, and the one its made-up tracking cookie
    // names: never a public suffix.
    void parentDomainOfSites_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("parent");
        QTest::newRow(".test") << "forumServer" << ".molan.test";
        QTest::newRow(".com.cn") << "passport" << ".molan.com.cn";
        QTest::newRow(".co.uk, the site's own host") << "sisterPassport1" << ".molan.co.uk";
        QTest::newRow("address: host-only") << "addressSite" << "127.0.0.1";
    }
    void parentDomainOfSites()
    {
        QFETCH(QString, role);
        QFETCH(QString, parent);
        QCOMPARE(morlanBBSUser::parentDomainOf(role), parent);
    }

    // A video site's players are looked at only on its own domain.
    void videoSiteAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("belongs");
        QTest::newRow("the player host") << "http://v.youku.com.cn/player.php/sid/XMTIz/v.swf" << true;
        QTest::newRow("a host of the same site") << "http://static.youku.com.cn/v.swf" << true;
        QTest::newRow("another site under .com.cn") << "http://evil.com.cn/v.swf" << false;
    }
    void videoSiteAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, belongs);
        QCOMPARE(BBSVideoSites::domainOf(QStringLiteral("videoYouku")), QStringLiteral("youku.com.cn"));
        QCOMPARE(BBSVideoSites::belongsTo(address, QStringLiteral("videoYouku")), belongs);
    }

private:
    QTemporaryDir m_resources;
};

MOLAN_TEST_MAIN(TestSitesDomains)
#include "tst_sites_domains.moc"
