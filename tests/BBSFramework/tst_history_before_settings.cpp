// The history store made before the settings exist: it is bounded from the moment it is made,
// by the largest limit a choice gives, so it drops nothing the settings' choice would keep, and
// takes the settings' own limit when they come.
#include "MolanTest.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/History.h"
#include "platform/KeyedArchiver.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"

namespace {

std::shared_ptr<BBSItem> threadItem(int id)
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-%1-1.shtml").arg(id));
    item->setTitle(QStringLiteral("帖子 %1").arg(id));
    return item;
}

} // namespace

class TestHistoryBeforeSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boundedFromTheStart()
    {
        // A stored history longer than any limit (newest first), and settings that chose 200.
        QList<std::shared_ptr<BBSItem>> stored;
        for (int id = 600; id > 0; --id)
            stored.append(threadItem(id));
        UserDefaults::standard().setObject(KeyedArchiver::archivedData(stored), QStringLiteral("historyList"));
        Settings chosen;
        chosen.setHistoryEntry(1);
        UserDefaults::standard().setObject(chosen.archive(), QStringLiteral("setting"));

        History *history = History::defaultHistory();
        QCOMPARE(history->getEntryCount(), History::kLargestEntryCount);
        QCOMPARE(history->list().size(), 500);
        QCOMPARE(history->list().first()->urlString(), threadItem(600)->urlString());
        QCOMPARE(history->list().last()->urlString(), threadItem(101)->urlString());
        history->addHistory(threadItem(700));
        QCOMPARE(history->list().size(), 500);
        QCOMPARE(history->list().last()->urlString(), threadItem(102)->urlString());

        // The settings hand in their choice as they are made.
        QCOMPARE(Settings::defaultSetting()->historyEntry(), 1);
        QCOMPARE(history->getEntryCount(), qint64(200));
        QCOMPARE(history->list().size(), 200);
        QCOMPARE(history->list().first()->urlString(), threadItem(700)->urlString());
    }
};

MOLAN_TEST_MAIN(TestHistoryBeforeSettings)
#include "tst_history_before_settings.moc"
