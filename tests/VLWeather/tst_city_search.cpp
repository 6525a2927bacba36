// The city search: what each typed text lists (and the line of a search that finds nothing), and
// how a chosen row or a cancel reaches the delegate (or closes the screen without one).
#include "MolanTest.h"

#include "screens/VLWeather/AddSearchViewController.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/shell/EmptyListNote.h"
#include "platform/RunLoopWait.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/ViewController.h"
#include "screens/VLWeather/WDUtility.h"

#include <QApplication>
#include <QLineEdit>

namespace {
// Records what the search hands over, and whether the table still had a selection then.
struct ResultProbe : AddSearchViewControllerResultDelegate {
    QList<QVariant> rows;
    bool selectedWhenTold = false;
    void SearchViewController(AddSearchViewController *controller, const QVariant &selected) override
    {
        rows << selected;
        selectedWhenTold = controller->listTable()->indexPathForSelectedRow().row >= 0;
    }
};

QStringList shownNames(AddSearchViewController &screen)
{
    QStringList names;
    for (const QVariant &row : screen.filteredListContent())
        names << row.toMap().value(QStringLiteral("city_name")).toString();
    return names;
}
// The search screen filling a window of a popover's size, shown.
void showIn(AddSearchViewController &screen, QWidget &window)
{
    window.resize(320, 530);
    screen.view()->setParent(&window);
    screen.view()->resize(window.size());
    window.show();
}

// The search shown in its own window, telling its choice to a probe: the keyboard tests' start.
struct KeyedSearch {
    ResultProbe probe;
    AddSearchViewController screen;
    QWidget window;
    KeyedSearch()
    {
        screen.setDelegate(&probe);
        showIn(screen, window);
    }
};

} // namespace

class TestCitySearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QFile::remove(WDUtility::appDocumentsFile(QStringLiteral("vlss")));
        CalWeather::sharedCalWeather()->InitWeatherData();
    }

    void typedTextLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // A search that found nothing says so in a line; an area code too short to search, or
        // no text, says nothing.
        QTest::addColumn<QString>("note");
        const QString none = QStringLiteral("没有找到相关的城市");
        QTest::newRow("0") << "0" << QStringList() << QString();
        QTest::newRow("01") << "01" << QStringList() << QString();
        QTest::newRow("bei") << "bei" << QStringList{QStringLiteral("北京"), QStringLiteral("北海")} << QString();
        QTest::newRow("BEI") << "BEI" << QStringList{QStringLiteral("北京"), QStringLiteral("北海")} << QString();
        QTest::newRow("chinese") << QStringLiteral("北") << QStringList{QStringLiteral("北京"), QStringLiteral("北海")} << QString();
        QTest::newRow("xi'an") << "xi'an" << QStringList{QStringLiteral("西安")} << QString();
        QTest::newRow("other apostrophe") << "bei'" << QStringList() << none;
        QTest::newRow("no such city") << "zzz" << QStringList() << none;
        QTest::newRow("no such code") << "0999" << QStringList() << none;
        QTest::newRow("empty") << "" << QStringList() << QString();
        // Blanks around the words are no part of a name, as in the thread search: a space the
        // input method left after the name, a full-width one, a tab pasted with it.
        QTest::newRow("name, space after") << QStringLiteral("北京 ") << QStringList{QStringLiteral("北京")} << QString();
        QTest::newRow("name, blanks around") << QStringLiteral(" \t北京\u3000") << QStringList{QStringLiteral("北京")} << QString();
        QTest::newRow("pinyin, space after") << "bei " << QStringList{QStringLiteral("北京"), QStringLiteral("北海")} << QString();
        QTest::newRow("code, space after") << "010 " << QStringList{QStringLiteral("北京"), QStringLiteral("海淀")} << QString();
        QTest::newRow("short code, space after") << "01 " << QStringList() << QString();
        QTest::newRow("blanks only") << "   " << QStringList() << QString();
        // Inside the words a blank stays: no name holds one.
        QTest::newRow("blank inside") << "be i" << QStringList() << none;
    }

    void typedTextLists()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        AddSearchViewController screen;
        screen.view()->resize(320, 530);
        screen.pSearchBar()->setText(text);
        QStringList shown = shownNames(screen);
        // The order follows the area codes; compare as sets where several cities share a prefix.
        std::sort(shown.begin(), shown.end());
        std::sort(names.begin(), names.end());
        QCOMPARE(shown, names);
        QCOMPARE(screen.listTable()->numberOfRowsInSection(0), int(names.size()));
        QFETCH(QString, note);
        QCOMPARE(EmptyListNote::shown(screen.listTable()), note);
    }

    // A text that finds nothing after one that found cities, and back: the line comes and goes
    // with the rows.
    void noMatchLineFollowsTheText()
    {
        AddSearchViewController screen;
        screen.view()->resize(320, 530);
        screen.view()->show();
        screen.pSearchBar()->setText(QStringLiteral("bei"));
        QCOMPARE(EmptyListNote::shown(screen.listTable()), QString());
        screen.pSearchBar()->setText(QStringLiteral("beiz"));
        QCOMPARE(screen.listTable()->numberOfRowsInSection(0), 0);
        QCOMPARE(EmptyListNote::shown(screen.listTable()), QStringLiteral("没有找到相关的城市"));
        const QString keep = qEnvironmentVariable("MOLAN_SHOTS_DIR");
        if (!keep.isEmpty())
            screen.view()->grab().save(keep + QStringLiteral("/city-search-none.png"));
        screen.pSearchBar()->setText(QStringLiteral("bei"));
        QCOMPARE(EmptyListNote::shown(screen.listTable()), QString());
        screen.pSearchBar()->clear();
        QCOMPARE(EmptyListNote::shown(screen.listTable()), QString());
    }

    void areaCodeListsByCode()
    {
        AddSearchViewController screen;
        screen.view()->resize(320, 530);
        screen.pSearchBar()->setText(QStringLiteral("010"));
        const QVariantList rows = screen.filteredListContent();
        QCOMPARE(rows.size(), 2);
        QString previous;
        for (const QVariant &row : rows) {
            const QString code = row.toMap().value(QStringLiteral("tel_code")).toString();
            QVERIFY(code.startsWith(QStringLiteral("010")));
            QVERIFY(previous <= code);
            previous = code;
        }
        screen.pSearchBar()->clear();
        QVERIFY(screen.filteredListContent().isEmpty());
    }

    void choiceAndCancelReachTheDelegate()
    {
        ResultProbe probe;
        AddSearchViewController screen;
        screen.setDelegate(&probe);
        QWidget window;
        showIn(screen, window);
        screen.pSearchBar()->setText(QStringLiteral("bei"));
        QTRY_VERIFY(screen.listTable()->cellForRowAtIndexPath(IndexPath(0, 0)));
        const QString keep = qEnvironmentVariable("MOLAN_SHOTS_DIR");
        if (!keep.isEmpty())
            window.grab().save(keep + QStringLiteral("/city-search.png"));
        QWidget *cell = screen.listTable()->cellForRowAtIndexPath(IndexPath(0, 1));
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(40, 10));
        // Queued: nothing yet, then the row, after the table dropped its selection.
        QVERIFY(probe.rows.isEmpty());
        QTRY_COMPARE(probe.rows.size(), 1);
        QVERIFY(!probe.selectedWhenTold);
        QCOMPARE(probe.rows.first(), screen.filteredListContent().at(1));

        QTest::mouseClick(screen.cancelButton(), Qt::LeftButton);
        QCOMPARE(probe.rows.size(), 2);
        QVERIFY(!probe.rows.last().isValid());
    }

    // From the keyboard alone: ↓ in the field goes on to the first city found, ↓ to the next, ↑
    // back up and, from the first, into the field again; Return in the field also goes on to the
    // first city, and Return on a city picks that one.
    void keysChooseACity()
    {
        KeyedSearch search;
        QVERIFY(QTest::qWaitForWindowActive(&search.window));
        ResultProbe &probe = search.probe;
        AddSearchViewController &screen = search.screen;
        QLineEdit *field = screen.pSearchBar();
        TableView *table = screen.listTable();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("bei"));
        QCOMPARE(screen.filteredListContent().size(), 2);
        QTest::keyClick(field, Qt::Key_Down);
        QTRY_VERIFY(table->hasFocus());
        QCOMPARE(table->currentIndexPath(), IndexPath(0, 0));
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(table->currentIndexPath(), IndexPath(0, 1));
        QTest::keyClick(table, Qt::Key_Up);
        QCOMPARE(table->currentIndexPath(), IndexPath(0, 0));
        QTest::keyClick(table, Qt::Key_Up);
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(probe.rows.isEmpty());
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(table->hasFocus());
        QCOMPARE(table->currentIndexPath(), IndexPath(0, 0));
        QVERIFY(probe.rows.isEmpty());
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_COMPARE(probe.rows.size(), 1);
        QCOMPARE(probe.rows.first(), screen.filteredListContent().at(1));
    }

    // A text that finds nothing: ↓ and Return leave the keys in the field, and pick nothing.
    void keysWithNothingFoundStayInTheField()
    {
        KeyedSearch search;
        QVERIFY(QTest::qWaitForWindowActive(&search.window));
        ResultProbe &probe = search.probe;
        AddSearchViewController &screen = search.screen;
        QLineEdit *field = screen.pSearchBar();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("zzz"));
        QTest::keyClick(field, Qt::Key_Down);
        QVERIFY(!screen.listTable()->hasFocus());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!screen.listTable()->hasFocus());
        QCoreApplication::processEvents();
        QVERIFY(probe.rows.isEmpty());
    }

    void withoutDelegateTheScreenClosesItself()
    {
        ViewController host;
        QWidget window;
        window.resize(540, 700);
        host.view()->setParent(&window);
        host.view()->resize(window.size());
        window.show();
        auto *screen = new AddSearchViewController;
        host.presentViewController(screen, false);
        QTRY_COMPARE(host.presentedViewController(), screen);
        QTest::mouseClick(screen->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!host.presentedViewController());
    }
};

MOLAN_TEST_MAIN(TestCitySearch)
#include "tst_city_search.moc"
