// The sample forum's long thread (twelve GBK pages) as the thread page parser reads it: the posts
// of every page, the owner's opening post, and a paging record of twelve pages that makes the URL
// of any page, both by the rule file's rules and by the built-in queries.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "forum/parsers/BBSParserCenter.h"
#include "forum/Model/BBSPost.h"
#include "platform/HttpRequest.h"
#include "platform/PropertyList.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"
#include "forum/Model/morlanBBSLink.h"
#include "forum/parsers/morlanContentParser.h"

#include <QJsonDocument>

namespace {

// Downloads a twelve-page thread from the sample forum once and keeps the raw GBK bytes, so the
// tests parse saved pages without going back to the network. Two rule centers are built beside
// them, one from shell.plist and one from an empty map, and everyPage reads each page through both
// and compares it with the expected JSON. shapeOfTheThread then checks facts that span the pages.
// Page numbers count from 1, while the stored pages and the JSON list count from 0.
const QString kThread = QStringLiteral("http://bbs.molan.test/post-free-4508816-%1.shtml");
constexpr int kPages = 12;

// Both calls write the same shell.plist in the cache folder, so the second replaces the first. A
// center has to be constructed straight after its own rules are written.
std::unique_ptr<BBSParserCenter> centerWith(QVariantMap rules)
{
    rules.insert(QStringLiteral("version"), 999999999);
    PropertyList::writeFile(QDir(BBSParserCenter::getLocalCacheFolder()).filePath(QStringLiteral("shell.plist")), rules);
    return std::make_unique<BBSParserCenter>();
}

// A failed request comes back as an empty array. The title check in initTestCase turns that into a
// test failure.
QByteArray fetch(const QString &url)
{
    HttpRequest request{QUrl(url)};
    request.setTimeoutSeconds(20);
    return request.startSynchronous() ? request.responseData() : QByteArray();
}

} // namespace

class TestLongThread : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BBSParserCenter> m_rules;
    std::unique_ptr<BBSParserCenter> m_bare;
    QList<QByteArray> m_pages;
    QVariantMap m_expected;

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
        Settings::defaultSetting()->setLoadImage(true);
        m_rules = centerWith(PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("shell.plist"))).toMap());
        m_bare = centerWith({});

        QFile expected(TestEnvironment::dataFile(QStringLiteral("thread/long-thread-expected.json")));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        m_expected = QJsonDocument::fromJson(expected.readAll()).toVariant().toMap();
        for (int page = 1; page <= kPages; ++page) {
            const QByteArray bytes = fetch(kThread.arg(page));
            // Stops the setup at the first page that is missing or wrong, since an empty array
            // cannot contain the title. Later tests can then index the list by page - 1.
            QVERIFY(SampleEncoding::fromGbk(bytes).contains(QStringLiteral("冬夜书单")));
            m_pages.append(bytes);
        }
    }

    void everyPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("rules");
        for (int page = 1; page <= kPages; ++page) {
            QTest::addRow("page %d, rule file", page) << page << true;
            QTest::addRow("page %d, built-in", page) << page << false;
        }
    }
    void everyPage()
    {
        QFETCH(int, page);
        QFETCH(bool, rules);
        const auto parser = morlanContentParser::initWithGBKData(m_pages.at(page - 1));
        QVERIFY(parser);
        parser->setMHtmlUrl(kThread.arg(page));
        parser->setParserCenter(rules ? m_rules.get() : m_bare.get());

        const QVariantMap expected = m_expected.value(QStringLiteral("pages")).toList().at(page - 1).toMap();
        const QVariantList want = expected.value(QStringLiteral("posts")).toList();
        // A parser that finds no list answers an empty optional. Taking it as an empty list lets
        // the size comparison report the problem.
        const QList<std::shared_ptr<BBSPost>> posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
        // Sizes are compared first because a failed QCOMPARE leaves the function, which keeps
        // want.at(i) within range below.
        QCOMPARE(posts.size(), want.size());
        for (int i = 0; i < posts.size(); ++i) {
            QCOMPARE(posts.at(i)->rpUserName(), want.at(i).toMap().value(QStringLiteral("name")).toString());
            QCOMPARE(posts.at(i)->rpUserID(), want.at(i).toMap().value(QStringLiteral("uid")).toString());
            QCOMPARE(posts.at(i)->rpDateString(), want.at(i).toMap().value(QStringLiteral("date")).toString());
        }
        QCOMPARE(bool(parser->getOwner()), page == 1);

        quint64 views = 0;
        quint64 replies = 0;
        QCOMPARE(parser->getPostsTitleAndPostsReplyInfo(&views, &replies), m_expected.value(QStringLiteral("title")).toString());
        // The total agrees with the posts counted in shapeOfTheThread: 24 replies on page 1, ten
        // pages of 25, and 19 on page 12 make 24 + 250 + 19 = 293.
        QCOMPARE(replies, 293u);

        const auto link = std::dynamic_pointer_cast<morlanBBSLink>(parser->getLinkInfo());
        QVERIFY(link);
        QCOMPARE(link->currentPage(), page);
        QCOMPARE(link->totalPage(), kPages);
        QVERIFY(link->canGetAnyPage());
        // First and last address must come out the same whichever page was parsed, so page 7 has
        // to produce them as well as pages 1 and 12.
        QCOMPARE(link->getPageLink(1), kThread.arg(1));
        QCOMPARE(link->getPageLink(12), kThread.arg(12));
    }

    // What the readers of this thread rely on: both picture forms, quotes, the poster answering
    // twice on page 1, and the owner's answers on every page but the fifth.
    void shapeOfTheThread()
    {
        const QString owner = QStringLiteral("书灯下的猫");
        for (int page = 1; page <= kPages; ++page) {
            const auto parser = morlanContentParser::initWithGBKData(m_pages.at(page - 1));
            parser->setMHtmlUrl(kThread.arg(page));
            parser->setParserCenter(m_rules.get());
            const auto posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
            // The opening post is not in the list from getAllPost, so page 1 gives 24 replies plus
            // 1.
            QCOMPARE(posts.size() + (page == 1 ? 1 : 0), page == kPages ? 19 : 25);
            QStringList names;
            for (const auto &post : posts)
                names << post->rpUserName();
            // On page 1 the name must come from a reply, because the opening post is not among
            // these names.
            QCOMPARE(names.contains(owner), page != 5);
            QCOMPARE(names.count(QStringLiteral("小满")), page == 1 ? 2 : 0);
            if (page == 1) {
                const QString body = parser->getOwner()->mContentString();
                QVERIFY(body.contains(QStringLiteral("src=\"http://photo.molan.test/thread/2026/winter/booklist-cover.jpg\"")));
                QVERIFY(body.contains(QStringLiteral("src=\"http://photo.molan.test/thread/2026/winter/desk-lamp.jpg\"")));
                QVERIFY(!body.contains(QStringLiteral("loading.gif")));
                QString all;
                for (const auto &post : posts)
                    all += post->mContentString();
                QVERIFY(all.contains(QStringLiteral("class=\"user-content-quote\"")));
            }
        }
    }
};

MOLAN_TEST_MAIN(TestLongThread)
#include "tst_long_thread.moc"
