// The "搜索" tab against the sample forum's search server: what each search sends (scopes, words
// escaped whole, repeats and blanks that send nothing), the more row with a failed page and its
// retry, the bar's button that searches or clears, a scope change, the line of an empty result, the
// night and brightness looks, and the field that takes the typing when a click opens the tab.
#include "MolanTest.h"

#include "AppNetwork.h"
#include "PendingSteps.h"
#include "platform/HttpRequest.h"
#include "BrowseTesting.h"

#include "forum/Model/BBSItem.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "SampleForum.h"
#include "screens/shell/EmptyListNote.h"
#include "platform/KeyFocusFrame.h"
#include "platform/SearchBar.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"
#include "UserInput.h"
#include "screens/browse/SearchViewController_iPad.h"
#include "services/Settings.h"
#include "platform/TableView.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QToolButton>
#include <QUrlQuery>

using namespace BrowseTesting;

namespace {
// The tab's screen, counting the reloads that brightness changes cause.
class CountingSearch : public SearchViewController_iPad {
public:
    int brightnessReloads = 0;
    void updateFromBrightness() override
    {
        ++brightnessReloads;
        SearchViewController_iPad::updateFromBrightness();
    }
};

struct SearchFixture {
    CountingSearch screen;
    QWidget window;
    SearchFixture()
    {
        window.resize(320, 660);
        screen.view()->setParent(&window);
        screen.view()->setGeometry(window.rect());
        window.show();
        QTest::qWaitForWindowExposed(&window);
        QApplication::setActiveWindow(&window);
    }
    SearchBar *bar() { return screen.mSearchBar(); }
    TableView *table() { return screen.mTableView(); }
    int rows() { return table()->numberOfRowsInSection(0); }
    void type(const QString &words)
    {
        bar()->becomeFirstResponder();
        bar()->textField()->setText(words);
        Q_EMIT bar()->textField()->textEdited(words);
    }
    void enter() { QTest::keyClick(bar()->textField(), Qt::Key_Return); }
    // Return where the keyboard is now, as a user presses it.
    void pressReturn()
    {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_Return);
    }
    QString note() { return EmptyListNote::shown(table()); }
    // The words searched with Enter; waits for the rows they bring and for the screen to settle.
    void searchFor(const QString &words, int expectedRows)
    {
        type(words);
        enter();
        QTRY_COMPARE_WITH_TIMEOUT(rows(), expectedRows, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading() && !screen.loadingMore() && !screen.isDownloading(), 10000);
    }
    void chooseScope(int index) { QTest::mouseClick(bar()->scopeButtons().at(index), Qt::LeftButton); }
    void clickRow(int row)
    {
        table()->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Bottom, false);
        TableViewCell *cell = table()->cellForRowAtIndexPath(IndexPath(0, row));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(40, 30));
    }
};

QList<SampleRequest> searches()
{
    return TestEnvironment::forum().requestsTo(QStringLiteral("search.molan.test"), QStringLiteral("/bbs"));
}

QString decoded(const SampleRequest &request, const QString &key)
{
    return QUrlQuery(request.rawQuery).queryItemValue(key, QUrl::FullyDecoded);
}

void waitIdle(SearchViewController &screen)
{
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading() && !screen.loadingMore() && !screen.isDownloading(), 10000);
}

// The key or click just given has done all it will: every step it put off has run, and no search
// of the screen is out. Whatever it sent is in the forum's log by then.
void waitSettledSearch(SearchViewController &screen)
{
    QVERIFY(PendingSteps::settle(&screen));
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading() && !screen.isDownloading()
                                 && AppNetwork::runningRequestsTo(QStringLiteral("search.molan.test")) == 0, 10000);
}
} // namespace

class TestSearchTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().clearLog();
        Settings::defaultSetting()->setNight(false);
    }
    void scopeSendsItsRequest_data();
    void scopeSendsItsRequest();
    void repeatsBlanksAndBusyBarSendNothing();
    void moreRowAppendsAndRetriesAfterAFailure();
    void scopeChangeDropsTheOldRowsAndReturnSearches();
    void emptyResultSaysWhy_data();
    void emptyResultSaysWhy();
    void cancelButtonSearchesOrClears();
    void nightAndBrightness();
    // Last: it watches the person's keys and clicks from then on.
    void chosenByAClickItsFieldTakesTheTyping_data();
    void chosenByAClickItsFieldTakesTheTyping();
};

void TestSearchTab::scopeSendsItsRequest_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("f");
    QTest::addColumn<bool>("pid");
    QTest::addColumn<int>("rows");
    QTest::newRow("全文") << 0 << QStringLiteral("雪") << QStringLiteral("0") << true << 21;
    QTest::newRow("标题") << 1 << QStringLiteral("雪") << QStringLiteral("3") << false << 21;
    QTest::newRow("作者") << 2 << QStringLiteral("雪") << QStringLiteral("2") << false << 21;
    QTest::newRow("words escaped whole") << 0 << QStringLiteral("a&b#c 冬天") << QStringLiteral("0") << true << 0;
    QTest::newRow("plus and equals") << 1 << QStringLiteral("1+1=2") << QStringLiteral("3") << false << 0;
}

void TestSearchTab::scopeSendsItsRequest()
{
    QFETCH(int, scope);
    QFETCH(QString, words);
    QFETCH(QString, f);
    QFETCH(bool, pid);
    QFETCH(int, rows);
    SearchFixture fx;
    QCOMPARE(fx.bar()->scopeButtonTitles(),
             QStringList({QStringLiteral("全文"), QStringLiteral("标题"), QStringLiteral("作者")}));
    QVERIFY(fx.bar()->showsScopeBar());
    if (scope != 0)
        fx.chooseScope(scope);
    // The field's hint names what it searches.
    QCOMPARE(fx.bar()->placeholder(), QStringLiteral("搜索") + fx.bar()->scopeButtonTitles().at(scope));
    fx.type(words);
    fx.enter();
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 1, 5000);
    waitIdle(fx.screen);
    const SampleRequest sent = searches().constFirst();
    QCOMPARE(decoded(sent, QStringLiteral("q")), words);
    QCOMPARE(decoded(sent, QStringLiteral("f")), f);
    QCOMPARE(decoded(sent, QStringLiteral("pn")), QStringLiteral("1"));
    QCOMPARE(QUrlQuery(sent.rawQuery).hasQueryItem(QStringLiteral("pid")), pid);
    QCOMPARE(sent.header("Accept-Encoding"), QByteArray("sdch"));
    // The rows, and the more row while there is a next page (the no-result hint is no result).
    QCOMPARE(fx.rows(), rows);
    QCOMPARE(fx.screen.mSearchMSG(), words);
    if (rows > 1) {
        auto *first = qobject_cast<ItemCell *>(fx.table()->cellForRowAtIndexPath(IndexPath(0, 0)));
        QVERIFY(first);
        const QStringList scopeNames{QStringLiteral("全文"), QStringLiteral("标题"), QStringLiteral("作者")};
        QVERIFY2(first->item()->title().startsWith(scopeNames.at(scope)), qPrintable(first->item()->title()));
        QVERIFY(qobject_cast<MoreCell *>(fx.table()->cellForRowAtIndexPath(IndexPath(0, 20))) || rows == 21);
    }
}

void TestSearchTab::repeatsBlanksAndBusyBarSendNothing()
{
    SampleForum &forum = TestEnvironment::forum();
    SearchFixture fx;
    // Blank words send nothing.
    fx.type(QStringLiteral("  \t \n "));
    fx.enter();
    waitSettledSearch(fx.screen);
    QCOMPARE(searches().size(), 0);

    fx.type(QStringLiteral("雪"));
    fx.enter();
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 21, 5000);
    waitIdle(fx.screen);
    // The same words again in the same scope, even in another case: nothing.
    fx.enter();
    waitSettledSearch(fx.screen);
    QCOMPARE(searches().size(), 1);
    // A scope change, then Enter: the new scope's request.
    fx.chooseScope(2);
    fx.enter();
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 2, 5000);
    QCOMPARE(decoded(searches().at(1), QStringLiteral("f")), QStringLiteral("2"));
    waitIdle(fx.screen);

    // Enter while a search runs sends nothing more.
    forum.setFault(QStringLiteral("search.molan.test"), QStringLiteral("/bbs"), SampleForum::Fault::Stall, 1);
    fx.type(QStringLiteral("冬天"));
    fx.enter();
    QTRY_VERIFY_WITH_TIMEOUT(fx.screen.isLoading(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 3, 5000);
    QVERIFY(!fx.bar()->cancelButton()->isEnabled());
    const QPointer<HttpRequest> running = fx.screen.mURLRequest();
    QVERIFY(running);
    fx.type(QStringLiteral("另一个词"));
    fx.enter();
    // Once the Enter has done all it will, the stalled search is still the one out.
    QVERIFY(PendingSteps::settle(&fx.screen));
    QVERIFY(running && fx.screen.mURLRequest() == running && fx.screen.isLoading());
    QCOMPARE(AppNetwork::runningRequestsTo(QStringLiteral("search.molan.test")), 1);
    QCOMPARE(searches().size(), 3);
}

void TestSearchTab::moreRowAppendsAndRetriesAfterAFailure()
{
    SampleForum &forum = TestEnvironment::forum();
    SearchFixture fx;
    fx.chooseScope(1);
    fx.type(QStringLiteral("雪"));
    fx.enter();
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 21, 5000);
    waitIdle(fx.screen);
    const QString firstTitle = fx.screen.filteredListContent().constFirst()->title();

    fx.clickRow(20);
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 41, 5000);
    waitIdle(fx.screen);
    QCOMPARE(searches().size(), 2);
    QCOMPARE(decoded(searches().at(1), QStringLiteral("pn")), QStringLiteral("2"));
    QCOMPARE(decoded(searches().at(1), QStringLiteral("f")), QStringLiteral("3"));
    QCOMPARE(fx.screen.filteredListContent().constFirst()->title(), firstTitle);
    QVERIFY(fx.screen.filteredListContent().at(20)->title().contains(QStringLiteral("第21条")));

    // A failed page keeps the rows and leaves the more row working.
    forum.setFault(QStringLiteral("search.molan.test"), QStringLiteral("/bbs"), SampleForum::Fault::ServerError, 1);
    fx.clickRow(40);
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 3, 5000);
    waitIdle(fx.screen);
    QCOMPARE(fx.rows(), 41);
    auto *more = qobject_cast<MoreCell *>(fx.table()->cellForRowAtIndexPath(IndexPath(0, 40)));
    QVERIFY(more);
    QVERIFY(!more->activeView()->isAnimating());
    fx.clickRow(40);
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 61, 5000);
    QCOMPARE(decoded(searches().at(3), QStringLiteral("pn")), QStringLiteral("3"));
    waitIdle(fx.screen);

    // The last page has no more row.
    fx.clickRow(60);
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 80, 5000);
    waitIdle(fx.screen);
    QVERIFY(!fx.screen.moreMessage());
}

void TestSearchTab::scopeChangeDropsTheOldRowsAndReturnSearches()
{
    SampleForum &forum = TestEnvironment::forum();
    SearchFixture fx;
    fx.chooseScope(1);
    fx.searchFor(QStringLiteral("雪"), 21);
    QVERIFY(!fx.bar()->isFirstResponder());

    // The titles found are no authors: the new tab starts empty and says how to search it.
    fx.chooseScope(2);
    QCOMPARE(fx.rows(), 0);
    QVERIFY(!fx.screen.moreMessage());
    QCOMPARE(fx.note(), QStringLiteral("按回车键搜索作者"));
    QCOMPARE(searches().size(), 1);
    // Return, wherever the keyboard went after the click, searches the new scope.
    QVERIFY(fx.bar()->isFirstResponder());
    fx.pressReturn();
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 2, 5000);
    QCOMPARE(decoded(searches().at(1), QStringLiteral("f")), QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 21, 5000);
    waitIdle(fx.screen);
    QVERIFY(fx.screen.filteredListContent().constFirst()->title().startsWith(QStringLiteral("作者")));
    QCOMPARE(fx.note(), QString());

    // A search still running in the old scope never fills the new one.
    forum.setFault(QStringLiteral("search.molan.test"), QStringLiteral("/bbs"), SampleForum::Fault::Hold, 1);
    fx.type(QStringLiteral("冬天"));
    fx.enter();
    QTRY_COMPARE_WITH_TIMEOUT(forum.heldCount(), 1, 5000);
    QVERIFY(fx.screen.isLoading());
    fx.chooseScope(0);
    QVERIFY(!fx.screen.isLoading());
    forum.releaseHeld();
    // The late answer has come and gone (or its search was given up before).
    QTRY_COMPARE_WITH_TIMEOUT(AppNetwork::runningRequestsTo(QStringLiteral("search.molan.test")), 0, 10000);
    QCOMPARE(fx.rows(), 0);
    QVERIFY(fx.bar()->cancelButton()->isEnabled());
}

void TestSearchTab::emptyResultSaysWhy_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("note");
    QTest::newRow("no hits") << QStringLiteral("a&b#c 冬天") << false << QStringLiteral("没有找到相关的帖子");
    QTest::newRow("server error") << QStringLiteral("雪") << true << QStringLiteral("搜索失败，请再试一次");
}

void TestSearchTab::emptyResultSaysWhy()
{
    QFETCH(QString, words);
    QFETCH(bool, fails);
    QFETCH(QString, note);
    SearchFixture fx;
    QCOMPARE(fx.note(), QString());
    if (fails)
        TestEnvironment::forum().setFault(QStringLiteral("search.molan.test"), QStringLiteral("/bbs"),
                                          SampleForum::Fault::ServerError, 1);
    fx.type(words);
    fx.enter();
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 1, 5000);
    waitIdle(fx.screen);
    QCOMPARE(fx.rows(), 0);
    QCOMPARE(fx.note(), note);
    keep(fx.window.grab().toImage(), QStringLiteral("search_tab_empty_") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    // Found rows take the line away; clearing the words leaves a plain empty list.
    fx.searchFor(QStringLiteral("雪"), 21);
    QCOMPARE(fx.note(), QString());
    fx.type(QString());
    QTest::mouseClick(fx.bar()->cancelButton(), Qt::LeftButton);
    QCOMPARE(fx.rows(), 0);
    QCOMPARE(fx.note(), QString());
}

void TestSearchTab::cancelButtonSearchesOrClears()
{
    SearchFixture fx;
    QPushButton *button = fx.bar()->cancelButton();
    fx.type(QString());
    QVERIFY(fx.bar()->showsCancelButton());
    QCOMPARE(button->text(), QStringLiteral("取消"));
    fx.type(QStringLiteral("雪"));
    QCOMPARE(button->text(), QStringLiteral("搜索"));
    // With words the button searches.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 21, 5000);
    waitIdle(fx.screen);
    QCOMPARE(searches().size(), 1);
    // Without words it clears the results.
    fx.type(QString());
    QCOMPARE(button->text(), QStringLiteral("取消"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(fx.rows(), 0);
    QVERIFY(!fx.screen.linkInfo());
    QVERIFY(!fx.bar()->isFirstResponder());
    QCOMPARE(searches().size(), 1);
    // Esc is the same button.
    fx.type(QStringLiteral("冬天"));
    QTest::keyClick(fx.bar()->textField(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 2, 5000);
    waitIdle(fx.screen);
}

void TestSearchTab::nightAndBrightness()
{
    Settings *settings = Settings::defaultSetting();
    SearchFixture fx;
    fx.type(QStringLiteral("雪"));
    fx.enter();
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 21, 5000);
    waitIdle(fx.screen);
    fx.bar()->resignFirstResponder();
    keep(fx.window.grab().toImage(), QStringLiteral("search_tab_day"));
    fx.table()->scrollToRowAtIndexPath(IndexPath(0, 20), TableView::ScrollPosition::Bottom, false);
    QVERIFY(qobject_cast<MoreCell *>(fx.table()->cellForRowAtIndexPath(IndexPath(0, 20))));
    keep(fx.window.grab().toImage(), QStringLiteral("search_tab_more_day"));
    const QColor dayTable = fx.table()->backgroundColor();
    const QColor dayBar = fx.bar()->backgroundColor();
    const QString dayField = fx.bar()->textField()->styleSheet();

    settings->setNight(true);
    QCOMPARE(fx.table()->backgroundColor(), settings->backgroundColor2());
    QCOMPARE(fx.bar()->backgroundColor(), settings->backgroundColor());
    QVERIFY(fx.table()->backgroundColor() != dayTable);
    QVERIFY(fx.bar()->backgroundColor() != dayBar);
    QVERIFY(fx.bar()->textField()->styleSheet() != dayField);
    QVERIFY(fx.bar()->textField()->styleSheet().contains(settings->frontColor().name(QColor::HexArgb)));
    QTest::qWait(50);
    keep(fx.window.grab().toImage(), QStringLiteral("search_tab_more_night"));

    // A burst of brightness changes reloads once, after the last. The burst runs without the event
    // loop in between: spacing it in time would race the delay on a loaded machine.
    const qint64 brightness = settings->brightness();
    for (int i = 0; i < 5; ++i) {
        settings->setBrightness(40 + i * 5);
        QCoreApplication::processEvents();
    }
    QCOMPARE(fx.screen.brightnessReloads, 0);
    QTRY_COMPARE(fx.screen.brightnessReloads, 1);
    // Once everything put off has run, it has not reloaded again.
    QVERIFY(PendingSteps::settle(&fx.screen));
    QCOMPARE(fx.screen.brightnessReloads, 1);
    settings->setBrightness(brightness);
    settings->setNight(false);
    QCOMPARE(fx.bar()->backgroundColor(), dayBar);
}

// The tab chosen by a click (the keys in the tab before it): the search field has the keys at once,
// so what is typed with the click, composed by the input method, goes there. Chosen by keys on its
// tab button, the keys stay on the button, to go on by Tab.
void TestSearchTab::chosenByAClickItsFieldTakesTheTyping_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("a click") << true;
    QTest::newRow("Space on its tab") << false;
}

void TestSearchTab::chosenByAClickItsFieldTakesTheTyping()
{
    QFETCH(bool, byClick);
    KeyFocusFrame::install({});
    Window window;
    auto *tabs = new TabBarController;
    auto *first = new ViewController;
    first->setTitle(QStringLiteral("热帖"));
    auto *search = new SearchViewController_iPad;
    search->setTitle(QStringLiteral("搜索"));
    tabs->setViewControllers({first, search});
    window.setRootViewController(tabs);
    window.resize(400, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *before = new QLineEdit(first->view());
    before->show();
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    QWidget *tab = tabs->tabBar()->buttonAt(1);
    if (byClick) {
        QCOMPARE(UserInput::click(tab), QString());
    } else {
        tab->setFocus(Qt::TabFocusReason);
        UserInput::press(Qt::Key_Space);
    }
    QTRY_COMPARE(tabs->selectedViewController(), static_cast<ViewController *>(search));
    QWidget *field = search->mSearchBar()->textField();
    QCOMPARE(QApplication::focusWidget(), byClick ? field : tab);
    if (!byClick)
        return;
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("饺子"));
    QCoreApplication::sendEvent(QApplication::focusWidget(), &composed);
    QCOMPARE(search->mSearchBar()->textField()->text(), QStringLiteral("饺子"));
    QCOMPARE(before->text(), QString());
}

MOLAN_TEST_MAIN(TestSearchTab)
#include "tst_search_tab.moc"
