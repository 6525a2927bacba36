// Tab in a form whose controls were made in another order than they are read (rows made as they
// come into view, a bar laid over the form afterwards): the keys go row by row from the top, each
// row from the left, round from the last control to the first, and never to a control that is
// hidden or out of sight. A text box is left by Tab, not typed into.
#include "MolanTest.h"

#include "platform/KeyReadingOrder.h"
#include "platform/KeyTabLeavesText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// A form 400 wide: a bar (back at the left, send at the right), a title field, a text box, and
// below them a row of two buttons; made bar last, the text box before the title, as a composer's
// rows and bar come.
struct Form {
    QWidget window;
    QWidget *form = new QWidget(&window);
    QPushButton *picture = new QPushButton(QStringLiteral("图"), form);
    QPushButton *phrase = new QPushButton(QStringLiteral("词"), form);
    QPlainTextEdit *text = new QPlainTextEdit(form);
    QLineEdit *title = new QLineEdit(form);
    QToolButton *send = new QToolButton(form);
    QToolButton *back = new QToolButton(form);
    QPushButton *hidden = new QPushButton(QStringLiteral("隐"), form);
    QPushButton *outside = new QPushButton(QStringLiteral("外"), &window);

    Form()
    {
        window.resize(400, 360);
        form->setGeometry(0, 0, 400, 300);
        back->setText(QStringLiteral("返回"));
        send->setText(QStringLiteral("发送"));
        for (QToolButton *button : {back, send})
            button->setFocusPolicy(Qt::TabFocus);
        back->setGeometry(5, 5, 60, 30);
        send->setGeometry(330, 8, 60, 26);
        title->setGeometry(10, 45, 380, 30);
        text->setGeometry(10, 85, 380, 150);
        picture->setGeometry(10, 250, 60, 30);
        phrase->setGeometry(80, 252, 60, 30);
        hidden->setGeometry(150, 250, 60, 30);
        hidden->hide();
        outside->setGeometry(10, 320, 100, 30);
        KeyReadingOrder::apply(form);
        window.show();
    }
};

QString name(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return QString::fromLatin1(widget->metaObject()->className());
}

} // namespace

class TestKeyReadingOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { KeyTabLeavesText::install(); }

    void tabGoesAsTheFormIsRead_data()
    {
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QStringList>("visits");
        QTest::newRow("Tab") << false
                             << QStringList{"QPlainTextEdit", "图", "词", "返回", "发送", "QLineEdit", "QPlainTextEdit"};
        QTest::newRow("Shift+Tab") << true
                                   << QStringList{"发送", "返回", "词", "图", "QPlainTextEdit", "QLineEdit", "发送"};
    }
    void tabGoesAsTheFormIsRead()
    {
        QFETCH(bool, backward);
        QFETCH(QStringList, visits);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.title->setFocus(Qt::OtherFocusReason);
        QVERIFY(form.title->hasFocus());
        QStringList seen;
        for (int press = 0; press < visits.size(); ++press) {
            QWidget *focus = QApplication::focusWidget();
            if (backward)
                QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(focus, Qt::Key_Tab);
            seen << name(QApplication::focusWidget());
        }
        QCOMPARE(seen, visits);
        // Nothing was typed on the way.
        QCOMPARE(form.text->toPlainText(), QString());
        QCOMPARE(form.title->text(), QString());
    }

    // The order is taken when Tab is pressed: a control shown since takes its place, one hidden
    // since is passed over.
    void controlsComingAndGoingTakeTheirPlace()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.hidden->show();
        form.picture->hide();
        QCOMPARE(KeyReadingOrder::stops(form.form), (QList<QWidget *>{form.back, form.send, form.title, form.text, form.phrase, form.hidden}));
        form.phrase->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form.phrase, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.hidden));
    }
};

MOLAN_TEST_MAIN(TestKeyReadingOrder)
#include "tst_key_reading_order.moc"
