// Return and Enter press the button that has the keys, whatever its kind, as Space does; nothing
// else takes them from a field, and a button not in use is not pressed. Tab leaves a text box for
// the next control instead of typing a tab character.
#include "MolanTest.h"

#include "platform/KeyConventions.h"
#include "platform/Switch.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A row of one control of each kind a screen of the app holds, each counting its presses.
struct Controls {
    // The window owns the controls: they are made without a parent and become its children when
    // the layout takes them, so nothing here deletes them.
    QWidget window;
    QPushButton *push = new QPushButton(QStringLiteral("发表"));
    QPushButton *flat = new QPushButton(QStringLiteral("回复"));
    QToolButton *tool = new QToolButton;
    Switch *toggle = new Switch;
    QPushButton *disabled = new QPushButton(QStringLiteral("不可用"));
    QLineEdit *field = new QLineEdit;
    QPlainTextEdit *text = new QPlainTextEdit;
    QTextEdit *rich = new QTextEdit;
    QPushButton *after = new QPushButton(QStringLiteral("之后"));
    // Keyed by the name given to count(). A control never pressed has no entry, and value() then
    // answers 0.
    QMap<QString, int> presses;
    // Kept apart from presses because a line edit has no clicked signal; it counts returnPressed,
    // which the field emits when Return reaches it.
    int fieldReturns = 0;

    Controls()
    {
        flat->setFlat(true);
        tool->setText(QStringLiteral("列表"));
        tool->setAutoRaise(true);
        tool->setFocusPolicy(Qt::StrongFocus);
        toggle->setFocusPolicy(Qt::StrongFocus);
        disabled->setEnabled(false);
        auto *column = new QVBoxLayout(&window);
        // The order here is also the Tab order tabLeavesTextBoxes relies on: text, then rich, then
        // after. The casts give the braced list a single element type, which the loop needs.
        for (QWidget *control : {static_cast<QWidget *>(push), static_cast<QWidget *>(flat), static_cast<QWidget *>(tool),
                                 static_cast<QWidget *>(toggle), static_cast<QWidget *>(disabled), static_cast<QWidget *>(field),
                                 static_cast<QWidget *>(text), static_cast<QWidget *>(rich), static_cast<QWidget *>(after)})
            column->addWidget(control);
        count(push, QStringLiteral("push"));
        count(flat, QStringLiteral("flat"));
        count(tool, QStringLiteral("tool"));
        count(toggle, QStringLiteral("switch"));
        count(disabled, QStringLiteral("disabled"));
        QObject::connect(field, &QLineEdit::returnPressed, &window, [this] { ++fieldReturns; });
        window.show();
    }
    // Listens to clicked, which a button emits however it is pressed, so mouse, Space and Return
    // would all count alike. The name is captured by value because the connection outlives the
    // call.
    void count(QAbstractButton *button, const QString &name)
    {
        QObject::connect(button, &QAbstractButton::clicked, &window, [this, name] { ++presses[name]; });
    }
    // Turns the name in a data row into the control of this one form, as rows are made before any
    // form exists. An unknown name gives a null pointer, so a new row needs its control listed
    // here.
    QWidget *named(const QString &name) const
    {
        const QHash<QString, QWidget *> all{{QStringLiteral("push"), push},     {QStringLiteral("flat"), flat},
                                            {QStringLiteral("tool"), tool},     {QStringLiteral("switch"), toggle},
                                            {QStringLiteral("disabled"), disabled}, {QStringLiteral("field"), field}};
        return all.value(name);
    }
};

} // namespace

// Each test function builds its own Controls, so the counts start at zero and no focus or switch
// state carries over from one row to the next.
class TestKeyReturnPress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test function, so the conventions are in place for every form.
    // The colour is fixed because no test here looks at it.
    void initTestCase() { KeyConventions::install([] { return QColor(10, 10, 10); }); }

    void returnPressesTheButtonWithTheKeys_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("pressed");  // presses the focused control counts
        QTest::newRow("push button, Return") << "push" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("flat push button, Return") << "flat" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("tool button, Return") << "tool" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        // Enter on the keypad arrives with KeypadModifier set, so a plain test for "no modifiers"
        // would miss it. Shift and Ctrl, in the last two rows, do stop the press.
        QTest::newRow("tool button, Enter on the keypad") << "tool" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("switch, Return") << "switch" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("push button, Space as before") << "push" << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("push button, Shift+Return") << "push" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0;
        QTest::newRow("push button, Ctrl+Return") << "push" << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    }
    void returnPressesTheButtonWithTheKeys()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, pressed);
        Controls controls;
        // Focus is only reported in an active window; without this wait hasFocus() below could
        // fail for reasons that have nothing to do with keys.
        QVERIFY(QTest::qWaitForWindowActive(&controls.window));
        QWidget *control = controls.named(focused);
        control->setFocus(Qt::TabFocusReason);
        QVERIFY(control->hasFocus());
        const bool wasOn = controls.toggle->isChecked();
        QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(controls.presses.value(focused), pressed);
        // No other control was pressed, and the keys stayed where they were.
        int all = 0;
        // The focused control's own count was compared just before, so an equal sum over all names
        // means that every other control counted 0.
        for (int count : std::as_const(controls.presses))
            all += count;
        QCOMPARE(all, pressed);
        QVERIFY(control->hasFocus());
        // For the switch a click alone is not enough: its state must have turned over from what it
        // was before the key.
        if (focused == QLatin1String("switch"))
            QCOMPARE(controls.toggle->isChecked(), pressed ? !wasOn : wasOn);
    }

    // A key held down presses once; a field keeps its own Return.
    void heldReturnPressesOnceAndFieldsKeepTheirs()
    {
        Controls controls;
        QVERIFY(QTest::qWaitForWindowActive(&controls.window));
        controls.push->setFocus(Qt::TabFocusReason);
        QTest::keyPress(controls.push, Qt::Key_Return);
        for (int repeats = 0; repeats < 3; ++repeats) {
            // QTest::keyPress sends a first press, so the repeats are made by hand with the last
            // argument, the auto-repeat flag, set to true. One press, three repeats and one
            // release must add up to a single click.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(controls.push, &repeat);
        }
        QTest::keyRelease(controls.push, Qt::Key_Return);
        QCOMPARE(controls.presses.value(QStringLiteral("push")), 1);

        controls.field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(controls.field, Qt::Key_Return);
        QCOMPARE(controls.fieldReturns, 1);
    }

    // Tab leaves a text box for the next control and types nothing; Shift+Tab goes back.
    void tabLeavesTextBoxes_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain text") << true;
        QTest::newRow("rich text") << false;
    }
    void tabLeavesTextBoxes()
    {
        QFETCH(bool, plain);
        Controls controls;
        QVERIFY(QTest::qWaitForWindowActive(&controls.window));
        // Each row pairs a box with the control added right after it: plain text goes to rich
        // text, rich text to the last button.
        QWidget *box = plain ? static_cast<QWidget *>(controls.text) : static_cast<QWidget *>(controls.rich);
        QWidget *next = plain ? static_cast<QWidget *>(controls.rich) : static_cast<QWidget *>(controls.after);
        const auto typed = [&] { return plain ? controls.text->toPlainText() : controls.rich->toPlainText(); };
        box->setFocus(Qt::MouseFocusReason);
        QVERIFY(box->hasFocus());
        // Typed first, so that a tab character added to the text, or a text replaced on the way,
        // shows in the comparison.
        QTest::keyClicks(box, QStringLiteral("reply"));
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY2(next->hasFocus(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing"));
        QCOMPARE(typed(), QStringLiteral("reply"));
        // Shift+Tab reaches Qt as Key_Backtab. In the plain row it is sent to the rich text box,
        // so leaving a text box backwards is tried as well.
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(box->hasFocus());
        QCOMPARE(typed(), QStringLiteral("reply"));
    }
};

MOLAN_TEST_MAIN(TestKeyReturnPress)
#include "tst_key_return_press.moc"
