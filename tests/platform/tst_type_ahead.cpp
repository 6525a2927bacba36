// Keys typed while a form opens: they are held from the moment its sheet begins to slide in (or
// from the click that asks for it) and reach its field once it takes them, every one and in the
// order typed; none reaches the screen behind, Esc and shortcuts act at once, a form that goes
// before it was ready drops them, and a form that never becomes ready holds them only so long.
#include "MolanTest.h"
#include "UserInput.h"

#include "platform/DelayedPerform.h"
#include "platform/KeyCommands.h"
#include "platform/OverlayStack.h"
#include "platform/TypeAhead.h"
#include "platform/ViewController.h"
#include "platform/WebView.h"
#include "platform/Window.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QSignalSpy>

namespace {

// A screen with one field: the screen behind (its field has the keys), or a form.
class FieldScreen : public ViewController {
public:
    explicit FieldScreen(bool waitsForField = false) : m_waits(waitsForField) {}
    QPointer<QLineEdit> field;
    // A form that gives its field the keys once it has appeared.
    bool focusOnAppearing = false;
    // A second field below the first, and the keys given to the first from its Show event, as the
    // login screen does: the second is not shown yet at that moment.
    bool secondFieldTakesKeysAsTheFirstShows = false;
    QPointer<QLineEdit> second;

protected:
    void loadView() override
    {
        auto *view = new QWidget;
        field = new QLineEdit(view);
        field->setGeometry(20, 60, 300, 30);
        if (secondFieldTakesKeysAsTheFirstShows) {
            second = new QLineEdit(view);
            second->setGeometry(20, 100, 300, 30);
            field->installEventFilter(this);
            m_watched = field;
        }
        setView(view);
    }
    void viewDidLoad() override
    {
        if (m_waits)
            TypeAhead::waitForField(view());
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Matched by address: a field being torn down sends events too, as a QWidget by then.
        if (watched == m_watched && event->type() == QEvent::Show) {
            field->setFocus(Qt::OtherFocusReason);
            if (field->hasFocus())
                TypeAhead::deliver(view(), field);
        }
        return ViewController::eventFilter(watched, event);
    }
    void viewDidAppear(bool) override
    {
        if (focusOnAppearing)
            field->setFocus(Qt::OtherFocusReason);
    }

private:
    bool m_waits;
    QObject *m_watched = nullptr;
};

// A window whose screen has the keys in its field, and the form it presents as a sheet.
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
    // Presents a form, sliding in: the keys typed from now on are held for it.
    FieldScreen *open(bool waitsForField, bool focusOnAppearing = false)
    {
        form = new FieldScreen(waitsForField);
        form->focusOnAppearing = focusOnAppearing;
        form->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        behind->presentViewController(form, true);
        return form;
    }
    bool appeared() const
    {
        return QTest::qWaitFor([this] { return form && form->isVisible() && !form->isBeingPresented(); }, 10000);
    }
    TypeAhead *hold() const { return form ? TypeAhead::covering(form->view()) : nullptr; }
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
            QPointer<TypeAhead> keys = TypeAhead::expectForm(view());
            DelayedPerform::perform(this, QStringLiteral("form"), 0, [this, keys] {
                form = new FieldScreen;
                form->focusOnAppearing = true;
                form->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
                presentViewController(form, true);
                if (keys)
                    keys->drop();
            });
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

    void heldKeysReachTheFieldInOrder_data()
    {
        QTest::addColumn<bool>("readyAsItSlidesIn");
        QTest::newRow("field ready while the sheet slides in") << true;
        QTest::newRow("field ready after the sheet appeared") << false;
    }
    // Typed at once as the form opens, the keys wait for its field and then reach it, each once
    // and in order (Backspace and Shift as typed); the screen behind gets none.
    void heldKeysReachTheFieldInOrder()
    {
        QFETCH(bool, readyAsItSlidesIn);
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(true);
        typeWord();
        if (readyAsItSlidesIn)
            QVERIFY(form->isBeingPresented());
        else
            QVERIFY(stage.appeared());
        QCOMPARE(stage.behind->field->text(), QString());
        QCOMPARE(form->field->text(), QString());
        QVERIFY(stage.hold());
        // The letters, the space, Backspace, Shift and E.
        QCOMPARE(stage.hold()->heldPresses(), 8);

        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), TypedWord);
        QVERIFY(form->field->hasFocus());
        QVERIFY(!stage.hold());
        // What follows goes straight in, once; a second word from the form delivers nothing again.
        UserInput::type(QStringLiteral("x"));
        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), TypedWord + QLatin1Char('x'));
        QVERIFY(stage.appeared());
        QCOMPARE(form->field->text(), TypedWord + QLatin1Char('x'));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    // A form that gives its field the keys as it appears has what was typed while it slid in.
    void aFormThatTakesKeysAsItAppears()
    {
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(false, true);
        typeWord();
        QVERIFY(form->isBeingPresented());
        QCOMPARE(stage.behind->field->text(), QString());
        QVERIFY(stage.appeared());
        QTRY_COMPARE(form->field->text(), TypedWord);
        QCOMPARE(stage.behind->field->text(), QString());
    }

    // The form gives its first field the keys while it is being shown, before the field below it
    // shows: a Tab among the held keys still moves on to that field, not past it.
    void aTabHeldReachesTheFieldShownAfter()
    {
        Stage stage;
        QVERIFY(stage.ready());
        stage.form = new FieldScreen(true);
        stage.form->secondFieldTakesKeysAsTheFirstShows = true;
        stage.form->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        // Typed before the sheet is shown: the keys wait for it.
        QVERIFY(TypeAhead::expectForm(stage.behind->view()));
        UserInput::type(QStringLiteral("ab"));
        UserInput::press(Qt::Key_Tab);
        UserInput::type(QStringLiteral("cd"));
        stage.behind->presentViewController(stage.form, true);
        QTRY_COMPARE(stage.form->second->text(), QStringLiteral("cd"));
        QCOMPARE(stage.form->field->text(), QStringLiteral("ab"));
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
        FieldScreen *form = stage.open(true);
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
        QTRY_VERIFY_WITH_TIMEOUT(!stage.behind->presentedViewController(), 10000);
        QVERIFY(!stage.hold());
        QCOMPARE(stage.behind->field->text(), QString());
        QTRY_VERIFY(stage.behind->field->hasFocus());
        UserInput::type(QStringLiteral("z"));
        QCOMPARE(stage.behind->field->text(), QStringLiteral("z"));
    }

    // Something that opens over the waiting form (a question) takes its own keys; the form still
    // gets only what was typed for it.
    void whatOpensOverTheFormTakesItsOwnKeys()
    {
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(true);
        UserInput::type(QStringLiteral("ab"));
        QVERIFY(stage.appeared());
        auto *question = new QLineEdit;
        OverlayStack::add(&stage.window, question, OverlayStack::Level::Alert, false);
        question->setFocus();
        QTRY_VERIFY(question->hasFocus());
        UserInput::type(QStringLiteral("yes"));
        QCOMPARE(question->text(), QStringLiteral("yes"));
        delete question;
        stage.behind->field->setFocus();
        UserInput::type(QStringLiteral("c"));
        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), QStringLiteral("abc"));
        QCOMPARE(stage.behind->field->text(), QString());
    }

    void theHoldIsBounded_data()
    {
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<int>("limitPresses");
        QTest::newRow("by time") << 50 << 500;
        QTest::newRow("by the keys held") << 600000 << 4;
    }
    // A form that never says its field is ready holds the keys only so long: then the form's
    // field takes them (never the screen behind), and what follows goes straight in.
    void theHoldIsBounded()
    {
        QFETCH(int, limitMs);
        QFETCH(int, limitPresses);
        Stage stage;
        QVERIFY(stage.ready());
        FieldScreen *form = stage.open(true);
        QVERIFY(stage.hold());
        stage.hold()->setLimits(limitMs, limitPresses);
        UserInput::type(QStringLiteral("abcdef"));
        QCOMPARE(form->field->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!stage.hold(), 10000);
        QCOMPARE(form->field->text(), QStringLiteral("abcdef"));
        QVERIFY(form->field->hasFocus());
        UserInput::type(QStringLiteral("g"));
        QCOMPARE(form->field->text(), QStringLiteral("abcdefg"));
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
        QPointer<TypeAhead> expected = TypeAhead::expectForm(&stage.window);
        QVERIFY(expected);
        UserInput::type(QStringLiteral("ab"));
        if (!formComes) {
            expected->drop();
            UserInput::type(QStringLiteral("z"));
            QCOMPARE(stage.behind->field->text(), QStringLiteral("z"));
            return;
        }
        FieldScreen *form = stage.open(true);
        UserInput::type(QStringLiteral("cd"));
        QTRY_VERIFY(!expected);
        TypeAhead::deliver(form->view(), form->field);
        QTRY_COMPARE(form->field->text(), QStringLiteral("abcd"));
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
