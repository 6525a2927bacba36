// A disk that takes seconds to write: while every write of the stored-file layer is held, the
// stores the window saves through (settings, favourites, history, the blacklist, drafts in the
// defaults, the common phrases, the search scopes) hand their changes over and return, read them
// back at once, and the window takes typed keys, all while the disk still holds the first write;
// no write ever runs on the window's thread. Let go, the disk gets every change.
#include "MolanTest.h"

#include "forum/Model/BBSComWord.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/StoredFile.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserDefaults.h"
#include "services/BBSComWordManager.h"
#include "services/Settings.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace {

// Every write of the stored-file layer waits here, before it begins, until let go.
class StalledDisk {
public:
    StalledDisk()
    {
        StoredFile::setWriteSeam([this](const QString &, StoredFile::WriteStep step) {
            QMutexLocker lock(&m_mutex);
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++m_onTheWindowsThread;
            if (step != StoredFile::WriteStep::Data)
                return 0;
            ++m_held;
            // Never for good: a test that forgets to let go fails instead of hanging.
            const QDeadlineTimer limit(120000);
            while (m_stalled && m_goOn.wait(&m_mutex, limit)) {
            }
            --m_held;
            return 0;
        });
    }
    ~StalledDisk()
    {
        letGo();
        StoredFile::setWriteSeam({});
    }
    bool isHoldingAWrite() const
    {
        QMutexLocker lock(&m_mutex);
        return m_held > 0;
    }
    // Steps of writes that ran on the window's thread.
    int onTheWindowsThread() const
    {
        QMutexLocker lock(&m_mutex);
        return m_onTheWindowsThread;
    }
    void letGo()
    {
        QMutexLocker lock(&m_mutex);
        m_stalled = false;
        m_goOn.wakeAll();
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_goOn;
    bool m_stalled = true;
    int m_held = 0;
    int m_onTheWindowsThread = 0;
};

std::shared_ptr<BBSItem> threadTitled(const QString &title)
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-%1-1.shtml").arg(qHash(title)));
    item->setTitle(title);
    return item;
}

} // namespace

class TestSlowDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowNeverWaitsOnTheDisk()
    {
        Settings *settings = Settings::defaultSetting();
        const QString phrasesPath = AppPaths::documentsFile(QStringLiteral("slow-disk-phrases.plist"));
        QVERIFY(PropertyList::writeFile(phrasesPath, QVariantMap{{"version", "1"}, {"list", QVariantList()}}));
        auto phrases = BBSComWordManager::initWithPath(phrasesPath);
        QVERIFY(phrases);
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));

        QLineEdit window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();

        StalledDisk disk;
        // The first save reaches the disk and stays there; every later one comes behind it.
        settings->setNight(!settings->night());
        QTRY_VERIFY_WITH_TIMEOUT(disk.isHoldingAWrite(), 60000);
        const bool night = settings->night();
        settings->setFontType(2);
        settings->addFilterPoster(QStringLiteral("慢盘上的黑名单"));
        settings->saveSetting();
        Favories::defaultFavories()->addFavor(threadTitled(QStringLiteral("慢盘上的收藏")));
        Favories::defaultFavories()->saveFavories();
        History::defaultHistory()->addHistory(threadTitled(QStringLiteral("慢盘上读过的")));
        History::defaultHistory()->saveHistory();
        UserDefaults::standard().setObject(QStringLiteral("慢盘上的草稿"), QStringLiteral("_global_SlowDisk_initContent_post_cache_"));
        UserDefaults::standard().synchronize();
        auto word = std::make_shared<BBSComWord>();
        word->setContent(QStringLiteral("慢盘上的短语"));
        word->setDes(QStringLiteral("慢盘上的短语"));
        phrases->addWord(word);
        QVERIFY(phrases->update());
        // All handed over while the disk still holds the first write.
        QVERIFY(disk.isHoldingAWrite());
        // What was saved reads back at once.
        QCOMPARE(Settings().filterPosters().contains(QStringLiteral("慢盘上的黑名单")), true);
        QCOMPARE(BBSComWordManager::initWithPath(phrasesPath)->getWords().size(), 1);

        // The window answers: keys posted to it are typed while the disk still holds the write
        // (it holds it until let go, so a window waiting on the disk would type nothing).
        for (const QChar c : QStringLiteral("typing")) {
            const QString before = window.text();
            QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
            QTRY_COMPARE_WITH_TIMEOUT(window.text(), before + c, 60000);
            QVERIFY(disk.isHoldingAWrite());
        }
        QCOMPARE(disk.onTheWindowsThread(), 0);

        // Let go, the disk gets everything.
        disk.letGo();
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        UserDefaults onDisk(UserDefaults::standard().filePath());
        const auto stored = Settings::fromDefaults(onDisk);
        QVERIFY(stored);
        QCOMPARE(stored->night(), night);
        QCOMPARE(stored->fontType(), 2);
        QCOMPARE(onDisk.stringForKey(QStringLiteral("_global_SlowDisk_initContent_post_cache_")), QStringLiteral("慢盘上的草稿"));
        QVERIFY(onDisk.dataForKey(QStringLiteral("favoriesList")).contains("慢盘上的收藏"));
        QVERIFY(onDisk.dataForKey(QStringLiteral("historyList")).contains("慢盘上读过的"));
        QVERIFY(StoredFile::read(AppPaths::documentsFile(QStringLiteral("filterposters"))).bytes.contains("慢盘上的黑名单"));
        QVERIFY(StoredFile::read(phrasesPath).bytes.contains("慢盘上的短语"));
        QCOMPARE(disk.onTheWindowsThread(), 0);
    }
};

MOLAN_TEST_MAIN(TestSlowDisk)
#include "tst_slow_disk.moc"
