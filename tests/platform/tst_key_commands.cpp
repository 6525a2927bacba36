// The one key handler: Esc closes the topmost transient thing of the window and nothing below it,
// a focused widget that answers a key keeps it, and the other commands go only to what is on top.
// Sheets and pushed screens: a sheet takes the keys as it shows, and the keys come back to where
// they were when a sheet or a pushed screen goes.
#include "MolanTest.h"

#include "platform/AlertView.h"
#include "platform/KeyCommands.h"
#include "platform/NavigationController.h"
#include "platform/PopoverController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

struct AlertAnswers : AlertViewDelegate {
    QList<int> clicked;
    void alertViewClickedButtonAtIndex(AlertView *, int index) override { clicked << index; }
};

// A field that clears itself on Esc, as a search field does.
class ClearingField : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            clear();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// A window with a root screen, and what it presents.
struct Screens {
    Window window;
    QPointer<ViewController> root = new ViewController;
    Screens()
    {
        window.resize(1000, 800);
        window.setRootViewController(root);
        window.show();
    }
    ViewController *present(ViewController *screen)
    {
        screen->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        root->presentViewController(screen, false);
        return screen;
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget *to = nullptr)
    {
        QTest::keyClick(to ? to : &window, Qt::Key(key), modifiers);
    }
};

} // namespace

class TestKeyCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandsOfKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("command");  // -1: none

        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << int(KeyCommand::Escape);
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << -1;
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << int(KeyCommand::Close);
        QTest::newRow("W") << int(Qt::Key_W) << int(Qt::NoModifier) << -1;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << int(KeyCommand::Back);
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << -1;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << int(KeyCommand::Back);
        QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << int(KeyCommand::Refresh);
        QTest::newRow("F5 on the keypad flag") << int(Qt::Key_F5) << int(Qt::KeypadModifier) << int(KeyCommand::Refresh);
    }
    void commandsOfKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, command);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        const std::optional<KeyCommand> found = KeyCommands::commandFor(&event);
        QCOMPARE(found ? int(*found) : -1, command);
    }

    void escapeWithNothingOpenDoesNothing()
    {
        Screens screens;
        QVERIFY(!KeyCommands::topmostTransient(&screens.window));
        QVERIFY(!KeyCommands::dispatch(&screens.window, KeyCommand::Escape));
        screens.press(Qt::Key_Escape);
        QVERIFY(screens.root);
        QVERIFY(screens.window.isVisible());
    }

    void escapeTakesTheTopmostFirst()
    {
        Screens screens;
        QPointer<ViewController> sheet = screens.present(new ViewController);
        AlertAnswers answers;
        auto *alert = new AlertView(QStringLiteral("标题"), QString(), &answers, QStringLiteral("取消"), {QStringLiteral("好")});
        alert->show();
        QTRY_VERIFY(alert->isVisible());

        // The alert lies above the sheet: Esc is its cancel, and the sheet stays.
        screens.press(Qt::Key_Escape);
        QCOMPARE(answers.clicked, QList<int>{0});
        QVERIFY(sheet && screens.root->presentedViewController() == sheet && !sheet->isBeingDismissed());

        // Then the sheet.
        screens.press(Qt::Key_Escape);
        QTRY_VERIFY(!screens.root->presentedViewController());
    }

    // A sheet that goes with the keys gives them back to the screen it covered, so that typing
    // goes on there; keys that something else took by then stay where they are. A sheet whose
    // screen is no longer shown (a popover that held it closed as the sheet came) leaves them to
    // the window, not nowhere.
    void keysComeBackWhenASheetGoes_data()
    {
        QTest::addColumn<bool>("takenElsewhere");
        QTest::addColumn<bool>("presenterGone");
        // The second field had the keys as the sheet came: they go back to it, not to the first.
        QTest::addColumn<bool>("hadThemBefore");
        QTest::newRow("the sheet had them") << false << false << false;
        QTest::newRow("taken by the screen itself") << true << false << false;
        QTest::newRow("the screen that showed it gone") << false << true << false;
        QTest::newRow("back to what had them as it came") << false << false << true;
    }
    void keysComeBackWhenASheetGoes()
    {
        QFETCH(bool, takenElsewhere);
        QFETCH(bool, presenterGone);
        QFETCH(bool, hadThemBefore);
        Screens screens;
        auto *below = new QLineEdit(screens.root->view());
        auto *other = new QLineEdit(screens.root->view());
        below->show();
        other->show();
        QVERIFY(QTest::qWaitForWindowActive(&screens.window));
        // The screen that shows the sheet: the root, or one shown inside it for a while.
        QPointer<ViewController> presenter = screens.root.data();
        if (presenterGone) {
            presenter = new ViewController(screens.root);
            presenter->view()->setParent(screens.root->view());
            presenter->view()->setGeometry(400, 0, 300, 300);
            presenter->view()->show();
        }
        if (hadThemBefore) {
            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
        }
        auto *sheet = new ViewController;
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        presenter->presentViewController(sheet, false);
        if (presenterGone)
            presenter->view()->hide();
        auto *field = new QLineEdit(sheet->view());
        field->show();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        sheet->dismissViewControllerAnimated(false, [&] {
            if (takenElsewhere)
                other->setFocus();
        });
        QTRY_VERIFY(!presenter->presentedViewController());
        QTRY_VERIFY(QApplication::focusWidget());
        QLineEdit *expected = takenElsewhere || hadThemBefore ? other : below;
        QCOMPARE(QApplication::focusWidget(), expected);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(expected->text(), QStringLiteral("abc"));
    }

    // A sheet in place has the keyboard, though none of its screens gave the keys to a widget of
    // its own: what is pressed then acts in it (Space presses its button), never on the screen it
    // covers (whose field had the keys), sliding in or shown at once.
    void aSheetTakesTheKeysAsItShows_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("shown at once") << false;
        QTest::newRow("sliding in") << true;
    }
    void aSheetTakesTheKeysAsItShows()
    {
        QFETCH(bool, animated);
        Screens screens;
        auto *below = new QLineEdit(screens.root->view());
        below->show();
        QVERIFY(QTest::qWaitForWindowActive(&screens.window));
        below->setFocus();
        QTRY_VERIFY(below->hasFocus());
        auto *sheet = new ViewController;
        auto *button = new QPushButton(QStringLiteral("好"), sheet->view());
        button->setFocusPolicy(Qt::TabFocus);
        int pressed = 0;
        QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        screens.root->presentViewController(sheet, animated);
        QTRY_VERIFY(!sheet->isBeingPresented());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        QCOMPARE(pressed, 1);
        QCOMPARE(below->text(), QString());
    }

    // A screen pushed over another gives the keys back, when it goes, to where they were in the
    // screen it covered (the second of its fields), not to that screen's first control.
    void keysComeBackToWhereTheyWereAfterAPush()
    {
        Screens screens;
        auto *first = new ViewController;
        auto *navigation = new NavigationController(first);
        screens.present(navigation);
        auto *one = new QLineEdit(first->view());
        auto *two = new QLineEdit(first->view());
        two->move(0, 40);
        one->show();
        two->show();
        QVERIFY(QTest::qWaitForWindowActive(&screens.window));
        two->setFocus();
        QTRY_VERIFY(two->hasFocus());
        auto *pushed = new ViewController;
        auto *field = new QLineEdit(pushed->view());
        navigation->pushViewController(pushed, false);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        navigation->popViewControllerAnimated(false);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(two));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(two->text(), QStringLiteral("abc"));
        QCOMPARE(one->text(), QString());
    }

    void escapeInAPresentedContainerGoesBackFirst()
    {
        Screens screens;
        auto *first = new ViewController;
        auto *navigation = new NavigationController(first);
        screens.present(navigation);
        QPointer<ViewController> second = new ViewController;
        navigation->pushViewController(second, false);
        QCOMPARE(navigation->viewControllers().size(), 2);

        screens.press(Qt::Key_Escape);
        QTRY_COMPARE(navigation->viewControllers().size(), 1);
        QCOMPARE(screens.root->presentedViewController(), navigation);

        screens.press(Qt::Key_Escape);
        QTRY_VERIFY(!screens.root->presentedViewController());
    }

    void escapeClosesAPopoverAboveASheet()
    {
        Screens screens;
        ViewController *sheet = screens.present(new ViewController);
        auto *content = new ViewController;
        content->setPreferredContentSize(QSize(200, 150));
        PopoverController popover(content);
        popover.presentPopoverFromRect(QRect(20, 20, 10, 10), sheet->view(), PopoverController::ArrowAny, false);
        QVERIFY(popover.isPopoverVisible());

        screens.press(Qt::Key_Escape);
        QVERIFY(!popover.isPopoverVisible());
        QCOMPARE(screens.root->presentedViewController(), sheet);
    }

    void aFocusedWidgetThatTakesEscapeKeepsIt()
    {
        Screens screens;
        ViewController *sheet = screens.present(new ViewController);
        auto *field = new ClearingField;
        field->setParent(sheet->view());
        field->setText(QStringLiteral("墨岚"));
        field->show();

        screens.press(Qt::Key_Escape, Qt::NoModifier, field);
        QVERIFY(field->text().isEmpty());
        QCOMPARE(screens.root->presentedViewController(), sheet);
        QVERIFY(!sheet->isBeingDismissed());

        // A field that lets Esc go passes it on to the sheet.
        auto *plain = new QLineEdit(sheet->view());
        plain->show();
        screens.press(Qt::Key_Escape, Qt::NoModifier, plain);
        QTRY_VERIFY(!screens.root->presentedViewController());
    }

    void otherCommandsGoOnlyToWhatIsOnTop()
    {
        Screens screens;
        int belowRefreshed = 0, sheetRefreshed = 0;
        KeyCommands::setHandler(screens.root->view(), KeyCommand::Refresh, [&] { return ++belowRefreshed > 0; });

        screens.press(Qt::Key_F5);
        QCOMPARE(belowRefreshed, 1);

        // A sheet over the screen: F5 reaches nothing below it.
        ViewController *sheet = screens.present(new ViewController);
        screens.press(Qt::Key_F5);
        QCOMPARE(belowRefreshed, 1);

        KeyCommands::setHandler(sheet->view(), KeyCommand::Refresh, [&] { return ++sheetRefreshed > 0; });
        screens.press(Qt::Key_F5);
        QCOMPARE(sheetRefreshed, 1);
        QCOMPARE(belowRefreshed, 1);

        // A removed handler answers no more.
        KeyCommands::setHandler(sheet->view(), KeyCommand::Refresh, {});
        QVERIFY(!KeyCommands::dispatch(&screens.window, KeyCommand::Refresh));
    }
};

MOLAN_TEST_MAIN(TestKeyCommands)
#include "tst_key_commands.moc"
