// The frame that shows which control has the keys: it comes with Tab and Shift+Tab, or with keys a
// box or the code hands on while they are in use, never with a click, leaves with the keys (to
// whatever took them), is drawn in the ink it is given, and a control without the keys is drawn
// as it was before. A list that takes the keys marks a row the same way.
#include "MolanTest.h"

#include "platform/KeyFocusFrame.h"
#include "platform/Switch.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include "ContrastRatio.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace {

// A bar of the given colour holding a flat push button and a raised-on-hover tool button, as the
// app's bars hold them.
struct Bar {
    QWidget window;
    QPushButton *flat = nullptr;
    QToolButton *tool = nullptr;
    QSlider *slider = nullptr;
    Switch *toggle = nullptr;

    explicit Bar(const QColor &colour)
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Button, colour);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&window);
        flat = new QPushButton(QStringLiteral("回复"), &window);
        flat->setFlat(true);
        flat->setFocusPolicy(Qt::StrongFocus);
        flat->setMinimumSize(80, 40);
        tool = new QToolButton(&window);
        tool->setText(QStringLiteral("列表"));
        tool->setAutoRaise(true);
        tool->setFocusPolicy(Qt::StrongFocus);
        tool->setMinimumSize(80, 40);
        slider = new QSlider(Qt::Horizontal, &window);
        slider->setFocusPolicy(Qt::StrongFocus);
        toggle = new Switch(&window);
        toggle->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(flat);
        row->addWidget(tool);
        row->addWidget(slider);
        row->addWidget(toggle);
        window.resize(400, 80);
        window.show();
    }
    QList<QWidget *> controls() const { return {flat, tool, slider, toggle}; }
    // The names of the controls that show a frame now.
    QStringList framed() const
    {
        QStringList names;
        for (QWidget *control : controls()) {
            if (KeyFocusFrame::frameOn(control))
                names << control->objectName();
        }
        return names;
    }
};

// Rows a list shows, none of which may be removed unless chosen.
class Rows : public TableViewDataSource {
public:
    QStringList rows{"a", "b", "c", "d"};
    QList<IndexPath> removed;
    int tableViewNumberOfRowsInSection(TableView *, int) override { return static_cast<int>(rows.size()); }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::CellStyle::Default, QStringLiteral("Row"));
        cell->textLabel()->setText(rows.value(path.row));
        return cell;
    }
    bool tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &) override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView *, int, const IndexPath &path) override { removed << path; }
};

// A button above a list, as a tab bar lies under its lists.
struct ListAndButton {
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("书签"), &window);
    TableView *table = new TableView(&window);
    Rows rows;
    ListAndButton()
    {
        button->setGeometry(0, 0, 100, 40);
        table->setGeometry(0, 40, 300, 300);
        table->setDataSource(&rows);
        window.resize(300, 340);
        window.show();
    }
    // The rows marked as the keys' place.
    QList<int> marked() const
    {
        QList<int> found;
        for (int row = 0; row < rows.rows.size(); ++row) {
            TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, row));
            if (cell && KeyFocusFrame::frameOn(cell))
                found << row;
        }
        return found;
    }
};

QImage drawn(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestKeyFocusFrame : public QObject {
    Q_OBJECT
    QColor m_ink;

private Q_SLOTS:
    void initTestCase()
    {
        KeyFocusFrame::install([this] { return m_ink; });
    }

    // Before anything is pressed the keys count as in use: the control the app gives them to at
    // launch shows them. (First, before any test clicks.)
    void keysGivenBeforeAnyInputShow()
    {
        m_ink = QColor(10, 10, 10);
        Bar window(QColor(0xf7, 0xf7, 0xf7));
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        window.tool->setFocus(Qt::OtherFocusReason);
        QVERIFY(window.tool->hasFocus());
        QVERIFY(KeyFocusFrame::frameOn(window.tool));
    }

    // Day and night: the theme's ink on the theme's bar.
    void tabShowsAFrameTheMouseNone_data()
    {
        QTest::addColumn<QColor>("bar");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("day") << QColor(0xf7, 0xf7, 0xf7) << QColor(10, 10, 10);
        QTest::newRow("night") << QColor(0x12, 0x12, 0x12) << QColor(0x8e, 0x8e, 0x8e);
    }
    void tabShowsAFrameTheMouseNone()
    {
        QFETCH(QColor, bar);
        QFETCH(QColor, ink);
        m_ink = ink;
        Bar window(bar);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));

        // A click gives the keys but no frame.
        QTest::mouseClick(window.flat, Qt::LeftButton);
        QTRY_VERIFY(window.flat->hasFocus());
        QVERIFY(!KeyFocusFrame::frameOn(window.flat));

        // Tab to the tool button: a frame in the ink, standing out from the bar.
        QTest::keyClick(&window.window, Qt::Key_Tab);
        QTRY_VERIFY(window.tool->hasFocus());
        QVERIFY(KeyFocusFrame::frameOn(window.tool));
        const QImage framed = drawn(window.tool);
        const QColor edge = framed.pixelColor(framed.width() / 2, 1);
        QVERIFY2(ContrastRatio::between(edge, bar) >= 3.0, qPrintable(QStringLiteral("%1 on %2").arg(edge.name(), bar.name())));
        QCOMPARE(edge, ink);

        // Shift+Tab back: the frame goes with the keys, and the tool button is drawn as it is
        // without them.
        window.tool->clearFocus();
        QVERIFY(!KeyFocusFrame::frameOn(window.tool));
        const QImage toolWithoutKeys = drawn(window.tool);
        window.tool->setFocus(Qt::TabFocusReason);
        QVERIFY(KeyFocusFrame::frameOn(window.tool));
        QTest::keyClick(window.tool, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(window.flat->hasFocus());
        QVERIFY(KeyFocusFrame::frameOn(window.flat));
        QVERIFY(!KeyFocusFrame::frameOn(window.tool));
        QCOMPARE(drawn(window.tool), toolWithoutKeys);
    }

    // A popover or box that hands the keys to one of its buttons as it opens frames it when a key
    // opened it, not when the pointer did; so does the window coming to the front (the app's
    // first window, or one come back) with the keys on a button.
    void keysHandedOnAfterAKeyShowAFrame_data()
    {
        QTest::addColumn<bool>("keyLast");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("frame");
        QTest::newRow("popover after a key") << true << int(Qt::PopupFocusReason) << true;
        QTest::newRow("box after a key") << true << int(Qt::OtherFocusReason) << true;
        QTest::newRow("popover after a click") << false << int(Qt::PopupFocusReason) << false;
        QTest::newRow("window coming to the front after a key") << true << int(Qt::ActiveWindowFocusReason) << true;
        QTest::newRow("window coming to the front after a click") << false << int(Qt::ActiveWindowFocusReason) << false;
    }
    void keysHandedOnAfterAKeyShowAFrame()
    {
        QFETCH(bool, keyLast);
        QFETCH(int, reason);
        QFETCH(bool, frame);
        m_ink = QColor(10, 10, 10);
        Bar window(QColor(0xf7, 0xf7, 0xf7));
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        QTest::mouseClick(window.flat, Qt::LeftButton);
        if (keyLast)
            QTest::keyClick(window.flat, Qt::Key_Shift);
        window.tool->setFocus(Qt::FocusReason(reason));
        QVERIFY(window.tool->hasFocus());
        QCOMPARE(KeyFocusFrame::frameOn(window.tool) != nullptr, frame);
    }

    // The frame is on the control that has the keys and nowhere else, whatever moved them, while
    // a key was the last input; after a click on none until a key is pressed. Steps: "click X",
    // "Tab", "key" (Shift on what has the keys), "code X" and "popover X" (the keys handed to X by
    // the code, as a box does), "hide" (what has the keys hides; Qt hands them to the next
    // control with the reason of a Tab).
    void frameFollowsTheKeys_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("framed");
        const QString flat = QStringLiteral("flat"), tool = QStringLiteral("tool");
        QTest::newRow("a click frames nothing") << QStringList{"click flat"} << flat << QStringList{};
        QTest::newRow("Tab after a click") << QStringList{"click flat", "Tab"} << tool << QStringList{tool};
        QTest::newRow("a click after Tab") << QStringList{"click flat", "Tab", "click flat"} << flat << QStringList{};
        QTest::newRow("a key after a click") << QStringList{"click flat", "key"} << flat << QStringList{flat};
        QTest::newRow("the code hands the keys on, keys in use") << QStringList{"click flat", "key", "code tool"} << tool << QStringList{tool};
        QTest::newRow("a box hands the keys on, keys in use") << QStringList{"click flat", "key", "popover tool"} << tool << QStringList{tool};
        QTest::newRow("the code hands the keys on after a click") << QStringList{"click flat", "code tool"} << tool << QStringList{};
        QTest::newRow("a box hands the keys on after a click") << QStringList{"click flat", "popover tool"} << tool << QStringList{};
        QTest::newRow("a control that hides, after a click") << QStringList{"click flat", "hide"} << tool << QStringList{};
        QTest::newRow("a control that hides, keys in use") << QStringList{"click flat", "key", "hide"} << tool << QStringList{tool};
        QTest::newRow("a slider by Tab") << QStringList{"click tool", "Tab"} << QStringLiteral("slider") << QStringList{"slider"};
        QTest::newRow("a switch by Tab") << QStringList{"click tool", "Tab", "Tab"} << QStringLiteral("switch") << QStringList{"switch"};
    }
    void frameFollowsTheKeys()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, keys);
        QFETCH(QStringList, framed);
        m_ink = QColor(10, 10, 10);
        Bar window(QColor(0xf7, 0xf7, 0xf7));
        window.flat->setObjectName(QStringLiteral("flat"));
        window.tool->setObjectName(QStringLiteral("tool"));
        window.slider->setObjectName(QStringLiteral("slider"));
        window.toggle->setObjectName(QStringLiteral("switch"));
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        const auto named = [&window](const QString &name) { return window.window.findChild<QWidget *>(name); };
        for (const QString &step : std::as_const(steps)) {
            const QString target = step.section(QLatin1Char(' '), 1);
            if (step.startsWith(QLatin1String("click")))
                QTest::mouseClick(named(target), Qt::LeftButton);
            else if (step == QLatin1String("Tab"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else if (step == QLatin1String("key"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
            else if (step.startsWith(QLatin1String("code")))
                named(target)->setFocus(Qt::OtherFocusReason);
            else if (step.startsWith(QLatin1String("popover")))
                named(target)->setFocus(Qt::PopupFocusReason);
            else if (step == QLatin1String("hide"))
                QApplication::focusWidget()->hide();
        }
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), keys);
        QCOMPARE(window.framed().join(QLatin1Char(',')), framed.join(QLatin1Char(',')));
    }

    // A list that takes the keys while they are in use marks a row at once (the first in view
    // when none is current); the mark goes with the keys, and a click on the list's row shows no
    // mark. A row marked only so is not removed by Delete: it was not chosen.
    void listTakingTheKeysMarksARow_data()
    {
        QTest::addColumn<bool>("keysInUse");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QList<int>>("marked");
        QTest::newRow("handed on, keys in use") << true << int(Qt::OtherFocusReason) << QList<int>{0};
        QTest::newRow("by a popover, keys in use") << true << int(Qt::PopupFocusReason) << QList<int>{0};
        QTest::newRow("by Tab") << true << int(Qt::TabFocusReason) << QList<int>{0};
        QTest::newRow("handed on after a click") << false << int(Qt::OtherFocusReason) << QList<int>{};
    }
    void listTakingTheKeysMarksARow()
    {
        QFETCH(bool, keysInUse);
        QFETCH(int, reason);
        QFETCH(QList<int>, marked);
        ListAndButton window;
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        QTest::mouseClick(window.button, Qt::LeftButton);
        if (keysInUse)
            QTest::keyClick(window.button, Qt::Key_Shift);
        window.table->setFocus(Qt::FocusReason(reason));
        QVERIFY(window.table->hasFocus());
        QCOMPARE(window.marked(), marked);
        // Delete removes nothing that was not chosen.
        QTest::keyClick(window.table, Qt::Key_Delete);
        QVERIFY(window.rows.removed.isEmpty());
        // ↓ marks the next row (the first when none was marked), and the keys leaving take the mark.
        QTest::keyClick(window.table, Qt::Key_Down);
        QCOMPARE(window.marked(), QList<int>{marked.isEmpty() ? 0 : 1});
        window.button->setFocus(Qt::PopupFocusReason);
        QCOMPARE(window.marked(), QList<int>{});
    }

    // The rows come after the list took the keys (a list still loading as a popover opens): the
    // first shows the keys as soon as it is there.
    void rowsComingLaterAreMarked()
    {
        ListAndButton window;
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window.window, Qt::Key_Shift);
        const QStringList rows = window.rows.rows;
        window.rows.rows.clear();
        window.table->reloadData();
        window.table->setFocus(Qt::PopupFocusReason);
        QCOMPARE(window.marked(), QList<int>{});
        window.rows.rows = rows;
        window.table->reloadData();
        QTRY_COMPARE(window.marked(), QList<int>{0});
    }
};

MOLAN_TEST_MAIN(TestKeyFocusFrame)
#include "tst_key_focus_frame.moc"
