// The popover box on a desktop: clicked through the window as a person clicks, a click outside it
// closes it and still acts on what it lands on; a sheet never opens beneath it; its box follows
// the window's size; Esc, Alt+Left and Backspace go back one level in it and in a sheet alike;
// a sheet sliding away takes no click; it takes the keys while shown and gives them back, or,
// when a sheet takes its place, leaves them on the button it hangs from.
#include "MolanTest.h"

#include "UserInput.h"

#include "platform/BarButtonItem.h"
#include "platform/KeyCommands.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/OverlayStack.h"
#include "platform/PopoverController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// A screen showing one button that counts its clicks.
class ButtonScreen : public ViewController {
public:
    explicit ButtonScreen(const QString &name) { setTitle(name); }
    QPushButton *button = nullptr;
    int clicks = 0;

protected:
    void viewDidLoad() override
    {
        button = new QPushButton(title(), view());
        button->setGeometry(20, 20, 120, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
};

// A window with a screen in a navigation container, a bar button that opens and closes a
// popover, and the popover's own navigation container.
struct Stage {
    Window window;
    ButtonScreen *screen = nullptr;
    NavigationController *inside = nullptr;
    PopoverController *popover = nullptr;
    BarButtonItem *item = nullptr;

    explicit Stage(QSize size = QSize(1024, 768))
    {
        screen = new ButtonScreen(QStringLiteral("下面"));
        window.setRootViewController(new NavigationController(screen));
        window.resize(size);
        window.show();
        inside = new NavigationController(new ButtonScreen(QStringLiteral("列表")));
        popover = new PopoverController(inside, &window);
        popover->setPopoverContentSize(QSize(320, 660));
        item = new BarButtonItem(QStringLiteral("打开"), BarButtonItem::Style::Bordered, [this](BarButtonItem *sender) {
            if (popover->isPopoverVisible())
                popover->dismissPopoverAnimated(true);
            else
                popover->presentPopoverFromBarButtonItem(sender, PopoverController::ArrowAny, true);
        });
        screen->navigationItem()->setLeftBarButtonItem(item);
    }
    ButtonScreen *insideRoot() const { return static_cast<ButtonScreen *>(inside->viewControllers().first()); }
    void open()
    {
        popover->presentPopoverFromBarButtonItem(item, PopoverController::ArrowAny, false);
    }
};

// A key as a person presses it: to the focused widget, else to the window.
void press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == window ? target : window, Qt::Key(key), modifiers);
}

} // namespace

class TestPopoverController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneClickActs_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("a button beside the box: closes it and is clicked") << "beside" << false;
        QTest::newRow("the bar button that opened it: closes it") << "opener" << false;
        QTest::newRow("a button inside the box") << "inside" << true;
    }
    void oneClickActs()
    {
        QFETCH(QString, where);
        QFETCH(bool, staysOpen);
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QCOMPARE(UserInput::click(stage.item->widget()), QString());
        QVERIFY(stage.popover->isPopoverVisible());
        const QRect box = stage.popover->popoverFrame();
        QVERIFY(stage.window.rect().contains(box));
        // The screen's button lies beside the box, not under it.
        stage.screen->button->move(box.right() + 40, 200);
        QVERIFY(!box.intersects(QRect(stage.screen->button->mapTo(&stage.window, QPoint(0, 0)), stage.screen->button->size())));

        if (where == QLatin1String("beside")) {
            QCOMPARE(UserInput::click(stage.screen->button), QString());
            QCOMPARE(stage.screen->clicks, 1);
        } else if (where == QLatin1String("opener")) {
            QCOMPARE(UserInput::click(stage.item->widget()), QString());
        } else {
            QCOMPARE(UserInput::click(stage.insideRoot()->button), QString());
            QCOMPARE(stage.insideRoot()->clicks, 1);
        }
        QCOMPARE(stage.popover->isPopoverVisible(), staysOpen);
        QCOMPARE(PopoverController::current() == stage.popover, staysOpen);
        QCOMPARE(stage.screen->clicks, where == QLatin1String("beside") ? 1 : 0);
    }

    // A sheet from a screen outside the popover closes it; one from a screen inside opens above
    // it, and a click in that sheet leaves the popover open.
    void sheetsNeverOpenBeneath_data()
    {
        QTest::addColumn<bool>("fromInside");
        QTest::newRow("from the window's screen") << false;
        QTest::newRow("from the popover's screen") << true;
    }
    void sheetsNeverOpenBeneath()
    {
        QFETCH(bool, fromInside);
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        stage.open();
        auto *sheet = new ButtonScreen(QStringLiteral("天气"));
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        ViewController *presenter = fromInside ? static_cast<ViewController *>(stage.insideRoot()) : stage.screen;
        presenter->presentViewController(sheet, false);
        QCOMPARE(stage.popover->isPopoverVisible(), fromInside);
        QVERIFY(sheet->view()->isVisible());
        // Whatever stays open, the sheet is on top: a click on its button reaches it.
        QWidget *sheetLayer = sheet->view()->parentWidget();
        QVERIFY(OverlayStack::isTopmost(sheetLayer));
        QCOMPARE(UserInput::click(sheet->button), QString());
        QCOMPARE(sheet->clicks, 1);
        QCOMPARE(stage.popover->isPopoverVisible(), fromInside);
        presenter->dismissViewControllerAnimated(false);
    }

    // The window shrinks under an open popover: the whole box stays inside it, tabs and all.
    void boxFollowsTheWindow()
    {
        Stage stage(QSize(1440, 900));
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        stage.open();
        const QRect roomy = stage.popover->popoverFrame();
        QVERIFY(roomy.height() > 660);
        stage.window.resize(820, 560);
        QTRY_VERIFY(stage.window.rect().contains(stage.popover->popoverFrame()));
        QWidget *content = stage.inside->view();
        QVERIFY(stage.window.rect().contains(QRect(content->mapTo(&stage.window, QPoint(0, 0)), content->size())));
        stage.window.resize(1440, 900);
        QTRY_COMPARE(stage.popover->popoverFrame(), roomy);
    }

    // One rule for a popover and a sheet holding a pushed screen: Esc, Alt+Left and Backspace go
    // back one level; at the root Esc closes and the other two do nothing.
    void backOneLevel_data()
    {
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closesAtRoot");
        for (bool sheet : {false, true}) {
            const char *where = sheet ? "sheet" : "popover";
            QTest::addRow("%s, Esc", where) << sheet << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
            QTest::addRow("%s, Alt+Left", where) << sheet << int(Qt::Key_Left) << int(Qt::AltModifier) << false;
            QTest::addRow("%s, Backspace", where) << sheet << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
        }
    }
    void backOneLevel()
    {
        QFETCH(bool, inSheet);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closesAtRoot);
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QPointer<NavigationController> holder = stage.inside;
        if (inSheet) {
            holder = new NavigationController(new ButtonScreen(QStringLiteral("设置")));
            holder->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
            stage.screen->presentViewController(holder, false);
        } else {
            stage.open();
        }
        const auto shown = [&] {
            return inSheet ? stage.screen->presentedViewController() != nullptr : stage.popover->isPopoverVisible();
        };
        holder->pushViewController(new ButtonScreen(QStringLiteral("版块")), false);
        QCOMPARE(holder->viewControllers().size(), 2);
        press(&stage.window, key, Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(holder->viewControllers().size(), 1);
        QVERIFY(shown());
        press(&stage.window, key, Qt::KeyboardModifiers(modifiers));
        // The key is handled as it comes: at the root a close has begun by now, or nothing happens.
        const auto going = [&] {
            ViewController *sheet = stage.screen->presentedViewController();
            return inSheet ? !sheet || sheet->isBeingDismissed() : !stage.popover->isPopoverVisible();
        };
        QCOMPARE(going(), closesAtRoot);
        QTRY_COMPARE(!shown(), closesAtRoot);
        // A closed sheet goes with its screens.
        if (holder)
            QCOMPARE(holder->viewControllers().size(), 1);
    }

    // The click that comes while a sheet slides away reaches the screen it uncovers.
    void sheetGoingAwayTakesNoClick()
    {
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        auto *sheet = new ButtonScreen(QStringLiteral("浏览"));
        stage.screen->presentViewController(sheet, false);
        QVERIFY(sheet->view()->geometry().contains(stage.screen->button->mapTo(&stage.window, stage.screen->button->rect().center())));
        stage.screen->dismissViewControllerAnimated(true);
        QVERIFY(stage.screen->presentedViewController());
        QCOMPARE(UserInput::click(stage.screen->button), QString());
        QCOMPARE(stage.screen->clicks, 1);
        QTRY_VERIFY(!stage.screen->presentedViewController());
    }

    // Shown, the popover takes the keys (its first control has them); closed, it gives them back
    // to the field that had them, not to whatever control follows it.
    void keysGoInAndComeBack()
    {
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        auto *field = new QLineEdit(stage.screen->view());
        field->setGeometry(200, 300, 160, 30);
        field->show();
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(UserInput::click(stage.item->widget()), QString());
        QVERIFY(stage.popover->isPopoverVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(stage.insideRoot()->button));
        press(&stage.window, Qt::Key_Escape);
        QVERIFY(!stage.popover->isPopoverVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    }

    // A sheet that comes over an open popover closes it; the keys the popover had wait on the
    // button it hangs from, framed there once the sheet has gone, to open it again, not on the
    // screen below (whose field had them before the popover came).
    void keysOfAPopoverThatMakesWayWaitOnItsButton()
    {
        Stage stage;
        auto *field = new QLineEdit(stage.screen->view());
        field->setGeometry(200, 300, 160, 30);
        field->show();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(UserInput::click(stage.item->widget()), QString());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(stage.insideRoot()->button));
        auto *sheet = new ButtonScreen(QStringLiteral("天气"));
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        stage.screen->presentViewController(sheet, false);
        QVERIFY(!stage.popover->isPopoverVisible());
        sheet->button->setFocus();
        QTRY_VERIFY(sheet->button->hasFocus());
        stage.screen->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!stage.screen->presentedViewController());
        QTRY_COMPARE(QApplication::focusWidget(), stage.item->widget());
        press(&stage.window, Qt::Key_Space);
        QVERIFY(stage.popover->isPopoverVisible());
    }

    // A key pressed in the popover that its controls leave stays in the popover: the screen it
    // covers sees none (its page does not scroll). The window's key commands still answer from
    // the popover: F5 refreshes what it shows, not the screen below; Esc closes it.
    void keysStayInThePopover_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << false;
        QTest::newRow("End") << int(Qt::Key_End) << false;
        QTest::newRow("a letter") << int(Qt::Key_J) << false;
        QTest::newRow("→") << int(Qt::Key_Right) << false;
        QTest::newRow("F5") << int(Qt::Key_F5) << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << true;
    }
    void keysStayInThePopover()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        Stage stage;
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        // What reaches the window behind, and the refreshes of the screen below and of the popover.
        struct BehindKeys : QObject {
            QList<int> keys;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress)
                    keys << static_cast<QKeyEvent *>(event)->key();
                return false;
            }
        } behind;
        stage.window.installEventFilter(&behind);
        stage.screen->view()->installEventFilter(&behind);
        int refreshedBelow = 0, refreshedInside = 0;
        KeyCommands::setHandler(stage.screen->view(), KeyCommand::Refresh, [&] { return ++refreshedBelow > 0; });
        stage.open();
        QVERIFY(stage.popover->isPopoverVisible());
        KeyCommands::setHandler(stage.insideRoot()->view(), KeyCommand::Refresh, [&] { return ++refreshedInside > 0; });
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(stage.insideRoot()->button));
        press(&stage.window, key);
        QCOMPARE(stage.popover->isPopoverVisible(), !closes);
        QCOMPARE(behind.keys, QList<int>{});
        QCOMPARE(refreshedBelow, 0);
        QCOMPARE(refreshedInside, key == Qt::Key_F5 ? 1 : 0);
    }
};

MOLAN_TEST_MAIN(TestPopoverController)
#include "tst_popover_controller.moc"
