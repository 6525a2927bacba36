// The favourite and history stores: matching by thread URL, the history's move to the front,
// its notification and its limit, resuming a thread from either store, and what they keep in
// the user defaults (written soon after each change; a damaged value is dropped).
#include "MolanTest.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSMsgItem.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"

namespace {

// Each call makes a new object, so two items with the same id share a URL but differ as pointers.
// The tests use this to tell the stored entry from another record of the same thread. Only a null
// title gets the default text; an empty but non-null one is kept as given.
std::shared_ptr<BBSItem> threadItem(int id, const QString &title = QString())
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-%1-1.shtml").arg(id));
    item->setTitle(title.isNull() ? QStringLiteral("帖子 %1").arg(id) : title);
    return item;
}

// Decodes what the user defaults hold at this moment instead of asking a store for its list in
// memory, so a test can tell whether a change has been saved yet.
QList<std::shared_ptr<BBSItem>> storedList(const QString &key)
{
    return KeyedUnarchiver::unarchiveObjects<BBSItem>(UserDefaults::standard().dataForKey(key));
}

} // namespace

class TestFavourites : public QObject {
    Q_OBJECT
private:
    // Notifications seen since the last init(), counted by the observer that initTestCase()
    // registers.
    int m_historyChanges = 0;
    QObject m_observer;

private Q_SLOTS:
    void initTestCase()
    {
        // Before either store is first used: good favourites, a damaged history.
        auto kept = threadItem(1, QStringLiteral("收藏的帖子"));
        UserDefaults::standard().setObject(KeyedArchiver::archivedData(QList<std::shared_ptr<BBSItem>>{kept}),
                                           QStringLiteral("favoriesList"));
        // The plist and dict elements are never closed, so this is not well-formed XML and cannot
        // be decoded as an archive.
        UserDefaults::standard().setObject(QByteArray("<plist><dict><key>$root</key>"), QStringLiteral("historyList"));
        NotificationCenter::defaultCenter().addObserver(&m_observer, QStringLiteral("HistoryBBSItemChanged"),
                                                        [this](const Notification &) { ++m_historyChanges; });

        // The damaged value is dropped and the history starts empty; the favourites load.
        QVERIFY(History::defaultHistory()->list().isEmpty());
        // The key itself must be gone, not merely ignored, so the same bad value is not met again
        // on the next start.
        QVERIFY(!UserDefaults::standard().objectForKey(QStringLiteral("historyList")).isValid());
        QVERIFY(!History::defaultHistory()->getLastItem());
        QCOMPARE(Favories::defaultFavories()->list().size(), 1);
        QCOMPARE(Favories::defaultFavories()->list().first()->title(), QStringLiteral("收藏的帖子"));
    }

    // Both stores and the settings are shared by the whole run, so each test has to start from
    // empty lists and the limit of 100 whatever the test before it left behind.
    void init()
    {
        Settings::defaultSetting()->setHistoryEntry(0);
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
        // Reset last: lowering the limit above can trim the history and post a notification, which
        // must not count towards the test that follows.
        m_historyChanges = 0;
    }

    void favouritesMatchByUrl()
    {
        Favories *favourites = Favories::defaultFavories();
        const auto first = threadItem(10);
        const auto second = threadItem(11);
        favourites->addFavor(first);
        favourites->addFavor(second);
        // A new favourite goes to the front, so the order is now 11, 10. The next add would make
        // it 10, 11 if a repeated thread were moved.
        QCOMPARE(favourites->list().first(), second);

        // Another record of the same thread is the same favourite: nothing moves.
        favourites->addFavor(threadItem(10, QStringLiteral("另一个标题")));
        QCOMPARE(favourites->list().size(), 2);
        QCOMPARE(favourites->list().first(), second);
        QVERIFY(favourites->isFavor(threadItem(10)));
        QVERIFY(!favourites->isFavor(threadItem(12)));
        // The calls above pass a shared pointer; this one passes a null raw pointer, which must
        // simply count as no favourite.
        QVERIFY(!favourites->isFavor(static_cast<BBSItem *>(nullptr)));
        favourites->addFavor(nullptr);
        QCOMPARE(favourites->list().size(), 2);

        // The reading state is copied onto the entry; the scroll offset is not.
        auto read = threadItem(10);
        read->setMLastPageIndex(3);
        read->setMLastAccessURL(QStringLiteral("http://bbs.molan.test/post-travel-10-3.shtml"));
        read->setMAccessNumber(900);
        read->setMReplyNumber(44);
        read->setMTotalPages(5);
        read->setMLastScrollOffset(777);
        favourites->updateFavor(read);
        // The list shares ownership of the object that was added, so the update made through
        // another record shows up directly on this pointer.
        QCOMPARE(first->mLastPageIndex(), 3);
        QCOMPARE(first->mLastAccessURL(), read->mLastAccessURL());
        QCOMPARE(first->mAccessNumber(), 900u);
        QCOMPARE(first->mReplyNumber(), 44u);
        QCOMPARE(first->mTotalPages(), 5);
        // The entry never had an offset set, so it still reads 0; 777 here would mean that the
        // offset had been copied along with the rest.
        QCOMPARE(first->mLastScrollOffset(), 0);

        favourites->removeFavor(threadItem(10));
        // Removal finds the entry by URL, although it is given a new object. The list comparison
        // is by pointer, so it also proves that the survivor is the very object added before.
        QCOMPARE(favourites->list(), QList<std::shared_ptr<BBSItem>>{second});
        favourites->removeFavor(threadItem(99));
        QCOMPARE(favourites->list().size(), 1);
    }

    void historyMovesTheThreadToTheFront()
    {
        History *history = History::defaultHistory();
        const auto first = threadItem(20, QStringLiteral("原标题"));
        first->setMLastScrollOffset(320);
        history->addHistory(first);
        history->addHistory(threadItem(21));
        // One notification for each thread added. The count goes to 3 below when a known thread is
        // added again, because moving an entry is a change too.
        QCOMPARE(m_historyChanges, 2);
        QCOMPARE(history->getLastItem()->urlString(), threadItem(21)->urlString());

        // Same URL as the first entry but another title and no scroll offset, so the checks below
        // can tell which fields are taken from the new record and which stay.
        auto again = threadItem(20, QStringLiteral("新标题"));
        again->setMLastPageIndex(4);
        again->setMLastAccessURL(QStringLiteral("http://bbs.molan.test/post-travel-20-4.shtml"));
        again->setMAccessNumber(1200);
        again->setMReplyNumber(60);
        again->setMTotalPages(6);
        history->addHistory(again);
        QCOMPARE(m_historyChanges, 3);
        QCOMPARE(history->list().size(), 2);
        // The stored entry moves up with the new state and keeps its title and scroll offset.
        QCOMPARE(history->getLastItem(), first);
        QCOMPARE(first->title(), QStringLiteral("原标题"));
        QCOMPARE(first->mLastScrollOffset(), 320);
        QCOMPARE(first->mLastPageIndex(), 4);
        QCOMPARE(first->mLastAccessURL(), again->mLastAccessURL());
        QCOMPARE(first->mAccessNumber(), 1200u);
        QCOMPARE(first->mReplyNumber(), 60u);
        QCOMPARE(first->mTotalPages(), 6);

        // Null is ignored completely: nothing is added and no notification is posted.
        history->addHistory(nullptr);
        QCOMPARE(m_historyChanges, 3);
    }

    // The setting is the index of a choice, not a number of entries. Values outside 0 to 3 fall
    // back to the smallest limit, 100.
    void historyEntryLimit_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("100") << 0 << qint64(100);
        QTest::newRow("200") << 1 << qint64(200);
        QTest::newRow("500") << 2 << qint64(500);
        QTest::newRow("3 is 500 too") << 3 << qint64(500);
        QTest::newRow("negative") << -1 << qint64(100);
        QTest::newRow("past the choices") << 9 << qint64(100);
    }
    void historyEntryLimit()
    {
        QFETCH(int, setting);
        QFETCH(qint64, limit);
        Settings::defaultSetting()->setHistoryEntry(setting);
        QCOMPARE(History::defaultHistory()->getEntryCount(), limit);
    }

    void historyKeepsAtMostItsLimit()
    {
        History *history = History::defaultHistory();
        // Choice 1 allows 200 entries, so all 150 threads fit and nothing is dropped while the
        // list is being filled.
        Settings::defaultSetting()->setHistoryEntry(1);
        for (int i = 0; i < 150; ++i)
            history->addHistory(threadItem(1000 + i));
        QCOMPARE(history->list().size(), 150);

        // Lowering the limit shrinks the list at once, oldest threads first, and says so.
        const int before = m_historyChanges;
        Settings::defaultSetting()->setHistoryEntry(0);
        QCOMPARE(history->list().size(), 100);
        // Fifty entries go, but observers are told once for the whole trim, not once per entry.
        QCOMPARE(m_historyChanges, before + 1);
        // Ids 1000 to 1149 were added with the newest in front, so keeping 100 leaves 1149 down to
        // 1050.
        QCOMPARE(history->list().first()->urlString(), threadItem(1149)->urlString());
        QCOMPARE(history->list().last()->urlString(), threadItem(1050)->urlString());

        // A new thread drops the oldest one; the list never grows past the limit.
        history->addHistory(threadItem(2000));
        QCOMPARE(history->list().size(), 100);
        QCOMPARE(history->list().last()->urlString(), threadItem(1051)->urlString());
    }

    // The same thread is put in both stores with different pages, 3 in the favourites and 5 in the
    // history, so the page that comes back shows which store was asked first.
    void favouriteWinsWhenResuming()
    {
        auto favourite = threadItem(30);
        favourite->setMLastPageIndex(3);
        favourite->setMLastAccessURL(QStringLiteral("http://bbs.molan.test/post-travel-30-3.shtml"));
        favourite->setMLastScrollOffset(450);
        favourite->setAuthor(QStringLiteral("山间听雨"));
        Favories::defaultFavories()->addFavor(favourite);
        auto read = threadItem(30);
        read->setMLastPageIndex(5);
        read->setMLastAccessURL(QStringLiteral("http://bbs.molan.test/post-travel-30-5.shtml"));
        History::defaultHistory()->addHistory(read);

        auto opened = threadItem(30);
        // getHistoryUrl() does more than return the address: it also fills the item with the saved
        // page, scroll offset and author. The checks after it therefore depend on this call having
        // run.
        QCOMPARE(opened->getHistoryUrl(), favourite->mLastAccessURL());
        QCOMPARE(opened->mLastPageIndex(), 3);
        QCOMPARE(opened->mLastScrollOffset(), 450);
        QCOMPARE(opened->author(), QStringLiteral("山间听雨"));

        // Only in the history: the history's page.
        Favories::defaultFavories()->removeFavor(favourite);
        auto reopened = threadItem(30);
        QCOMPARE(reopened->getHistoryUrl(), read->mLastAccessURL());
        QCOMPARE(reopened->mLastPageIndex(), 5);

        // In neither, or without a URL: nothing saved.
        QVERIFY(threadItem(31)->getHistoryUrl().isNull());
        BBSItem noUrl;
        QVERIFY(noUrl.getHistoryUrl().isNull());
        // An item with nothing saved stays on its default page, which is 1 and not 0.
        QCOMPARE(noUrl.mLastPageIndex(), 1);
    }

    void storesAreSavedSoonAfterEachChange()
    {
        auto message = std::make_shared<BBSMsgItem>();
        message->setUrlString(QStringLiteral("http://www.molan.test/msg/1"));
        message->setOtherAuthor(QStringLiteral("晴川阁下"));
        Favories::defaultFavories()->addFavor(threadItem(40));
        History::defaultHistory()->addHistory(message);
        History::defaultHistory()->addHistory(threadItem(41));
        // The save is delayed, so the check has to keep the event loop running until the stored
        // list has the expected size. A plain QCOMPARE would look too early.
        QTRY_COMPARE(storedList(QStringLiteral("favoriesList")).size(), 1);
        QTRY_COMPARE(storedList(QStringLiteral("historyList")).size(), 2);
        const auto history = storedList(QStringLiteral("historyList"));
        QCOMPARE(history.first()->urlString(), threadItem(41)->urlString());
        // The history can hold messages as well as threads. The cast succeeds only if the archive
        // brings back the derived class; a plain BBSItem would have lost the other author.
        const auto messageBack = std::dynamic_pointer_cast<BBSMsgItem>(history.last());
        QVERIFY(messageBack);
        QCOMPARE(messageBack->otherAuthor(), QStringLiteral("晴川阁下"));

        // An edited list is saved too, and clearing saves at once.
        History::defaultHistory()->setList({});
        QTRY_COMPARE(storedList(QStringLiteral("historyList")).size(), 0);
        Favories::defaultFavories()->clear();
        // No waiting here, unlike the checks above: the cleared list must already be stored when
        // clear() returns.
        QCOMPARE(storedList(QStringLiteral("favoriesList")).size(), 0);
    }

    void changesNotYetSavedAreSavedOnQuit()
    {
        Favories::defaultFavories()->addFavor(threadItem(50));
        History::defaultHistory()->addHistory(threadItem(51));
        // Nothing has run the event loop since the two adds, so the delayed save cannot have
        // happened and the stored lists are still the empty ones.
        QVERIFY(storedList(QStringLiteral("favoriesList")).isEmpty());
        QVERIFY(storedList(QStringLiteral("historyList")).isEmpty());
        // The application says it is about to quit before the delayed save has run.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        // The direct connection runs the connected slots before invokeMethod() returns, so both
        // lists must be stored by now and a plain comparison is enough.
        QCOMPARE(storedList(QStringLiteral("favoriesList")).size(), 1);
        QCOMPARE(storedList(QStringLiteral("historyList")).size(), 1);
        QCOMPARE(storedList(QStringLiteral("historyList")).first()->urlString(), threadItem(51)->urlString());
    }
};

MOLAN_TEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
