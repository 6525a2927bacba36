// The platform's search bar and search display: which user actions reach the delegate (and which
// code changes do not), a delegate that refuses editing, Esc and the cancel button, scope
// buttons, and the results table laid over the contents screen while the search is active.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "UserInput.h"

#include "platform/SearchBar.h"
#include "platform/SearchDisplayController.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/ViewController.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Drives a real search bar in a shown window with simulated clicks and keys, then compares the
// strings its delegate logged with the expected sequence. One recorder object serves as bar
// delegate, display delegate and table data source, so a single list keeps the order of calls
// across roles. Its public flags are the answers it gives, and a test sets them before the action
// that asks. Each test builds its own screen and recorder, so nothing logged carries over to
// another test.
class Recorder : public SearchBarDelegate, public SearchDisplayDelegate, public TableViewDataSource {
public:
    QStringList calls;
    bool mayBegin = true;
    bool reloadForScope = true;
    // Makes room for the cancel button when editing begins, as the app's screens do.
    bool cancelOnBegin = false;
    int rows = 3;
    // The cancel button is shown before the answer is returned, so the bar's layout can change
    // while the bar is still asking whether editing may begin.
    bool searchBarShouldBeginEditing(SearchBar *bar) override
    {
        calls << QStringLiteral("shouldBegin");
        if (cancelOnBegin && mayBegin)
            bar->setShowsCancelButton(true);
        return mayBegin;
    }
    void searchBarTextDidBeginEditing(SearchBar *) override { calls << QStringLiteral("didBegin"); }
    void searchBarTextDidChange(SearchBar *, const QString &text) override { calls << QStringLiteral("text:") + text; }
    void searchBarTextDidEndEditing(SearchBar *) override { calls << QStringLiteral("didEnd"); }
    void searchBarSearchButtonClicked(SearchBar *) override { calls << QStringLiteral("search"); }
    void searchBarCancelButtonClicked(SearchBar *) override { calls << QStringLiteral("cancel"); }
    void searchBarSelectedScopeButtonIndexDidChange(SearchBar *, int scope) override
    {
        calls << QStringLiteral("scope:%1").arg(scope);
    }
    void searchDisplayControllerWillBeginSearch(SearchDisplayController *) override { calls << QStringLiteral("willBeginSearch"); }
    void searchDisplayControllerDidBeginSearch(SearchDisplayController *) override { calls << QStringLiteral("didBeginSearch"); }
    void searchDisplayControllerWillEndSearch(SearchDisplayController *) override { calls << QStringLiteral("willEndSearch"); }
    void searchDisplayControllerDidEndSearch(SearchDisplayController *) override { calls << QStringLiteral("didEndSearch"); }
    // Answers without logging, so scope changes leave no trace in `calls` and the display test can
    // compare the four begin and end calls exactly.
    bool searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController *, int) override
    {
        return reloadForScope;
    }
    int tableViewNumberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *, const IndexPath &) override { return new TableViewCell; }
};

// The layout hands the bar to the controller's view, and the view becomes a child of the window.
// Members are destroyed in reverse order, so the window, and the view with it, goes before the
// controller.
struct Screen {
    ViewController controller;
    QWidget window;
    SearchBar *bar = new SearchBar;
    Screen()
    {
        window.resize(320, 480);
        auto *layout = new QVBoxLayout(controller.view());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        // The stretch takes the spare height, which keeps the bar at the top of the view.
        layout->addStretch();
        // Reparenting hides a widget in Qt, so this comes before the window is shown, which then
        // shows the view too. No layout manages the view inside the window, hence the explicit
        // geometry.
        controller.view()->setParent(&window);
        controller.view()->setGeometry(window.rect());
        window.show();
        QTest::qWaitForWindowExposed(&window);
        // Keyboard focus needs an active window; without it the focus checks in the tests could
        // not hold.
        QApplication::setActiveWindow(&window);
    }
};
} // namespace

// Qt Test runs the private slots in the order declared, and feeds a slot from the one of the same
// name ending in `_data`.
class TestSearchBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void userActionsReachTheDelegate();
    void refusedEditingKeepsTheFieldIdle();
    void scopeButtons();
    void displayLaysResultsOverTheScreen();
    void firstClickIntoAnIdleFieldActs_data();
    void firstClickIntoAnIdleFieldActs();
};

void TestSearchBar::userActionsReachTheDelegate()
{
    Screen s;
    Recorder r;
    s.bar->setDelegate(&r);
    s.bar->setPlaceholder(QStringLiteral("站内搜索"));
    QCOMPARE(s.bar->textField()->placeholderText(), QStringLiteral("站内搜索"));
    // Code changes tell nobody.
    s.bar->setText(QStringLiteral("x"));
    QVERIFY(r.calls.isEmpty());
    QVERIFY(!s.bar->isFirstResponder());

    QTest::mouseClick(s.bar->textField(), Qt::LeftButton);
    // Editing begins once the click is over.
    QTRY_VERIFY(s.bar->isFirstResponder());
    QTest::keyClick(s.bar->textField(), Qt::Key_A);
    QTest::keyClick(s.bar->textField(), Qt::Key_Return);
    s.bar->setShowsCancelButton(true);
    QVERIFY(s.bar->cancelButton()->isVisible());
    QTest::mouseClick(s.bar->cancelButton(), Qt::LeftButton);
    QVERIFY(s.bar->isFirstResponder());  // the button takes no focus
    QTest::keyClick(s.bar->textField(), Qt::Key_Escape);
    QVERIFY(s.bar->resignFirstResponder());
    // The "x" set by code is not logged, but it is still in the field, so typing A gives
    // "text:xa". The cancel button and Esc each log one "cancel", and neither ends editing:
    // "didEnd" comes from the explicit resign.
    QCOMPARE(r.calls, QStringList({QStringLiteral("shouldBegin"), QStringLiteral("didBegin"), QStringLiteral("text:xa"),
                                   QStringLiteral("search"), QStringLiteral("cancel"), QStringLiteral("cancel"),
                                   QStringLiteral("didEnd")}));
    QVERIFY(!s.bar->isFirstResponder());
}

void TestSearchBar::refusedEditingKeepsTheFieldIdle()
{
    Screen s;
    Recorder r;
    r.mayBegin = false;
    s.bar->setDelegate(&r);
    QVERIFY(!s.bar->becomeFirstResponder());
    QTest::mouseClick(s.bar->textField(), Qt::LeftButton);
    QTRY_VERIFY(!s.bar->textField()->hasFocus());
    QVERIFY(!s.bar->isFirstResponder());
    // Two attempts, one by code and one by click, ask once each. A refusal produces neither
    // "didBegin" nor "didEnd".
    QCOMPARE(r.calls, QStringList({QStringLiteral("shouldBegin"), QStringLiteral("shouldBegin")}));
}

void TestSearchBar::scopeButtons()
{
    Screen s;
    Recorder r;
    s.bar->setDelegate(&r);
    // -1 stands for no selection while there are no titles; setting titles selects index 0.
    QCOMPARE(s.bar->selectedScopeButtonIndex(), -1);
    s.bar->setScopeButtonTitles({QStringLiteral("全文"), QStringLiteral("标题"), QStringLiteral("作者")});
    s.bar->setShowsScopeBar(true);
    s.bar->sizeToFit();
    QCOMPARE(s.bar->height(), SearchBar::BarHeight + SearchBar::ScopeBarHeight);
    QCOMPARE(s.bar->selectedScopeButtonIndex(), 0);
    s.bar->setSelectedScopeButtonIndex(2);
    s.bar->setSelectedScopeButtonIndex(7);  // out of range: kept
    QCOMPARE(s.bar->selectedScopeButtonIndex(), 2);
    QVERIFY(r.calls.isEmpty());
    QTest::mouseClick(s.bar->scopeButtons().at(1), Qt::LeftButton);
    QTest::mouseClick(s.bar->scopeButtons().at(1), Qt::LeftButton);  // the selected one again: nothing
    QCOMPARE(r.calls, QStringList({QStringLiteral("scope:1")}));
    QVERIFY(s.bar->scopeButtons().at(1)->isChecked());
    // Fewer titles keep a selection in range.
    s.bar->setScopeButtonTitles({QStringLiteral("全文")});
    // Index 1 was selected and one title is left, so the selection falls back to 0.
    QCOMPARE(s.bar->selectedScopeButtonIndex(), 0);
    s.bar->setScopeButtonTitles({});
    QCOMPARE(s.bar->selectedScopeButtonIndex(), -1);
}

// Clicked through the window, as a person clicks: editing makes room for the cancel button, and
// the click that began it still does its part, on the clear button too.
void TestSearchBar::firstClickIntoAnIdleFieldActs_data()
{
    QTest::addColumn<bool>("onClearButton");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("the field") << false << QStringLiteral("旧词");
    // A null QString compares equal to an empty one, so this row expects an emptied field.
    QTest::newRow("its clear button") << true << QString();
}

void TestSearchBar::firstClickIntoAnIdleFieldActs()
{
    QFETCH(bool, onClearButton);
    QFETCH(QString, textAfter);
    Screen s;
    Recorder r;
    r.cancelOnBegin = true;
    s.bar->setDelegate(&r);
    // The field needs text before the loop below, which accepts only a visible tool button, and
    // the clear button shows only when there is something to clear.
    s.bar->setText(QStringLiteral("旧词"));
    QLineEdit *field = s.bar->textField();
    QToolButton *clear = nullptr;
    for (QToolButton *button : field->findChildren<QToolButton *>()) {
        if (button->isVisible())
            clear = button;
    }
    QVERIFY(clear);
    if (onClearButton)
        QCOMPARE(UserInput::click(clear), QString());
    else
        QCOMPARE(UserInput::click(field, QPoint(field->width() - 40, field->height() / 2)), QString());
    QTRY_VERIFY(s.bar->isFirstResponder());
    QVERIFY(field->hasFocus());
    QVERIFY(s.bar->cancelButton()->isVisible());
    QCOMPARE(s.bar->text(), textAfter);
    // Checks for the two calls both rows share instead of the whole list, since clearing the field
    // can log a text change as well.
    QVERIFY(r.calls.contains(QStringLiteral("shouldBegin")) && r.calls.contains(QStringLiteral("didBegin")));
    // Ends editing while the recorder still exists: it is declared after the screen, so it is
    // destroyed first, and the bar was given its address.
    s.bar->resignFirstResponder();
}

void TestSearchBar::displayLaysResultsOverTheScreen()
{
    Screen s;
    Recorder r;
    s.bar->setScopeButtonTitles({QStringLiteral("a"), QStringLiteral("b")});
    s.bar->setShowsScopeBar(true);
    // Declared last, so it is destroyed before the recorder and the screen whose addresses it
    // receives.
    SearchDisplayController display(s.bar, &s.controller);
    display.setDelegate(&r);
    display.setSearchResultsDataSource(&r);
    QVERIFY(!display.isActive());
    QTest::mouseClick(s.bar->textField(), Qt::LeftButton);
    QTRY_VERIFY(display.isActive());
    TableView *results = display.searchResultsTableView();
    QVERIFY(results->isVisible());
    QCOMPARE(results->parentWidget(), s.controller.view());
    // QRect's bottom() is top + height - 1, so a bar at 0 with height 100 has bottom 99 and the
    // table starts at 100. Both are children of the same view, so the coordinates compare
    // directly.
    QCOMPARE(results->geometry().top(), s.bar->geometry().bottom() + 1);
    QCOMPARE(results->geometry().bottom(), s.controller.view()->rect().bottom());
    QCOMPARE(results->numberOfRowsInSection(0), 3);
    // The recorder leaves `cancelOnBegin` off and is not the bar's delegate here, so the button
    // was not shown by it.
    QVERIFY(s.bar->showsCancelButton());

    // A scope change reloads the results only when the delegate says so.
    r.rows = 5;
    r.reloadForScope = false;
    QTest::mouseClick(s.bar->scopeButtons().at(1), Qt::LeftButton);
    // Settling comes before the count; otherwise 3 could merely mean that a reload had not
    // happened yet.
    QVERIFY(PendingSteps::settle(&s.controller));
    // The data source already answers 5, so 3 shows that the table keeps the count from its last
    // load.
    QCOMPARE(results->numberOfRowsInSection(0), 3);
    r.reloadForScope = true;
    // Goes back to index 0 because clicking the selected button again changes nothing and would
    // not ask for a reload.
    QTest::mouseClick(s.bar->scopeButtons().at(0), Qt::LeftButton);
    QVERIFY(PendingSteps::settle(&s.controller));
    QCOMPARE(results->numberOfRowsInSection(0), 5);

    // The cancel button ends the search.
    QTest::mouseClick(s.bar->cancelButton(), Qt::LeftButton);
    QVERIFY(!display.isActive());
    QVERIFY(!results->isVisible());
    QVERIFY(!s.bar->showsCancelButton());
    QVERIFY(!s.bar->isFirstResponder());
    // The recorder is set as the display's delegate, not the bar's, so no "shouldBegin" or
    // "cancel" appears among these.
    QCOMPARE(r.calls, QStringList({QStringLiteral("willBeginSearch"), QStringLiteral("didBeginSearch"),
                                   QStringLiteral("willEndSearch"), QStringLiteral("didEndSearch")}));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
MOLAN_TEST_MAIN(TestSearchBar)
#include "tst_search_bar.moc"
