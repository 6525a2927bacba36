// The lists' popover in the whole app against the sample forum, at 1440x900 and 820x560, as a
// person uses it with the mouse: it hangs from its "列表" button below the reader's bar (never
// over the bar's title, never beside the button), also when the window shrinks with it open;
// the settings tab's last row "清除缓存" comes out from under the tab bar by the wheel; the city
// search, opened from the settings' weather sheet, takes typed text at once.
#include "MolanTest.h"

#include "NewcomerTour.h"

#include "platform/NavigationBar.h"
#include "screens/VLWeather/AddSearchViewController.h"
#include "screens/browse/ButtonCell.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "screens/browse/SliderCell.h"
#include "platform/Slider.h"
#include "screens/reader/DetailViewController.h"
#include "screens/shell/EmptyListNote.h"

#include <QStyle>
#include <QWheelEvent>

using namespace NewcomerTour;

namespace {

// The box of the lists and the reader's bar, in window coordinates.
QRect listBox(App &app)
{
    return app.reader()->pop() ? app.reader()->pop()->popoverFrame() : QRect();
}

QRect onWindow(QWidget *widget, QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The box hangs from the button: below it, the button's middle above the box, clear of the bar's
// title, inside the window.
QString hangsFromItsButton(App &app)
{
    const QRect box = listBox(app);
    NavigationBar *bar = app.reader()->topToolbar();
    QLabel *label = bar->titleLabel();
    const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                           label->fontMetrics().size(0, label->text()), label->contentsRect());
    const QRect title(label->mapTo(app.window(), text.topLeft()), text.size());
    const QRect button = onWindow(app.listButton(), app.window());
    if (box.isEmpty())
        return QStringLiteral("no box");
    if (box.top() <= button.bottom())
        return QStringLiteral("the box (top %1) is not below its button (bottom %2)").arg(box.top()).arg(button.bottom());
    if (button.center().x() < box.left() || button.center().x() > box.right())
        return QStringLiteral("the box (%1 to %2) is not under its button (middle %3)").arg(box.left()).arg(box.right()).arg(button.center().x());
    if (bar->titleLabel()->isVisible() && !bar->titleLabel()->text().isEmpty() && box.intersects(title))
        return QStringLiteral("the box covers the bar's title \"%1\"").arg(bar->titleLabel()->text());
    if (!app.window()->rect().contains(box))
        return QStringLiteral("the box leaves the window");
    return QString();
}

// Turns of the mouse wheel with the pointer resting at `at` in `widget` (negative: down),
// delivered as the window delivers them: to the widget under the pointer, then to each parent in
// turn while none takes the turn.
void turnWheel(QWidget *widget, QPoint at, int turns)
{
    const QPoint global = widget->mapToGlobal(at);
    for (int i = 0; i < qAbs(turns); ++i) {
        for (QWidget *under = UserInput::widgetUnder(widget, at); under; under = under->parentWidget()) {
            const QPoint local = under->mapFromGlobal(global);
            QWheelEvent turn(local, global, QPoint(), QPoint(0, turns < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(under, &turn);
            if (turn.isAccepted() || under->isWindow())
                break;
        }
    }
}

// The settings row titled `title`, or nullptr; with `scrolling`, each row is scrolled into view
// to be looked at (as a person scrolls to find it), else only the shown rows count.
TableViewCell *settingsRow(TableView *table, const QString &title, bool scrolling = false)
{
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            if (scrolling)
                table->scrollToRowAtIndexPath(IndexPath(section, row), TableView::ScrollPosition::Middle, false);
            TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(section, row));
            auto *button = qobject_cast<ButtonCell *>(cell);
            if (button && button->titleLabel() && button->titleLabel()->text() == title)
                return cell;
        }
    }
    return nullptr;
}

// The city search the settings presented (from themselves or a screen holding them), or nullptr.
AddSearchViewController *presentedSearch(ViewController *settings)
{
    for (ViewController *screen = settings; screen; screen = screen->parentViewController()) {
        if (auto *search = qobject_cast<AddSearchViewController *>(screen->presentedViewController()))
            return search;
    }
    return nullptr;
}

} // namespace

class TestListsPopover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { startAsNewcomer(); }
    void cleanup() { DialogTestHook::setAnswerer({}); }

    void popoverHangsFromItsButton_data() { addSizeAndThemeRows(); }
    void popoverHangsFromItsButton()
    {
        App app(QStringLiteral("lists-popover"));
        QVERIFY(app.launched());
        // The lists open by themselves over the reader.
        QTRY_VERIFY_WITH_TIMEOUT(app.listsShown(), 10000);
        app.takeRowSize();
        QTRY_COMPARE(hangsFromItsButton(app), QString());
        app.shot(QStringLiteral("shrunk-with-the-lists-open"));
        // Closed and opened again at this size.
        QCOMPARE(UserInput::click(app.listButton()), QString());
        QTRY_VERIFY(!app.listsShown());
        QCOMPARE(UserInput::click(app.listButton()), QString());
        QTRY_VERIFY(app.listsShown());
        QTRY_COMPARE(hangsFromItsButton(app), QString());
        app.shot(QStringLiteral("opened"));
    }

    void lastSettingsRowComesIntoView_data() { addSizeAndThemeRows(); }
    void lastSettingsRowComesIntoView()
    {
        App app(QStringLiteral("lists-settings-end"));
        QVERIFY(app.launched());
        // The lists open by themselves over the reader.
        QTRY_VERIFY_WITH_TIMEOUT(app.listsShown(), 10000);
        app.takeRowSize();
        QCOMPARE(UserInput::click(app.tabButton(Setup)), QString());
        auto *settings = app.tab<SettingViewController_iPad>(Setup);
        QTRY_VERIFY(settings->isVisible() && settings->tableView()->numberOfSections() == 6);
        TableView *table = settings->tableView();
        // A person has the pointer resting on the rows where a brightness slider lies, and turns
        // the wheel down until the rows stop moving: the rows scroll, and no slider takes a turn.
        table->scrollToRowAtIndexPath(IndexPath(3, 0), TableView::ScrollPosition::Middle, false);
        auto *screenRow = qobject_cast<SliderCell *>(table->cellForRowAtIndexPath(IndexPath(3, 0)));
        QVERIFY(screenRow && screenRow->valueSlider()->isVisible());
        Slider *screenSlider = screenRow->valueSlider();
        const QPoint pointer = screenSlider->mapTo(table, screenSlider->rect().center());
        QCOMPARE(UserInput::widgetUnder(table, pointer), static_cast<QWidget *>(screenSlider));
        const float screenValue = screenSlider->floatValue();
        const qint64 brightness = Settings::defaultSetting()->brightness();
        for (int turn = 0; turn < 30; ++turn)
            turnWheel(table, pointer, -1);
        QTRY_VERIFY(!table->isDragging() && !table->isDecelerating());
        QTRY_COMPARE(table->contentOffset(), table->maximumOffset());
        QCOMPARE(screenSlider->floatValue(), screenValue);
        QCOMPARE(Settings::defaultSetting()->brightness(), brightness);
        TableViewCell *last = settingsRow(table, QStringLiteral("清除缓存"));
        QVERIFY(last && last->isVisible());
        const QRect row = onWindow(last, app.window());
        const QRect tabBar = onWindow(app.tabs()->tabBar(), app.window());
        const QRect box = listBox(app);
        app.shot(QStringLiteral("wheeled-to-the-end"));
        QVERIFY2(!row.intersects(tabBar) && row.bottom() < tabBar.top(),
                 qPrintable(QStringLiteral("row %1 to %2, tab bar from %3").arg(row.top()).arg(row.bottom()).arg(tabBar.top())));
        QVERIFY2(box.isEmpty() || box.contains(row), qPrintable(QStringLiteral("row %1 to %2, box %3 to %4")
                                                                    .arg(row.top()).arg(row.bottom()).arg(box.top()).arg(box.bottom())));
        QVERIFY(UserInput::widgetUnder(last, QPoint(60, last->height() / 2)) != nullptr);
        QWidget *under = UserInput::widgetUnder(last, QPoint(60, last->height() / 2));
        QVERIFY2(under == last || last->isAncestorOf(under), qPrintable(UserInput::describe(under)));
    }

    void citySearchTakesTypedText_data() { addSizeAndThemeRows(); }
    void citySearchTakesTypedText()
    {
        App app(QStringLiteral("lists-city-search"));
        QVERIFY(app.launched());
        // The lists open by themselves over the reader.
        QTRY_VERIFY_WITH_TIMEOUT(app.listsShown(), 10000);
        app.takeRowSize();
        QCOMPARE(UserInput::click(app.tabButton(Setup)), QString());
        auto *settings = app.tab<SettingViewController_iPad>(Setup);
        QTRY_VERIFY(settings->isVisible() && settings->tableView()->numberOfSections() == 6);
        DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> {
            return static_cast<int>(record.buttonTitles.indexOf(QStringLiteral("手工选择城市")));
        });
        TableView *table = settings->tableView();
        TableViewCell *row = nullptr;
        QTRY_VERIFY((row = settingsRow(table, QStringLiteral("城市天气"), true)) != nullptr);
        QVERIFY(settledUnderMouse(row, QPoint(60, row->height() / 2)));
        QCOMPARE(UserInput::click(row, QPoint(60, row->height() / 2)), QString());
        AddSearchViewController *search = nullptr;
        QTRY_VERIFY((search = presentedSearch(settings)) && search->isVisible());
        QTRY_VERIFY(search->appearanceState() == ViewController::AppearanceState::Appeared);
        app.shot(QStringLiteral("city-search-opened"));
        // Typed at once, without a click into the field.
        UserInput::type(QStringLiteral("bei"));
        QCOMPARE(search->pSearchBar()->text(), QStringLiteral("bei"));
        QTRY_VERIFY(!search->filteredListContent().isEmpty());
        app.shot(QStringLiteral("city-search-typed"));
        UserInput::type(QStringLiteral("zzz"));
        QTRY_COMPARE(EmptyListNote::shown(search->listTable()), QStringLiteral("没有找到相关的城市"));
        app.shot(QStringLiteral("city-search-no-match"));
    }
};

MOLAN_TEST_MAIN(TestListsPopover)
#include "tst_lists_popover.moc"
