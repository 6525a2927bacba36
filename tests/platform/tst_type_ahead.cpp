// Keys typed for a form that cannot take them yet: held from the click that asks for it (or from
// its first moment on screen) and handed to its field once it takes them, in the order typed, as
// text the way an input method gives it. They belong to the form they were typed for: a question
// asked on the way, the login it leads to and the screen behind get none of them; Esc closes that
// form at its place among them, a Tab moves on at its place; they wait as long as the form is on
// its way or on screen, bounded in number, not in time.
#include "MolanTest.h"
#include "UserInput.h"

#include "platform/AlertView.h"
#include "platform/AlertViewDelegate.h"
#include "platform/DelayedPerform.h"
#include "platform/DialogTestHook.h"
#include "platform/KeyCommands.h"
#include "platform/KeyReadingOrder.h"
#include "platform/OverlayStack.h"
#include "platform/TypeAhead.h"
#include "platform/ViewController.h"
#include "platform/WebView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QSignalSpy>

namespace {

// A field that tells how text came to it: as the input method gives it (commits) or as key presses.
class RecordingField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int commits = 0;
    int textKeys = 0;
    QString preedit;

protected:
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (!event->commitString().isEmpty())
            ++commits;
        preedit = event->preeditString();
        QLineEdit::inputMethodEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            ++textKeys;
        QLineEdit::keyPressEvent(event);
    }
};

// A screen with two fields: the screen behind (its first field has the keys), or a form.
class FieldScreen : public ViewController {
public:
    enum class Keys {
        // Its field comes later (a page that loads): it says when (deliver).
        Later,
        // Its first field takes the keys from its first moment on screen, as the composers and the
        // login do: while it is being shown, before the field below it shows.
        AtOnce,
        // Its field takes them once it has appeared.
        OnAppearing,
    };
    explicit FieldScreen(Keys keys = Keys::AtOnce) : m_keys(keys) {}
    QPointer<RecordingField> field;
    QPointer<RecordingField> second;

protected:
    void loadView() override
    {
        auto *view = new QWidget;
        field = new RecordingField(view);
        field->setGeometry(20, 60, 300, 30);
        second = new RecordingField(view);
        second->setGeometry(20, 100, 300, 30);
        field->installEventFilter(this);
        m_watched = field;
        setView(view);
    }
    void viewDidLoad() override
    {
        // Tab goes through its fields as they are read, as in the composers.
        KeyReadingOrder::apply(view());
        if (m_keys == Keys::Later)
            TypeAhead::waitForField(view());
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Matched by address: a field being torn down sends events too, as a QWidget by then.
        if (m_keys == Keys::AtOnce && watched == m_watched && event->type() == QEvent::Show)
            field->setFocus(Qt::OtherFocusReason);
        return ViewController::eventFilter(watched, event);
    }
    void viewDidAppear(bool) override
    {
        if (m_keys == Keys::OnAppearing)
            field->setFocus(Qt::OtherFocusReason);
    }

private:
    Keys m_keys;
    QObject *m_watched = nullptr;
};

// A window whose screen has the keys in its field, and the forms it presents as sheets.
struct Stage {
    Window window;
    QPointer<FieldScreen> behind = new FieldScreen;
    QPointer<FieldScreen> form;

    Stage()
    {
        window.resize(900, 700);
        window.setRootViewController(behind);
        window.show();
        window.activateWindow();
    }
    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        behind->field->setFocus();
        return QTest::qWaitFor([this] { return behind->field->hasFocus(); }, 5000);
    }
    // Presents a form, sliding in.
    FieldScreen *open(FieldScreen::Keys keys)
    {
        form = new FieldScreen(keys);
        form->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        behind->presentViewController(form, true);
        return form;
    }
    // A form that comes when `opens` runs, its keys held from now on.
    std::function<void()> onItsWay(FieldScreen::Keys keys)
    {
        return TypeAhead::forFormOnItsWay(&window, [this, keys] { open(keys); });
    }
    bool appeared() const
    {
        return QTest::qWaitFor([this] { return form && form->isVisible() && !form->isBeingPresented(); }, 10000);
    }
    bool closed() const
    {
        return QTest::qWaitFor([this] { return behind && !behind->presentedViewController(); }, 10000);
    }
    TypeAhead *hold() const { return form ? TypeAhead::covering(form->view()) : nullptr; }
    QAbstractButton *button(const QString &title) const
    {
        const auto buttons = window.findChildren<QAbstractButton *>();
        for (QAbstractButton *candidate : buttons) {
            if (candidate->isVisible() && candidate->text() == title)
                return candidate;
        }
        return nullptr;
    }
};

// Typed as a person types: "ab cd", a Backspace and a capital E with Shift, into whatever has the
// keys at the moment.
void typeWord()
{
    UserInput::type(QStringLiteral("ab cd"));
    UserInput::press(Qt::Key_Backspace);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_E, QStringLiteral("E"), Qt::ShiftModifier);
}
const QString TypedWord = QStringLiteral("ab cE");

// A question as the app asks it: the caller waits for the answer in a loop of its own. Answers
// the index of the button pressed.
int ask(const QString &message)
{
    struct Answer : AlertViewDelegate {
        int index = -1;
        QEventLoop loop;
        void alertViewClickedButtonAtIndex(AlertView *, int buttonIndex) override { index = buttonIndex; }
        void alertViewDidDismissWithButtonIndex(AlertView *, int) override { loop.quit(); }
        void alertViewCancel(AlertView *) override { loop.quit(); }
    } answer;
    auto *alert = new AlertView(QString(), message, &answer, QStringLiteral("取消"), {QStringLiteral("确认")});
    alert->show();
    answer.loop.exec();
    return answer.index;
}

// The centre of an element of the page, in the web view's coordinates.
QPoint centreOf(WebView &view, const QString &id)
{
    const QString json = view.stringByEvaluatingJavaScript(
        QStringLiteral("JSON.stringify(document.getElementById('%1').getBoundingClientRect())").arg(id));
    const QJsonObject box = QJsonDocument::fromJson(json.toUtf8()).object();
    return QPoint(int(box.value(QStringLiteral("x")).toDouble() + box.value(QStringLiteral("width")).toDouble() / 2),
                  int(box.value(QStringLiteral("y")).toDouble() + box.value(QStringLiteral("height")).toDouble() / 2));
}

// A page with a text field and a link that opens a form in the app, as a reply link does.
class FormLinkPage : public ViewController, public WebViewDelegate {
public:
    QPointer<WebView> web;
    QPointer<FieldScreen> form;

    bool webViewShouldStartLoad(WebView *, const WebViewNavigation &navigation) override
    {
        if (navigation.urlText.startsWith(QLatin1String("http://form:"))) {
            // The form comes on a later turn, as the reader's reply and report forms do.
            DelayedPerform::perform(this, QStringLiteral("form"), 0, TypeAhead::forFormOnItsWay(view(), [this] {
                form = new FieldScreen(FieldScreen::Keys::OnAppearing);
                form->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
                presentViewController(form, true);
            }));
            return false;
        }
        return true;
    }

protected:
    void loadView() override
    {
        web = new WebView;
        web->setDelegate(this);
        setView(web);
    }
};

} // namespace

class TestTypeAhead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup() { DialogTestHook::setAnswerer({}); }

    void heldKeysReachTheFieldInOrder_data()
    {
        QTest::addColumn<bool>("readyAsItSlidesIn");
        QTest::newRow("field ready while the sheet slides in") << true;
        QTest::newRow("field ready after the sheet appeared") << false;
    }
    // Typed at once as a form opens whose field comes later, the keys wait for the field and then
    // reach it, each once and in order (Backspace and Shift as typed), the text as an input method
    // gives it; the screen behind gets none.
    void heldKeysReachTheFieldInOrder()
    {
        QFETCH(bool, readyAsItSlidesIn);
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(FieldScreen::Keys::Later);
        typeWord();
        if (readyAsItSlidesIn)
            QVERIFY(form->isBeingPresented());
        else
            QVERIFY(stage.appeared());
        QCOMPARE(stage.behind->field->text(), QString());
        QCOMPARE(form->field->text(), QString());
        QVERIFY(stage.hold());
        QVERIFY(stage.hold()->held() > 0);

        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), TypedWord);
        QVERIFY(form->field->hasFocus());
        QVERIFY(!stage.hold());
        QVERIFY(form->field->commits > 0);
        QCOMPARE(form->field->textKeys, 0);
        // What follows goes straight in, once; a second word from the form delivers nothing again.
        UserInput::type(QStringLiteral("x"));
        TypeAhead::deliver(form->view(), form->field);
        QVERIFY(stage.appeared());
        QCOMPARE(form->field->text(), TypedWord + QLatin1Char('x'));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    // What the input method is still composing when the field takes the keys goes on there whole:
    // the field shows it, and the word the engine then commits lands in the field after the rest.
    void aCompositionGoesOnInTheField()
    {
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(FieldScreen::Keys::Later);
        UserInput::type(QStringLiteral("ab"));
        QWidget *holder = QApplication::focusWidget();
        QVERIFY(holder && holder != stage.behind->field && !form->view()->isAncestorOf(holder));
        QVERIFY(holder->inputMethodQuery(Qt::ImEnabled).toBool());
        QInputMethodEvent composing(QStringLiteral("你"), {});
        QCoreApplication::sendEvent(holder, &composing);

        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), QStringLiteral("ab"));
        QCOMPARE(form->field->preedit, QStringLiteral("你"));
        QInputMethodEvent word;
        word.setCommitString(QStringLiteral("你好"));
        QCoreApplication::sendEvent(QApplication::focusWidget(), &word);
        QCOMPARE(form->field->text(), QStringLiteral("ab你好"));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    void charactersOfKeysWithNoName_data()
    {
        QTest::addColumn<bool>("fieldTakesKeysFirst");
        QTest::newRow("held by the form's catcher") << false;
        QTest::newRow("typed into the field before the form says it takes them") << true;
    }
    // A key the platform names no key for may type a character (one of the person's layout, as
    // UserInput types Chinese): held, it is kept as text like any other, not dropped as a
    // modifier alone.
    void charactersOfKeysWithNoName()
    {
        QFETCH(bool, fieldTakesKeysFirst);
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(FieldScreen::Keys::Later);
        QVERIFY(stage.appeared());
        if (fieldTakesKeysFirst)
            form->field->setFocus(Qt::OtherFocusReason);
        const QString typed = QStringLiteral("枫叶 墨岚");
        UserInput::type(typed);
        QCOMPARE(form->field->text(), QString());
        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), typed);
        QCOMPARE(stage.behind->field->text(), QString());
    }

    void keysForAFormWaitThroughAQuestionAndALogin_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("确认 by Return, logged in") << QStringLiteral("Return") << true;
        QTest::newRow("确认 by a click, logged in") << QStringLiteral("click") << true;
        QTest::newRow("确认, the login given up") << QStringLiteral("click") << false;
        QTest::newRow("取消") << QStringLiteral("cancel") << false;
    }
    // A form on its way asks first ("log in now?"): what was typed for it before the question and
    // the text typed while it is up wait for that form; no letter or space answers the question.
    // The form the answer opens (the login) takes only what was typed with the click that answered,
    // and what is typed into it stays there. Once logged in, the form comes with its own keys;
    // cancelled or given up, its keys go nowhere.
    void keysForAFormWaitThroughAQuestionAndALogin()
    {
        QFETCH(QString, answer);
        QFETCH(bool, loggedIn);
        Stage stage;
        QVERIFY(stage.ready());
        DialogTestHook::setAnswerer([&stage, answer](const DialogRecord &) -> std::optional<int> {
            UserInput::type(QStringLiteral(" cd"));
            QTimer::singleShot(0, &stage.window, [&stage, answer] {
                if (answer == QLatin1String("Return"))
                    UserInput::press(Qt::Key_Return);
                else
                    QCOMPARE(UserInput::click(stage.button(answer == QLatin1String("cancel") ? QStringLiteral("取消") : QStringLiteral("确认"))), QString());
                UserInput::type(QStringLiteral("xy"));
            });
            return std::nullopt;
        });
        int answered = -2;
        QPointer<FieldScreen> login;
        QPointer<FieldScreen> reply;
        std::function<void()> afterLogin;
        const std::function<void()> opens = TypeAhead::forFormOnItsWay(&stage.window, [&] {
            answered = ask(QStringLiteral("尚未登录无法回帖。现在就登录？"));
            if (answered != 1)
                return;
            login = stage.open(FieldScreen::Keys::AtOnce);
            afterLogin = TypeAhead::forTheSameForm(&stage.window, [&] { reply = stage.open(FieldScreen::Keys::Later); });
        });
        UserInput::type(QStringLiteral("ab"));
        opens();
        QCOMPARE(answered, answer == QLatin1String("cancel") ? 0 : 1);
        if (answered != 1) {
            // Typed with the click that answered: for what has the keys once it has been acted on.
            QTRY_COMPARE(stage.behind->field->text(), QStringLiteral("xy"));
            QVERIFY(!TypeAhead::current(&stage.window));
            return;
        }
        QTRY_COMPARE(login->field->text(), QStringLiteral("xy"));
        QVERIFY(login->field->hasFocus());
        UserInput::type(QStringLiteral("pw"));
        QCOMPARE(login->field->text(), QStringLiteral("xypw"));
        login->dismissViewControllerAnimated(false);
        QVERIFY(stage.closed());
        if (!loggedIn) {
            afterLogin = {};
            QTRY_VERIFY(!TypeAhead::current(&stage.window));
            QCOMPARE(stage.behind->field->text(), QString());
            return;
        }
        afterLogin();
        QTRY_VERIFY(reply);
        TypeAhead::deliver(reply->view(), reply->field);
        QTRY_COMPARE(reply->field->text(), QStringLiteral("ab cd"));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    // The input method answers a moment after the keys: its word for the keys typed before a
    // question came up reaches the question's button, and is the form's, before the text typed
    // while the question is up.
    void theInputMethodsLateWordStaysWithTheForm()
    {
        Stage stage;
        QVERIFY(stage.ready());
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> {
            QInputMethodEvent word;
            word.setCommitString(QStringLiteral("你好"));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &word);
            UserInput::type(QStringLiteral(" cd"));
            QTimer::singleShot(0, [] { UserInput::press(Qt::Key_Return); });
            return std::nullopt;
        });
        int answered = -2;
        std::function<void()> afterLogin;
        const std::function<void()> opens = TypeAhead::forFormOnItsWay(&stage.window, [&] {
            answered = ask(QStringLiteral("尚未登录无法回帖。现在就登录？"));
            if (answered == 1)
                afterLogin = TypeAhead::forTheSameForm(&stage.window, [&] { stage.open(FieldScreen::Keys::Later); });
        });
        UserInput::type(QStringLiteral("ab"));
        opens();
        QCOMPARE(answered, 1);
        afterLogin();
        QVERIFY(stage.form);
        TypeAhead::deliver(stage.form->view(), stage.form->field);
        QTRY_COMPARE(stage.form->field->text(), QStringLiteral("ab你好 cd"));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    void escapeClosesTheFormItWasTypedFor_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("on its way: it does not come") << QStringLiteral("on its way");
        QTest::newRow("on screen, its field not ready: it closes") << QStringLiteral("on screen");
        QTest::newRow("on its way, another one asked for after it") << QStringLiteral("two forms");
    }
    // "aaa", Esc, "bbb" typed at once: the form the keys were typed for closes (or never comes) and
    // gets nothing; the keys after the Esc go where keys go once it has gone (or to the form asked
    // for after it), never into it.
    void escapeClosesTheFormItWasTypedFor()
    {
        QFETCH(QString, where);
        Stage stage;
        QVERIFY(stage.ready());
        if (where == QLatin1String("on screen")) {
            FieldScreen *form = stage.open(FieldScreen::Keys::Later);
            QPointer<RecordingField> field = form->field;
            UserInput::type(QStringLiteral("aaa"));
            UserInput::press(Qt::Key_Escape);
            UserInput::type(QStringLiteral("bbb"));
            QVERIFY(stage.closed());
            QVERIFY(!field || field->text().isEmpty());
            QTRY_COMPARE(stage.behind->field->text(), QStringLiteral("bbb"));
            return;
        }
        const std::function<void()> first = stage.onItsWay(FieldScreen::Keys::Later);
        UserInput::type(QStringLiteral("aaa"));
        UserInput::press(Qt::Key_Escape);
        std::function<void()> second;
        if (where == QLatin1String("two forms"))
            second = stage.onItsWay(FieldScreen::Keys::Later);
        UserInput::type(QStringLiteral("bbb"));
        first();
        QVERIFY(!stage.form);
        if (!second) {
            QCOMPARE(stage.behind->field->text(), QStringLiteral("bbb"));
            QVERIFY(!TypeAhead::current(&stage.window));
            return;
        }
        second();
        QVERIFY(stage.form);
        TypeAhead::deliver(stage.form->view(), stage.form->field);
        QTRY_COMPARE(stage.form->field->text(), QStringLiteral("bbb"));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    void aTabKeepsItsPlace_data()
    {
        QTest::addColumn<bool>("onItsWay");
        QTest::newRow("a form on its way whose field takes the keys as it shows") << true;
        QTest::newRow("a form on screen whose field comes later") << false;
    }
    // "ab", Tab, "cd": the Tab moves on at its place, whatever the form and whichever key filter
    // came first: the first field gets "ab", the one after it "cd", the screen behind nothing.
    void aTabKeepsItsPlace()
    {
        QFETCH(bool, onItsWay);
        Stage stage;
        QVERIFY(stage.ready());
        std::function<void()> opens;
        if (onItsWay)
            opens = stage.onItsWay(FieldScreen::Keys::AtOnce);
        else
            stage.open(FieldScreen::Keys::Later);
        UserInput::type(QStringLiteral("ab"));
        UserInput::press(Qt::Key_Tab);
        UserInput::type(QStringLiteral("cd"));
        if (onItsWay)
            opens();
        else
            TypeAhead::deliver(stage.form->view(), stage.form->field);
        QTRY_COMPARE(stage.form->second->text(), QStringLiteral("cd"));
        QCOMPARE(stage.form->field->text(), QStringLiteral("ab"));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    // However long the form's field takes, the keys typed for it wait: longer than the quarter of
    // a minute a slow page may take, they are still there for it.
    void keysWaitAsLongAsTheirForm()
    {
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(FieldScreen::Keys::Later);
        UserInput::type(QStringLiteral("abc"));
        QTest::qWait(16000);
        QVERIFY(stage.hold());
        QCOMPARE(form->field->text(), QString());
        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), QStringLiteral("abc"));
    }

    // A hold keeps so many keys and no more: past its bound they go nowhere, not to the field
    // before the held ones, nor to the screen behind.
    void aHoldIsBoundedInNumber()
    {
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(FieldScreen::Keys::Later);
        UserInput::type(QString(TypeAhead::kLimitKeys + 20, QLatin1Char('a')));
        QVERIFY(stage.hold());
        QCOMPARE(form->field->text(), QString());
        TypeAhead::deliver(form->view(), form->field);
        QTRY_VERIFY(!stage.hold());
        QCOMPARE(form->field->text(), QString(TypeAhead::kLimitKeys, QLatin1Char('a')));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    // A form that gives its field the keys as it appears has what was typed while it slid in.
    void aFormThatTakesKeysAsItAppears()
    {
        Stage stage;
        QVERIFY(stage.ready());
        const std::function<void()> opens = stage.onItsWay(FieldScreen::Keys::OnAppearing);
        typeWord();
        opens();
        QVERIFY(stage.form->isBeingPresented());
        QCOMPARE(stage.behind->field->text(), QString());
        QVERIFY(stage.appeared());
        QTRY_COMPARE(stage.form->field->text(), TypedWord);
        QCOMPARE(stage.behind->field->text(), QString());
    }

    // Shortcuts and the window's commands act at once, held keys or not; Esc closes a form that is
    // not ready yet, and its held keys go with it: neither it nor the screen behind gets them, and
    // what is typed after goes to the screen behind again.
    void commandsActAtOnceAndAFormClosedDropsItsKeys()
    {
        Stage stage;
        QVERIFY(stage.ready());
        int quits = 0;
        QShortcut quit(QKeySequence(Qt::CTRL | Qt::Key_Q), &stage.window);
        connect(&quit, &QShortcut::activated, this, [&quits] { ++quits; });
        FieldScreen *form = stage.open(FieldScreen::Keys::Later);
        int closes = 0;
        KeyCommands::setHandler(form->view(), KeyCommand::Close, [&closes] { return ++closes > 0; });
        UserInput::type(QStringLiteral("abc"));
        UserInput::press(Qt::Key_W, Qt::ControlModifier);
        UserInput::press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(closes, 1);
        QCOMPARE(quits, 1);
        QVERIFY(stage.appeared());
        QVERIFY(stage.hold());

        UserInput::press(Qt::Key_Escape);
        QVERIFY(stage.closed());
        QVERIFY(!stage.hold());
        QCOMPARE(stage.behind->field->text(), QString());
        QTRY_VERIFY(stage.behind->field->hasFocus());
        UserInput::type(QStringLiteral("z"));
        QCOMPARE(stage.behind->field->text(), QStringLiteral("z"));
    }

    // Something that opens over the waiting form with a field of its own (a popover) takes its own
    // keys; the form still gets only what was typed for it.
    void whatOpensOverTheFormTakesItsOwnKeys()
    {
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(FieldScreen::Keys::Later);
        UserInput::type(QStringLiteral("ab"));
        QVERIFY(stage.appeared());
        QPointer<QWidget> holder = QApplication::focusWidget();
        auto *popover = new QLineEdit;
        OverlayStack::add(&stage.window, popover, OverlayStack::Level::Popover, false);
        popover->setFocus();
        QTRY_VERIFY(popover->hasFocus());
        UserInput::type(QStringLiteral("yes"));
        QCOMPARE(popover->text(), QStringLiteral("yes"));
        delete popover;
        QVERIFY(holder);
        holder->setFocus();
        UserInput::type(QStringLiteral("c"));
        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), QStringLiteral("abc"));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    void aFormOnItsWay_data()
    {
        QTest::addColumn<bool>("formComes");
        QTest::newRow("the form comes") << true;
        QTest::newRow("no form comes") << false;
    }
    // Keys typed after the click that asks for a form, before the form begins to show, are the
    // form's, before the ones typed as it slides in; when no form comes they go nowhere.
    void aFormOnItsWay()
    {
        QFETCH(bool, formComes);
        Stage stage;
        QVERIFY(stage.ready());
        std::function<void()> opens = stage.onItsWay(FieldScreen::Keys::Later);
        QVERIFY(TypeAhead::current(&stage.window));
        UserInput::type(QStringLiteral("ab"));
        if (!formComes) {
            opens = {};
            QVERIFY(!TypeAhead::current(&stage.window));
            UserInput::type(QStringLiteral("z"));
            QCOMPARE(stage.behind->field->text(), QStringLiteral("z"));
            return;
        }
        opens();
        UserInput::type(QStringLiteral("cd"));
        TypeAhead::deliver(stage.form->view(), stage.form->field);
        QTRY_COMPARE(stage.form->field->text(), QStringLiteral("abcd"));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    void typedRightAfterAClickInAPage_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("into the page's field: the page has them") << QStringLiteral("field");
        QTest::newRow("on a link that opens a form: the form has them") << QStringLiteral("link");
    }
    // Keys typed right after a click in a web page, before the page could answer it, go where the
    // click led: into the page, or into the form its link opened (none into the page then).
    void typedRightAfterAClickInAPage()
    {
        QFETCH(QString, clicked);
        Window window;
        window.resize(900, 700);
        QPointer<FormLinkPage> page = new FormLinkPage;
        window.setRootViewController(page);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy loaded(page->web.data(), &WebView::loadFinished);
        page->web->loadHTMLString(QStringLiteral("<html><body style='margin:0;height:3000px'>"
                                                 "<input id='field' style='margin:40px'>"
                                                 "<p><a id='link' href='http://form:a1'>回复</a></p></body></html>"),
                                  QUrl(QStringLiteral("http://bbs.molan.test/m/post-1-2-1.shtml")));
        QVERIFY(loaded.wait(20000));
        QTRY_VERIFY(page->web->inputWidget());
        const QPoint at = centreOf(*page->web, clicked);
        QCOMPARE(UserInput::click(page->web->inputWidget(), at), QString());
        UserInput::type(QStringLiteral("ab c"));
        const QString fieldValue = QStringLiteral("document.getElementById('field').value");
        if (clicked == QLatin1String("field")) {
            QTRY_COMPARE_WITH_TIMEOUT(page->web->stringByEvaluatingJavaScript(fieldValue), QStringLiteral("ab c"), 10000);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(page->form && page->form->isVisible() && !page->form->isBeingPresented(), 10000);
        QTRY_COMPARE(page->form->field->text(), QStringLiteral("ab c"));
        // Nothing reached the page: not its field, and no space scrolled it.
        QCOMPARE(page->web->stringByEvaluatingJavaScript(fieldValue), QString());
        QCOMPARE(page->web->stringByEvaluatingJavaScript(QStringLiteral("String(window.scrollY)")), QStringLiteral("0"));
    }
};

MOLAN_TEST_MAIN(TestTypeAhead)
#include "tst_type_ahead.moc"
