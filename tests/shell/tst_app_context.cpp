// Screens reach the running application only through AppContext: what they ask arrives at the
// registered context, a screen without one does without, and the application's delegate is the
// context while it lives.
#include "MolanTest.h"

#include "screens/shell/AppContext.h"
#include "app/BBSDelegate.h"
#include "forum/Model/BBSItem.h"
#include "screens/shell/BBSShareCenter.h"
#include "forum/Model/BBSTopic.h"
#include "screens/browse/FavorViewController.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/SearchViewController.h"
#include "screens/reader/HDThreadViewController.h"
#include "screens/browse/TopicViewController.h"
#include "screens/shell/UIViewController+Tracker.h"

namespace {

const QString kThreadUrl = QStringLiteral("http://bbs.molan.test/post-free-1001-1.shtml");

// Writes down every call it gets, one line each.
class RecordingContext : public AppContext {
public:
    mutable QStringList calls;
    std::shared_ptr<BBSItem> open;

    void willPresendThreadWithItem(std::shared_ptr<BBSItem> item) override { calls << QStringLiteral("open ") + item->urlString(); }
    std::shared_ptr<BBSItem> bbsObject() const override
    {
        calls << QStringLiteral("which is open");
        return open;
    }
    void setBbsObject(std::shared_ptr<BBSItem> item) override { open = std::move(item); }
    bool isHaveNetWork() override { return true; }
    void popAppMessageStatusBar(const QString &text) override { calls << QStringLiteral("tip ") + text; }
    void trackCategory(const QString &category) override { calls << QStringLiteral("track ") + category; }
    void postNewThread(std::shared_ptr<BBSTopic> topic) override { calls << QStringLiteral("post ") + (topic ? topic->name() : QString()); }
};

// A board screen that posts to its board.
class BoardScreen : public TopicViewController {
public:
    std::shared_ptr<BBSTopic> postThreadObject() override
    {
        auto topic = std::make_shared<BBSTopic>();
        topic->setName(QStringLiteral("灌水乐园"));
        return topic;
    }
};

std::shared_ptr<BBSItem> aThread()
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(kThreadUrl);
    return item;
}

enum class ScreenCall { Track, CopyTip, InnerLink, SearchResult, Favourite, BoardThread, BoardPost, OpenRow };

QString answer(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Makes the call the way the screen makes it; returns the screen's own answer, if it gives one.
QString callFromScreen(ScreenCall call)
{
    switch (call) {
    case ScreenCall::Track:
        UIViewController_Tracker::trackCategory(nullptr, QStringLiteral("帖子列表"));
        return QString();
    case ScreenCall::CopyTip:
        // The share sheet's first button copies.
        BBSShareCenter::shared()->actionSheetClickedButtonAtIndex(nullptr, 0);
        return QString();
    case ScreenCall::InnerLink: {
        HDThreadViewController reader;
        reader.presentInnerThread(kThreadUrl);
        return QString();
    }
    case ScreenCall::SearchResult: {
        SearchViewController search;
        return answer(search.willPresendThreadWithItem(aThread()));
    }
    case ScreenCall::Favourite: {
        FavorViewController favourites;
        return answer(favourites.willPresendThreadWithItem(aThread()));
    }
    case ScreenCall::BoardThread: {
        BoardScreen board;
        board.willPresendThreadWithItem(aThread());
        return QString();
    }
    case ScreenCall::BoardPost: {
        BoardScreen board;
        board.postThread();
        return QString();
    }
    case ScreenCall::OpenRow: {
        // Another item of the same thread, as a list holds it.
        return answer(ItemCell::isCurrentThread(aThread().get()));
    }
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(ScreenCall)

class TestAppContext : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AppContext::setCurrent(nullptr); }

    void screenCalls_data()
    {
        QTest::addColumn<ScreenCall>("call");
        QTest::addColumn<QStringList>("reached");
        QTest::addColumn<QString>("withContext");
        QTest::addColumn<QString>("withoutContext");
        const QString open = QStringLiteral("open ") + kThreadUrl;
        QTest::newRow("a shown screen is counted") << ScreenCall::Track << QStringList{"track 帖子列表"} << QString() << QString();
        QTest::newRow("a copy says so on the status line") << ScreenCall::CopyTip << QStringList{"tip 复制成功"} << QString() << QString();
        QTest::newRow("a link to a thread inside a thread") << ScreenCall::InnerLink << QStringList{open} << QString() << QString();
        QTest::newRow("a search result") << ScreenCall::SearchResult << QStringList{open} << "yes" << "no";
        QTest::newRow("a favourite") << ScreenCall::Favourite << QStringList{open} << "yes" << "no";
        QTest::newRow("a board's thread") << ScreenCall::BoardThread << QStringList{open} << QString() << QString();
        QTest::newRow("a board's new thread") << ScreenCall::BoardPost << QStringList{"post 灌水乐园"} << QString() << QString();
        QTest::newRow("a row of the thread open in the reader") << ScreenCall::OpenRow << QStringList{"which is open"} << "yes" << "no";
    }

    void screenCalls()
    {
        QFETCH(ScreenCall, call);
        QFETCH(QStringList, reached);
        QFETCH(QString, withContext);
        QFETCH(QString, withoutContext);

        RecordingContext context;
        context.open = aThread();
        AppContext::setCurrent(&context);
        QCOMPARE(callFromScreen(call), withContext);
        QCOMPARE(context.calls, reached);

        // As a screen shown on its own: nobody is asked, and nothing breaks.
        AppContext::setCurrent(nullptr);
        context.calls.clear();
        QCOMPARE(callFromScreen(call), withoutContext);
        QVERIFY(context.calls.isEmpty());
    }

    // The first application delegate serves the screens until it goes; a later one does not take
    // its place, and one that goes leaves no dangling context behind.
    void theApplicationDelegateIsTheContextWhileItLives()
    {
        QVERIFY(!AppContext::current());
        {
            BBSDelegate first;
            QCOMPARE(AppContext::current(), static_cast<AppContext *>(&first));
            {
                BBSDelegate second;
                QCOMPARE(AppContext::current(), static_cast<AppContext *>(&first));
            }
            QCOMPARE(AppContext::current(), static_cast<AppContext *>(&first));
            first.setBbsObject(aThread());
            QVERIFY(ItemCell::isCurrentThread(aThread().get()));
        }
        QVERIFY(!AppContext::current());
        QVERIFY(!ItemCell::isCurrentThread(aThread().get()));
    }

    // A context registered before the delegate is made stays the one screens ask.
    void aRegisteredContextIsKept()
    {
        RecordingContext context;
        AppContext::setCurrent(&context);
        {
            BBSDelegate delegate;
            QCOMPARE(AppContext::current(), static_cast<AppContext *>(&context));
        }
        QCOMPARE(AppContext::current(), static_cast<AppContext *>(&context));
    }
};

MOLAN_TEST_MAIN(TestAppContext)
#include "tst_app_context.moc"
