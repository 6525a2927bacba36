// The board index, the user's own areas and the favourite boards that the settings keep.
#include "MolanTest.h"

#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSTopic.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"

namespace {
// The link is made from the index, so two calls with the same name and index give equal boards
// that are still separate objects.
std::shared_ptr<BBSTopic> board(const QString &name, const QString &index, bool favor = false)
{
    return BBSTopic::initWithValueLinkIndexFavor(name, QStringLiteral("http://bbs.molan.test/%1").arg(index), index, favor);
}

// Each call makes a new area. The index is what marks two of them as the same: addTopic() treats
// areas of different names but the same index as equal.
std::shared_ptr<BBSArea> area(const QString &name, const QString &index, const QList<std::shared_ptr<BBSTopic>> &boards = {})
{
    auto made = BBSArea::initWithValueIndex(name, index);
    made->setList(boards);
    return made;
}

// Looks at the shared defaults, where a Settings saves. It is only meaningful because init()
// clears the key before each test.
bool archiveWritten()
{
    return UserDefaults::standard().objectForKey(QStringLiteral("setting")).isValid();
}

// Favourites are copies, so lists are compared by name and order, not by pointer.
QStringList names(const QList<std::shared_ptr<BBSTopic>> &boards)
{
    QStringList list;
    for (const auto &b : boards)
        list << b->name();
    return list;
}
} // namespace

class TestSettingsBoards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void indexFollowedByOwnAreas();
    void favouritesBuiltOnceAndKeptInStep();
    void addTopic();
    void removeAndUnfavourTopic();
    void boardsSurviveTheArchive();
};

void TestSettingsBoards::init()
{
    UserDefaults::standard().removeObjectForKey(QStringLiteral("setting"));
}

// bbsArray() joins two lists: the areas that were set, as the same objects, and then the user's
// own in the order they were added. Here 2 + 2 gives 4.
void TestSettingsBoards::indexFollowedByOwnAreas()
{
    Settings settings;
    QVERIFY(settings.bbsArray().isEmpty());
    const auto cached = QList<std::shared_ptr<BBSArea>>{area("数码", "1"), area("生活", "2")};
    settings.setBbsArray(cached);
    QCOMPARE(settings.bbsArray(), cached);

    settings.addTopic(board("摄影", "31"), area("我的一", "m1"));
    settings.addTopic(board("旅行", "32"), area("我的二", "m2"));
    const auto all = settings.bbsArray();
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.at(0), cached.at(0));
    QCOMPARE(all.at(2)->name(), QStringLiteral("我的一"));
    QCOMPARE(all.at(3)->name(), QStringLiteral("我的二"));
}

// The first favorTopics() call builds the list from the flags of the boards. After that,
// updateTopic() adds or removes a board according to its flag at that moment.
void TestSettingsBoards::favouritesBuiltOnceAndKeptInStep()
{
    Settings settings;
    auto camera = board("摄影", "31", true);
    auto travel = board("旅行", "32");
    settings.setBbsArray({area("生活", "2", {camera, travel})});
    QCOMPARE(names(settings.favorTopics()), QStringList{"摄影"});
    // A copy, not the board itself.
    QVERIFY(settings.favorTopics().first() != camera);

    // Built once: a flag changed later reaches the list only through updateTopic.
    travel->setFavor(true);
    QCOMPARE(names(settings.favorTopics()), QStringList{"摄影"});
    settings.updateTopic(travel);
    QCOMPARE(names(settings.favorTopics()), (QStringList{"摄影", "旅行"}));
    // A second update of a board already listed adds no duplicate.
    settings.updateTopic(travel);
    QCOMPARE(settings.favorTopics().size(), 2);
    camera->setFavor(false);
    settings.updateTopic(camera);
    QCOMPARE(names(settings.favorTopics()), QStringList{"旅行"});
    settings.updateTopic(nullptr);

    // An empty list stays: it is not built again.
    travel->setFavor(false);
    settings.updateTopic(travel);
    camera->setFavor(true);
    QVERIFY(settings.favorTopics().isEmpty());
}

void TestSettingsBoards::addTopic()
{
    Settings settings;
    // Without a board or an area nothing is added, not even an empty area.
    QVERIFY(!settings.addTopic(nullptr, area("我的", "m")));
    QVERIFY(!settings.addTopic(board("摄影", "31"), nullptr));
    QVERIFY(settings.bbsDynamicArray().isEmpty());

    // A new area that already holds the board is appended, and nothing is saved at once.
    auto camera = board("摄影", "31");
    QVERIFY(settings.addTopic(camera, area("我的", "m", {camera})));
    QCOMPARE(settings.bbsDynamicArray().size(), 1);
    QVERIFY(!archiveWritten());

    // An equal area takes the board and saves.
    QVERIFY(settings.addTopic(board("旅行", "32"), area("我的（同一个）", "m")));
    QCOMPARE(settings.bbsDynamicArray().size(), 1);
    QCOMPARE(names(settings.bbsDynamicArray().first()->list()), (QStringList{"摄影", "旅行"}));
    QVERIFY(archiveWritten());
    // The board is a new object equal to the one held. The call still answers true, but the list
    // stays at two.
    QVERIFY(settings.addTopic(board("旅行", "32"), area("我的", "m")));
    QCOMPARE(settings.bbsDynamicArray().first()->list().size(), 2);
}

void TestSettingsBoards::removeAndUnfavourTopic()
{
    Settings settings;
    auto camera = board("摄影", "31");
    auto travel = board("旅行", "32");
    // After these calls 甲 holds 摄影, and 乙 holds 旅行 and 摄影. The board in both areas shows later
    // which one a removal picks.
    settings.addTopic(camera, area("甲", "a"));
    settings.addTopic(travel, area("乙", "b"));
    settings.addTopic(camera, area("乙", "b"));

    QVERIFY(!settings.removeTopic(nullptr, area("甲", "a")));
    QVERIFY(settings.removeTopic(travel, area("丙", "c")));  // no such area: still YES
    QVERIFY(settings.removeTopic(travel, area("乙", "b")));
    QCOMPARE(names(settings.bbsDynamicArray().at(1)->list()), QStringList{"摄影"});

    // A favourite stays; a board no longer a favourite leaves the first area holding it.
    camera->setFavor(true);
    // The flag on the board passed in decides: while it is set, nothing is removed and the answer
    // is false.
    QVERIFY(!settings.setFavorTopic(camera, nullptr));
    camera->setFavor(false);
    // With no area given, the areas are searched in order, so 甲 loses the board and 乙 keeps its
    // own entry.
    QVERIFY(settings.setFavorTopic(camera, nullptr));
    QVERIFY(settings.bbsDynamicArray().at(0)->list().isEmpty());
    QCOMPARE(settings.bbsDynamicArray().at(1)->list().size(), 1);
    // An unknown area gives false here, whereas removeTopic() answers true for one.
    QVERIFY(!settings.setFavorTopic(camera, area("丙", "c")));
    QVERIFY(settings.setFavorTopic(camera, area("乙", "b")));
    // No area holds the board any more, so there is nothing to remove and the answer is false.
    QVERIFY(!settings.setFavorTopic(camera, nullptr));
}

void TestSettingsBoards::boardsSurviveTheArchive()
{
    Settings settings;
    settings.setBbsArray({area("数码", "1", {board("手机", "11", true)})});
    settings.addTopic(board("摄影", "31"), area("我的", "m"));
    // This call builds the favourites before archive() is taken, so the copy gets a list that
    // already exists.
    QCOMPARE(settings.favorTopics().size(), 1);

    QString error;
    const auto copy = Settings::fromArchive(settings.archive(), &error);
    QVERIFY2(copy, qPrintable(error));
    const auto all = copy->bbsArray();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0)->name(), QStringLiteral("数码"));
    QCOMPARE(names(all.at(0)->list()), QStringList{"手机"});
    QCOMPARE(names(copy->bbsDynamicArray().first()->list()), QStringList{"摄影"});
    QCOMPARE(names(copy->favorTopics()), QStringList{"手机"});

    // An archive whose favourite list is empty keeps it empty.
    Settings none;
    none.setBbsArray({area("数码", "1", {board("手机", "11", true)})});
    // The board is flagged as a favourite, so a copy that took the empty list for a missing one
    // would build it again and show 手机.
    none.setFavorTopics({});
    const auto emptyCopy = Settings::fromArchive(none.archive());
    QVERIFY(emptyCopy);
    QVERIFY(emptyCopy->favorTopics().isEmpty());
}

MOLAN_TEST_MAIN(TestSettingsBoards)
#include "tst_settings_boards.moc"
