// Board records: equality and group membership (what favourites and board groups rely on), the
// tabs' back reference, copying, updating and keyed archives.
#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSTopic.h"
#include "forum/Model/BBSTopicSub.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "MolanTest.h"

namespace {

// Name, link, index, in that order. All three are strings, so the compiler does not notice when
// link and index are swapped.
std::shared_ptr<BBSTopic> board(const QString &name, const QString &link, const QString &index)
{
    return BBSTopic::initWithValueLinkIndex(name, link, index);
}

// Archives a record and reads it back as a new object of the same type. The result may be null, so
// callers verify it before they use it.
template <class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T> &record)
{
    QString error;
    // The cast to the Coding base picks the archiver's form for a single record; a list of records
    // is passed to it directly in archives().
    const QByteArray data = KeyedArchiver::archivedData(std::static_pointer_cast<const Coding>(record), &error);
    if (data.isEmpty())
        qWarning() << "archive failed:" << error;
    return KeyedUnarchiver::unarchiveObject<T>(data, &error);
}

} // namespace

class TestBoards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the order of the rules: a shared non-empty index or link makes two boards equal
    // whatever their names, and names count only when neither board has an index or a link.
    void boardEquality_data()
    {
        QTest::addColumn<QStringList>("first");   // name, link, index
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("equal");
        QTest::newRow("different names, equal links")
            << QStringList{"甲", "http://bbs.molan.test/list-a-1.shtml", ""}
            << QStringList{"乙", "http://bbs.molan.test/list-a-1.shtml", ""} << true;
        QTest::newRow("equal indexes") << QStringList{"甲", "", "a"} << QStringList{"乙", "", "a"} << true;
        // An index on one side alone is enough to keep the equal names from deciding.
        QTest::newRow("same name, one with an index") << QStringList{"甲", "", "a"} << QStringList{"甲", "", ""}
                                                      << false;
        QTest::newRow("no index and no link: names decide") << QStringList{"甲", "", ""}
                                                            << QStringList{"甲", "", ""} << true;
        // Two empty strings are equal as text but must not count as a match, or every board
        // without index and link would be the same board.
        QTest::newRow("empty indexes and links identify nothing") << QStringList{"甲", "", ""}
                                                                  << QStringList{"乙", "", ""} << false;
        // Both boards can be identified and differ, so the shared name is not consulted.
        QTest::newRow("different indexes, different links") << QStringList{"甲", "/l1", "a"}
                                                            << QStringList{"甲", "/l2", "b"} << false;
    }

    void boardEquality()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(bool, equal);
        // Each row's list must hold exactly name, link and index, since the entries are taken by
        // position.
        const auto a = board(first[0], first[1], first[2]);
        const auto b = board(second[0], second[1], second[2]);
        QCOMPARE(a->isEqual(b), equal);
        // Equality has to hold in both directions, as favourites and groups may compare from
        // either side.
        QCOMPARE(b->isEqual(a), equal);
        QVERIFY(a->isEqual(a));
        QVERIFY(!a->isEqual(nullptr));
    }

    void tabsAndAreasIgnoreEmptyIds()
    {
        // Neither tab has an id, so the names decide and two missing ids do not match.
        QVERIFY(!BBSTopicSub::initWithValue(QStringLiteral("全部"))->isEqual(BBSTopicSub::initWithValue(QStringLiteral("精华"))));
        // Equal ids win over different names.
        QVERIFY(BBSTopicSub::initWithValueIndex(QStringLiteral("全部"), QStringLiteral("1"))
                    ->isEqual(BBSTopicSub::initWithValueIndex(QStringLiteral("精华"), QStringLiteral("1"))));
        QVERIFY(BBSTopicSub::initWithValue(QStringLiteral("全部"))->isEqual(BBSTopicSub::initWithValue(QStringLiteral("全部"))));
        QVERIFY(!BBSArea::initWithValue(QStringLiteral("社区"))->isEqual(BBSArea::initWithValue(QStringLiteral("城市"))));
        QVERIFY(BBSArea::initWithValue(QStringLiteral("社区"))->isEqual(BBSArea::initWithValue(QStringLiteral("社区"))));
        QVERIFY(BBSArea::initWithValueIndex(QStringLiteral("社区"), QStringLiteral("7"))
                    ->isEqual(BBSArea::initWithValueIndex(QStringLiteral("城市"), QStringLiteral("7"))));
        // With an id on one side only, the areas differ in spite of their equal names.
        QVERIFY(!BBSArea::initWithValueIndex(QStringLiteral("社区"), QStringLiteral("7"))
                     ->isEqual(BBSArea::initWithValue(QStringLiteral("社区"))));
    }

    void groupMembership()
    {
        const auto area = BBSArea::initWithValue(QStringLiteral("常去"));
        // A new group is collapsed unless told otherwise; archives() relies on this default when
        // it stores false.
        QVERIFY(area->collapse());
        const auto first = board(QStringLiteral("杂谈"), QStringLiteral("/list-free-1.shtml"), QStringLiteral("free"));
        area->addObject(first);
        area->addObject(board(QStringLiteral("另名"), QString(), QStringLiteral("free")));  // equal by index
        // A null board is ignored, so the three calls leave only the first board in the list.
        area->addObject(nullptr);
        QCOMPARE(area->list().size(), 1);
        // Appending through mutableList skips the duplicate check of addObject, which puts a
        // second board with the same link into the group.
        area->mutableList().append(board(QStringLiteral("杂谈副本"), QStringLiteral("/list-free-1.shtml"), QString()));
        area->addObject(board(QStringLiteral("旅游"), QString(), QStringLiteral("travel")));
        // The first board, its copy and 旅游.
        QCOMPARE(area->list().size(), 3);
        // Membership goes by board equality, so a board that has nothing but the index is found.
        QVERIFY(area->containsTopic(board(QString(), QString(), QStringLiteral("free"))));
        QVERIFY(!area->containsTopic(nullptr));
        // Every board equal to the one given goes.
        area->removeObject(board(QStringLiteral("x"), QStringLiteral("/list-free-1.shtml"), QString()));
        // The board given has only a link, and that matches both the first board, which also has
        // an index, and the copy without one. Only 旅游 is left.
        QCOMPARE(area->list().size(), 1);
        QCOMPARE(area->list().first()->index(), QStringLiteral("travel"));
    }

    // A tab refers to its board without owning it. The tabs are created outside the inner block so
    // that they outlive both boards.
    void tabsPointToTheirBoard()
    {
        const auto tab = BBSTopicSub::initWithValueLink(QStringLiteral("全部"), QStringLiteral("/list-a-1.shtml"));
        const auto type = BBSTopicSub::initWithValue(QStringLiteral("原创"));
        {
            const auto topic = board(QStringLiteral("杂谈"), QStringLiteral("/list-a-1.shtml"), QStringLiteral("a"));
            // Setting the tabs of a board also points each of them back to it.
            topic->setMSections({tab});
            topic->setThreadTypes({type});
            QVERIFY(tab->mBeTopic() == topic);
            QVERIFY(type->mBeTopic() == topic);

            // The copy shares the tab objects with the original and takes over their back
            // references.
            const auto copy = topic->copy();
            QVERIFY(tab->mBeTopic() == copy);
            QCOMPARE(copy->mSections().size(), 1);
            QVERIFY(copy->isEqual(topic));

            // The original lets go of its tabs; they stay with the copy that took them last.
            topic->setMSections({});
            // Clearing a board's tabs resets only the references that still point to that board,
            // and this one already points to the copy.
            QVERIFY(tab->mBeTopic() == copy);
            // Given its own list back, the board must not let go of the tabs it is just taking.
            copy->setMSections(copy->mSections());
            QVERIFY(tab->mBeTopic() == copy);
            copy->setMSections({});
            QVERIFY(!tab->mBeTopic());
            // The tab is attached again, so that below it is the end of the board that clears the
            // reference and not the empty list set before.
            copy->setMSections({tab});
        }
        // The boards are gone; the back reference does not dangle.
        QVERIFY(!tab->mBeTopic());
        // If tabs owned their board, board and tab would keep each other alive and this reference
        // would still be set.
        QVERIFY(!type->mBeTopic());
    }

    void updata()
    {
        // The stored board carries what belongs to the user and the group, the favourite mark and
        // the section, and the fresh one is given none of it.
        const auto stored = BBSTopic::initWithValueLinkIndexFavorSectionidSectionDes(
            QStringLiteral("旧名"), QStringLiteral("/old"), QStringLiteral("a"), true, QStringLiteral("s1"),
            QStringLiteral("社区"));
        const auto fresh = board(QStringLiteral("新名"), QStringLiteral("/new"), QStringLiteral("b"));
        fresh->setDesc(QStringLiteral("描述"));
        const auto tab = BBSTopicSub::initWithValue(QStringLiteral("全部"));
        fresh->setMSections({tab});
        // Takes over name, link, index, description and tabs, but keeps the favourite mark and
        // both section fields. A refresh from a page therefore does not cost the user a favourite.
        stored->updata(fresh);
        QCOMPARE(stored->name(), QStringLiteral("新名"));
        QCOMPARE(stored->link(), QStringLiteral("/new"));
        QCOMPARE(stored->index(), QStringLiteral("b"));
        QCOMPARE(stored->desc(), QStringLiteral("描述"));
        QVERIFY(stored->favor());
        QCOMPARE(stored->sectionid(), QStringLiteral("s1"));
        QCOMPARE(stored->sectionDes(), QStringLiteral("社区"));
        QCOMPARE(stored->mSections().size(), 1);
        // The tab belonged to the fresh board and now has to point to the stored one.
        QVERIFY(tab->mBeTopic() == stored);
        // The description lists the fields in this fixed order, here with the updated values.
        QVERIFY(stored->description().contains(QStringLiteral("name:新名,index:b,link:/new,desc:描述")));
    }

    void archives()
    {
        const auto topic = BBSTopic::initWithValueLinkIndexFavor(QStringLiteral("杂谈"), QStringLiteral("/list-a-1.shtml"),
                                                                QStringLiteral("a"), true);
        const auto tab = BBSTopicSub::initWithValueLinkIndex(QStringLiteral("全部"), QStringLiteral("/t"),
                                                             QStringLiteral("0"));
        // Set away from its default, so that reading it back proves that it was stored.
        tab->setIsSelected(true);
        topic->setMSections({tab});
        topic->setThreadTypes({BBSTopicSub::initWithValue(QStringLiteral("原创"))});

        // Written before the section keys existed: both read back absent.
        const auto read = roundTrip(topic);
        QVERIFY(read);
        QCOMPARE(read->name(), QStringLiteral("杂谈"));
        QCOMPARE(read->link(), QStringLiteral("/list-a-1.shtml"));
        QVERIFY(read->favor());
        // Checked with isNull and not isEmpty: a field that was never set comes back as absent,
        // not as an empty string.
        QVERIFY(read->sectionid().isNull());
        QVERIFY(read->sectionDes().isNull());
        QCOMPARE(read->mSections().size(), 1);
        QCOMPARE(read->mSections().first()->name(), QStringLiteral("全部"));
        QVERIFY(read->mSections().first()->isSelected());
        // The back reference must lead to the board just read, not to the archived one, which is
        // still alive here.
        QVERIFY(read->mSections().first()->mBeTopic() == read);
        QVERIFY(read->threadTypes().first()->mBeTopic() == read);

        // False, because true is the default: a flag lost in the archive would show up as a
        // collapsed group.
        const auto area = BBSArea::initWithValueIndexCollapse(QStringLiteral("社区"), QStringLiteral("1"), false);
        area->setLinker(QStringLiteral("/area-1"));
        area->addObject(topic);
        const auto readArea = roundTrip(area);
        QVERIFY(readArea);
        QCOMPARE(readArea->name(), QStringLiteral("社区"));
        QVERIFY(!readArea->collapse());
        QCOMPARE(readArea->linker(), QStringLiteral("/area-1"));
        QCOMPARE(readArea->list().size(), 1);
        // The list read back must still accept boards; this one has another index than the stored
        // board, so it is added.
        readArea->addObject(board(QStringLiteral("旅游"), QString(), QStringLiteral("travel")));
        QCOMPARE(readArea->list().size(), 2);

        // A list of groups, as the settings keep them.
        QString error;
        // The first group holds one board and the second two, so the size checked at position 1
        // also shows that the order was kept.
        const QByteArray groups = KeyedArchiver::archivedData(QList<std::shared_ptr<BBSArea>>{area, readArea}, &error);
        const auto readGroups = KeyedUnarchiver::unarchiveObjects<BBSArea>(groups, &error);
        QCOMPARE(readGroups.size(), 2);
        QCOMPARE(readGroups.at(1)->list().size(), 2);
    }
};

MOLAN_TEST_MAIN(TestBoards)
#include "tst_boards.moc"
