// The board chooser of the new-thread flows: the whole board index, but a chosen board (a
// micro-forum search result too) goes back to the delegate once, after the chooser has popped.
#include "MolanTest.h"
#include "AppNetwork.h"

#include "BoardIndexTesting.h"

#include "screens/browse/AreaSelectControllerEx.h"
#include "screens/browse/CategoryViewController.h"

using namespace BoardIndexTesting;

namespace {

// Keeps a list and not just the last board, so the size of 1 checked later proves that one choice
// was reported once and not twice.
class ChoiceProbe : public QObject, public TopicSelectDelegate {
public:
    QList<std::shared_ptr<BBSTopic>> chosen;
    void didTopicSelected(const std::shared_ptr<BBSTopic> &topic) override { chosen << topic; }
};

// The screen the chooser was pushed from.
class Opener : public ViewController {};

// One chooser in a shown navigation, with a probe as its delegate. The chooser is held by a
// QPointer, so the comparisons with topViewController() stay valid if it is deleted after the pop:
// the pointer then reads null.
struct Chooser {
    NavigationController navigation;
    QPointer<AreaSelectControllerEx> chooser;
    QWidget window;
    ChoiceProbe probe;

    explicit Chooser(bool pushed)
    {
        // With an Opener below it the chooser has a screen to pop back to; without one it is the
        // root itself.
        if (pushed)
            navigation.pushViewController(new Opener, false);
        chooser = new AreaSelectControllerEx;
        chooser->setTopicSelectDelegate(&probe);
        navigation.pushViewController(chooser, false);
        showNavigation(navigation, window);
    }
    TopicCell *row(const QString &name, TableView *table) { return shownBoardRow(table, name); }
};

} // namespace

class TestBoardChooser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        resetBoardState();
        Settings::defaultSetting()->setBbsArray(storedIndex());
        // A folded area has no rows, so the area of 杂谈 is opened here for the tests that click
        // that board under mode 0.
        Settings::defaultSetting()->bbsArray().at(0)->setCollapse(false);
    }

    void chosenBoardGoesBack_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("pushed, a board of an area") << 0 << true;
        QTest::newRow("pushed, a hot board") << 2 << true;
        QTest::newRow("root of its own navigation") << 0 << false;
    }

    void chosenBoardGoesBack()
    {
        QFETCH(int, mode);
        QFETCH(bool, pushed);
        // Set before the screen is built, because the mode decides what is loaded when the screen
        // appears.
        Settings::defaultSetting()->setFilterOption(mode);
        Chooser c(pushed);
        QVERIFY(c.chooser->needAddImagBackButton());
        QVERIFY(!c.chooser->getCategoryController());
        QTRY_VERIFY_WITH_TIMEOUT(!c.chooser->isLoading(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(c.row(QStringLiteral("杂谈"), c.chooser->tableView()), 10000);
        // The requests of the load are dropped here, so the empty log at the end speaks for the
        // click alone.
        TestEnvironment::forum().clearLog();
        QTest::mouseClick(c.row(QStringLiteral("杂谈"), c.chooser->tableView()), Qt::LeftButton, {}, QPoint(150, 26));
        QCOMPARE(c.probe.chosen.size(), 1);
        QCOMPARE(c.probe.chosen.first()->name(), QStringLiteral("杂谈"));
        QCOMPARE(c.probe.chosen.first()->link(), QStringLiteral("http://bbs.molan.test/list-free-1.shtml"));
        // Popped when pushed; as a root it stays for its owner to close. No board list opened.
        QCOMPARE(c.navigation.topViewController() == c.chooser, !pushed);
        // One in both cases: two less the popped chooser when it was pushed, the lone chooser when
        // it is the root.
        QCOMPARE(c.navigation.viewControllers().size(), 1);
        // A list opened by mistake could send its request a little later, so the log is read after
        // the network has come to rest.
        QVERIFY(AppNetwork::settle(&c.navigation));
        QVERIFY(askedPaths().isEmpty());
    }

    void searchResultGoesBack()
    {
        Settings::defaultSetting()->setFilterOption(3);
        Chooser c(true);
        // The search field refuses the keyboard while the screen loads, so the micro-forums must
        // be there first.
        QTRY_VERIFY_WITH_TIMEOUT(!c.chooser->isLoading() && !c.chooser->weilunArray().isEmpty(), 10000);
        SearchBar *bar = c.chooser->searchBar();
        QVERIFY(bar->becomeFirstResponder());
        bar->setText(QStringLiteral("混合"));
        QTest::keyClick(bar->textField(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(c.chooser->searchArray().size() == 2, 10000);
        TableView *results = c.chooser->searchDisplayController()->searchResultsTableView();
        QTRY_VERIFY(c.row(QStringLiteral("def"), results));
        // The second of the two results is clicked, which shows that the clicked row is reported
        // and not just the first; its link carries 34.
        QTest::mouseClick(c.row(QStringLiteral("def"), results), Qt::LeftButton, {}, QPoint(150, 26));
        QCOMPARE(c.probe.chosen.size(), 1);
        QCOMPARE(c.probe.chosen.first()->name(), QStringLiteral("def"));
        QCOMPARE(c.probe.chosen.first()->link(), QStringLiteral("http://bbs.molan.test/list-34-1.shtml"));
        QVERIFY(c.navigation.topViewController() != c.chooser);
    }

    void goneDelegateHearsNothing()
    {
        Chooser c(true);
        auto *probe = new ChoiceProbe;
        // Replaces the probe set by Chooser, so c.probe must stay empty too: a replaced delegate
        // is no longer told.
        c.chooser->setTopicSelectDelegate(probe);
        delete probe;
        QVERIFY(!c.chooser->topicSelectDelegate());
        QTRY_VERIFY_WITH_TIMEOUT(c.row(QStringLiteral("杂谈"), c.chooser->tableView()), 10000);
        QTest::mouseClick(c.row(QStringLiteral("杂谈"), c.chooser->tableView()), Qt::LeftButton, {}, QPoint(150, 26));
        // The chooser still pops when nobody is left to hear the choice.
        QVERIFY(c.navigation.topViewController() != c.chooser);
        QVERIFY(c.probe.chosen.isEmpty());
    }
};

MOLAN_TEST_MAIN(TestBoardChooser)
#include "tst_board_chooser.moc"
