// The app's dialogs and notices: which index each question answers for which button, a sheet's mark
// of the choice in force, the wait that keeps the app running, the tagged form, the self-closing notice, the tip box and the
// status message line.
#include "MolanTest.h"

#include "screens/shell/AGMessageView.h"
#include "platform/TypeAhead.h"
#include "platform/AlertView.h"
#include "platform/DialogTestHook.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/OverlayStack.h"
#include "platform/StatusBar.h"
#include "screens/shell/VLStatusBar.h"
#include "platform/ViewController.h"
#include "platform/Window.h"
#include "Screenshot.h"
#include "SheetMarks.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kNull;
QString t(const char *text) { return QString::fromUtf8(text); }
// The moment (on the test's clock) a widget is first hidden.
class HideMoment : public QObject {
public:
    HideMoment(QWidget *widget, const QElapsedTimer &clock) : m_clock(clock) { widget->installEventFilter(this); }
    qint64 at = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && at < 0)
            at = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

} // namespace

class TestAlerts : public QObject {
    Q_OBJECT
private:
    Window *m_window = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_window = new Window;
        m_window->setRootViewController(new ViewController);
        m_window->resize(1024, 768);
        m_window->makeKeyAndVisible();
    }
    void cleanupTestCase() { delete m_window; }
    void init()
    {
        DialogTestHook::clearShownDialogs();
        DialogTestHook::setAnswerer(nullptr);
        StatusBar::setHidden(false);
    }

    void buttonIndexes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("titles");   // the call's titles, by form
        QTest::addColumn<QString>("press");        // a button title, or "" for going away
        QTest::addColumn<QStringList>("shown");    // the buttons in index order
        QTest::addColumn<qint64>("answer");
        const QStringList ten{t("一"), t("二"), t("三"), t("四"), t("五"), t("六"), t("七"), t("八"), t("九"), t("十")};
        QTest::newRow("alert: cancel is 0") << "alert" << QStringList{t("取消"), t("确定")} << t("取消") << QStringList{t("取消"), t("确定")} << qint64(0);
        QTest::newRow("alert: confirm is 1") << "alert" << QStringList{t("取消"), t("确定")} << t("确定") << QStringList{t("取消"), t("确定")} << qint64(1);
        QTest::newRow("alert without cancel: confirm is 0") << "alert" << QStringList{kNull, t("好")} << t("好") << QStringList{t("好")} << qint64(0);
        QTest::newRow("alert gone without a press") << "alert" << QStringList{t("取消"), t("确定")} << QString() << QStringList{t("取消"), t("确定")} << qint64(-1);
        QTest::newRow("third title is 2") << "alert3" << QStringList{t("取消"), t("确定"), t("稍后")} << t("稍后") << QStringList{t("取消"), t("确定"), t("稍后")} << qint64(2);
        QTest::newRow("nil confirm drops the third title") << "alert3" << QStringList{t("取消"), kNull, t("稍后")} << t("取消") << QStringList{t("取消")} << qint64(0);
        QTest::newRow("ten sheet titles: the tenth") << "sheet" << (QStringList{t("取消"), kNull} + ten) << t("十") << (ten + QStringList{t("取消")}) << qint64(9);
        QTest::newRow("ten sheet titles: cancel is last") << "sheet" << (QStringList{t("取消"), kNull} + ten) << t("取消") << (ten + QStringList{t("取消")}) << qint64(10);
        QTest::newRow("eleven sheet titles show none") << "sheet" << (QStringList{t("取消"), kNull} + ten + QStringList{t("十一")}) << t("取消") << QStringList{t("取消")} << qint64(0);
        QTest::newRow("destructive button first") << "sheet" << QStringList{t("取消"), t("删除"), t("复制"), t("举报")} << t("删除") << QStringList{t("删除"), t("复制"), t("举报"), t("取消")} << qint64(0);
        QTest::newRow("destructive first: others after it") << "sheet" << QStringList{t("取消"), t("删除"), t("复制"), t("举报")} << t("举报") << QStringList{t("删除"), t("复制"), t("举报"), t("取消")} << qint64(2);
        QTest::newRow("sheet: a tap outside is cancel") << "sheet" << QStringList{t("取消"), t("删除"), t("复制")} << QString() << QStringList{t("删除"), t("复制"), t("取消")} << qint64(2);
        QTest::newRow("sheet without cancel: outside is -1") << "sheet" << QStringList{kNull, kNull, t("复制")} << QString() << QStringList{t("复制")} << qint64(-1);
        QTest::newRow("single titles: a nil title ends the list") << "sheet5" << QStringList{t("取消"), kNull, t("甲"), kNull, t("丙")} << t("取消") << QStringList{t("甲"), t("取消")} << qint64(1);
        QTest::newRow("single titles: five") << "sheet5" << QStringList{t("取消"), t("删除"), t("甲"), t("乙"), t("丙"), t("丁"), t("戊")} << t("戊") << QStringList{t("删除"), t("甲"), t("乙"), t("丙"), t("丁"), t("戊"), t("取消")} << qint64(5);
    }

    void buttonIndexes()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, titles);
        QFETCH(QString, press);
        QFETCH(QStringList, shown);
        QFETCH(qint64, answer);
        DialogTestHook::setAnswerer([press](const DialogRecord &record) -> std::optional<int> {
            return press.isEmpty() ? -1 : static_cast<int>(record.buttonTitles.indexOf(press));
        });
        qint64 index = -2;
        if (form == QLatin1String("alert")) {
            index = NLBaseAlert::ModeAlertTitle(t("提示"), t("确定要退出吗？"), titles.at(0), titles.at(1));
        } else if (form == QLatin1String("alert3")) {
            index = NLBaseAlert::ModeAlertTitleMessageCancelButtonTitleConfirmButtonTitleOtherButtonTitle(
                t("提示"), t("有新版本"), titles.at(0), titles.at(1), titles.at(2));
        } else if (form == QLatin1String("sheet")) {
            index = NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
                0, t("操作"), titles.at(0), titles.at(1), m_window->rootViewController()->view(), titles.mid(2));
        } else {
            const QStringList o = titles.mid(2) + QStringList{kNull, kNull, kNull, kNull, kNull};
            index = NLBaseAlert::ActionSheetWithTitle(t("操作"), titles.at(0), titles.at(1), nullptr, o.at(0), o.at(1), o.at(2), o.at(3), o.at(4));
        }
        QCOMPARE(index, answer);
        const QList<DialogRecord> records = DialogTestHook::shownDialogs();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().buttonTitles, shown);
        if (form.startsWith(QLatin1String("sheet5")))
            QCOMPARE(records.first().style, 2);
        // The dialog is gone from the screen.
        QTRY_VERIFY(!records.first().dialog);
    }

    // A sheet marks the choice in force beside its title; titles and indexes stay as they were.
    void sheetMarksTheChoiceInForce_data()
    {
        QTest::addColumn<QString>("destructive");
        QTest::addColumn<int>("checkedOther");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<qint64>("answer");   // pressing the marked button, else cancel
        QTest::newRow("none") << kNull << -1 << QStringList() << qint64(3);
        QTest::newRow("the first choice") << kNull << 0 << QStringList{t("小号")} << qint64(0);
        QTest::newRow("after a destructive button") << t("取消操作") << 2 << QStringList{t("大号")} << qint64(3);
        QTest::newRow("past the choices") << kNull << 3 << QStringList() << qint64(3);
    }
    void sheetMarksTheChoiceInForce()
    {
        QFETCH(QString, destructive);
        QFETCH(int, checkedOther);
        QFETCH(QStringList, marked);
        QFETCH(qint64, answer);
        const QStringList choices{t("小号"), t("中号"), t("大号")};
        QStringList seen;
        DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
            seen = checkedSheetTitles(record.dialog);
            Screenshot::keep(m_window->grab().toImage(), QStringLiteral("sheet-mark-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
            return seen.isEmpty() ? record.cancelButtonIndex : static_cast<int>(record.buttonTitles.indexOf(seen.first()));
        });
        const qint64 index = NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
            0, t("选择阅读字体大小"), t("取消"), destructive, m_window->rootViewController()->view(), choices, checkedOther);
        QCOMPARE(seen, marked);
        QCOMPARE(index, answer);
        const QList<DialogRecord> records = DialogTestHook::shownDialogs();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().buttonTitles, (destructive.isNull() ? QStringList() : QStringList{destructive}) + choices + QStringList{t("取消")});
    }

    // A sheet's keys start where a stray key loses nothing: on its cancel button, else on its first
    // button that destroys nothing.
    void keysStartWhereAStrayKeyLosesNothing_data()
    {
        QTest::addColumn<QStringList>("titles"); // cancel, destructive, others
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("answer");
        QTest::newRow("Space on cancel, not on delete") << QStringList{t("取消"), t("删除草稿"), t("存储草稿")} << int(Qt::Key_Space) << qint64(2);
        QTest::newRow("without cancel: the first safe one") << QStringList{kNull, t("删除"), t("复制"), t("举报")} << int(Qt::Key_Return)
                                                            << qint64(1);
    }
    void keysStartWhereAStrayKeyLosesNothing()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, key);
        QFETCH(qint64, answer);
        // The sheet stays up for the key: a person presses it once the sheet shows.
        DialogTestHook::setAnswerer([&](const DialogRecord &) -> std::optional<int> {
            QTimer::singleShot(0, this, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); });
            return std::nullopt;
        });
        const qint64 index = NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
            0, QString(), titles.at(0), titles.at(1), m_window->rootViewController()->view(), titles.mid(2));
        QCOMPARE(index, answer);
    }

    // A sheet and an alert worked from the keyboard alone, as a desktop menu and dialog are: the
    // keys start on the sheet's cancel button (on the alert's first other button, the one Return
    // presses), ↓/↑ and Tab move them round the buttons without ever leaving the question, Space
    // and Return press the button that has them.
    void keysAnswer_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<qint64>("answer");
        // The sheet's buttons in order: 取消操作, 自动, 手工, 取消.
        QTest::newRow("sheet: Return at once is cancel") << "sheet" << QList<int>{Qt::Key_Return} << qint64(3);
        QTest::newRow("sheet: ↓ past the last goes round to the first") << "sheet" << QList<int>{Qt::Key_Down, Qt::Key_Return} << qint64(0);
        QTest::newRow("sheet: ↓ ↓ ↓ Return") << "sheet" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << qint64(2);
        QTest::newRow("sheet: ↓ ↓ ↓ ↑ Enter") << "sheet" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}
                                           << qint64(1);
        QTest::newRow("sheet: ↑ from cancel") << "sheet" << QList<int>{Qt::Key_Up, Qt::Key_Return} << qint64(2);
        QTest::newRow("sheet: Tab Space") << "sheet" << QList<int>{Qt::Key_Tab, Qt::Key_Space} << qint64(0);
        // The alert's buttons side by side: 取消 (0) on the left, 清除 (1).
        QTest::newRow("alert: Return with no button chosen") << "alert" << QList<int>{Qt::Key_Return} << qint64(1);
        QTest::newRow("alert: Tab Return presses the first button") << "alert" << QList<int>{Qt::Key_Tab, Qt::Key_Return} << qint64(0);
        QTest::newRow("alert: Tab Tab Return") << "alert" << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << qint64(1);
        QTest::newRow("alert: Tab stays among its buttons")
            << "alert" << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << qint64(0);
        QTest::newRow("alert: ↓ Space") << "alert" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space} << qint64(1);
    }
    void keysAnswer()
    {
        QFETCH(QString, form);
        QFETCH(QList<int>, keys);
        QFETCH(qint64, answer);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // The keys typed as the last question was answered are held until its answer is acted on
        // (a moment after it goes): this question comes after that.
        QTRY_VERIFY(!TypeAhead::current(m_window));
        // A control of the window below, that the keys must never reach while the question is up.
        auto *below = new QPushButton(t("下面"), m_window->rootViewController()->view());
        below->show();
        QStringList wentTo;
        QPointer<QObject> shown;
        DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
            shown = record.dialog;
            // The keys come once the question is up and waits.
            QTimer::singleShot(0, this, [&] {
                for (const int key : keys) {
                    QWidget *focus = QApplication::focusWidget();
                    if (!focus || focus == below || focus == m_window->rootViewController()->view())
                        wentTo << QStringLiteral("keys outside the question before key %1").arg(key, 0, 16);
                    QTest::keyClick(focus ? focus : m_window, Qt::Key(key));
                }
                // Keys that answered nothing leave the question up: it goes, so that the test ends.
                if (shown)
                    DialogTestHook::pressButton(-1);
            });
            return std::nullopt;
        });
        const qint64 index = form == QLatin1String("sheet")
            ? NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
                  0, t("城市天气设置"), t("取消"), t("取消操作"), m_window->rootViewController()->view(), {t("自动定位城市"), t("手工选择城市")})
            : NLBaseAlert::ModeAlertTitle(t("警告"), t("是否确定清除缓存"), t("取消"), t("清除"));
        delete below;
        QVERIFY2(wentTo.isEmpty(), qPrintable(wentTo.join(QLatin1Char('\n'))));
        QCOMPARE(index, answer);
    }

    // The keys an alert had go back where they were when it came (a field, a popover's list),
    // not on to the control after it or nowhere; while it is up they are on the button Return
    // presses.
    void alertGivesTheKeysBack()
    {
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        auto *field = new QLineEdit(m_window->rootViewController()->view());
        auto *after = new QPushButton(t("之后"), m_window->rootViewController()->view());
        field->show();
        after->show();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QString keysWhileUp;
        DialogTestHook::setAnswerer([&](const DialogRecord &) -> std::optional<int> {
            QTimer::singleShot(0, this, [&] {
                auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
                keysWhileUp = button ? button->text() : QStringLiteral("no button");
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window, Qt::Key_Return);
            });
            return std::nullopt;
        });
        QCOMPARE(NLBaseAlert::ModeAlertTitle(t("警告"), t("是否确定清除缓存"), t("取消"), t("清除")), qint64(1));
        QCOMPARE(keysWhileUp, t("清除"));
        // Once the answer has been acted on (a moment after the question goes).
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        delete field;
        delete after;
    }

    void waitingKeepsTheAppRunning()
    {
        // The answer comes from a timer that fires while the question waits.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] {
            if (++ticks == 3)
                QVERIFY(DialogTestHook::pressButton(1));
        });
        ticker.start(10);
        const qint64 index = NLBaseAlert::ModeAlertTitle(t("提示"), t("继续？"), t("否"), t("是"));
        QCOMPARE(index, qint64(1));
        QVERIFY2(ticks >= 3, "timers kept firing while the question waited");
    }

    void taggedAlertTellsItsDelegate()
    {
        struct Listener : AlertViewDelegate {
            QStringList calls;
            void alertViewClickedButtonAtIndex(AlertView *alert, int index) override
            {
                calls << QStringLiteral("clicked %1 tag %2").arg(index).arg(alert->tag());
            }
            void alertViewDidDismissWithButtonIndex(AlertView *, int index) override { calls << QStringLiteral("dismissed %1").arg(index); }
        } listener;
        auto *alert = new AlertView(t("链接"), t("用内置浏览器打开？"), &listener, t("取消"), {t("打开")});
        alert->setTag(98713);
        alert->show();
        QVERIFY(alert->isVisible());
        QVERIFY(listener.calls.isEmpty());  // show() returned before any answer
        QCOMPARE(DialogTestHook::shownDialogs().value(0).tag, 98713);
        QVERIFY(DialogTestHook::pressButton(1));
        QCOMPARE(listener.calls, (QStringList{QStringLiteral("clicked 1 tag 98713"), QStringLiteral("dismissed 1")}));
    }

    void noticesWithoutQuestions()
    {
        NLBaseAlert::SystemAlertMessageViewController(kNull, kNull, nullptr);
        DialogRecord notice = DialogTestHook::shownDialogs().value(0);
        QCOMPARE(notice.title, QStringLiteral(""));
        QCOMPARE(notice.message, QStringLiteral(""));
        QCOMPARE(notice.buttonTitles, QStringList{t("确认")});
        QVERIFY(DialogTestHook::pressButton(0));

        NLBaseAlert::SystemAsyTimerAlert(t("已复制"));
        DialogRecord timed = DialogTestHook::shownDialogs().value(1);
        QVERIFY(timed.buttonTitles.isEmpty());
        QVERIFY(timed.dialog);
        QTRY_VERIFY_WITH_TIMEOUT(!timed.dialog, 2000);
    }

    void tipBox_data()
    {
        QTest::addColumn<float>("delay");
        QTest::addColumn<bool>("statusBarHidden");
        QTest::addColumn<int>("shownMs");
        QTest::addColumn<int>("top");
        QTest::newRow("0.5 s counts as 2 s") << 0.5f << false << 2000 << 20;
        QTest::newRow("3 s") << 3.0f << false << 3000 << 20;
        QTest::newRow("status bar hidden: at the very top") << 2.0f << true << 2000 << 0;
    }

    void tipBox()
    {
        QFETCH(float, delay);
        QFETCH(bool, statusBarHidden);
        QFETCH(int, shownMs);
        QFETCH(int, top);
        StatusBar::setHidden(statusBarHidden);
        QTRY_VERIFY(!NLBaseAlert::currentTipView());  // the previous row's tip has gone
        QElapsedTimer clock;
        clock.start();
        NLBaseAlert::ShowTipMessageDelay(t("刷新失败，请检查网络或下拉再次刷新。"), delay);
        QWidget *tip = NLBaseAlert::currentTipView();
        QVERIFY(tip);
        // It goes once its time is up, never before: the moment it is hidden is taken on the
        // test's clock, however busy the machine.
        HideMoment hidden(tip, clock);
        QCOMPARE(tip->parentWidget(), m_window->rootViewController()->view());
        QCOMPARE(tip->size(), QSize(320, 40));
        // A second tip while the first shows is dropped.
        NLBaseAlert::ShowTipMessage(t("无更新数据"));
        QCOMPARE(NLBaseAlert::currentTipView(), tip);
        QVERIFY(tip->findChild<QLabel *>()->text().startsWith(t("刷新失败")));
        QTRY_COMPARE(tip->y(), top);  // slid down under the status bar
        QTRY_VERIFY_WITH_TIMEOUT(!NLBaseAlert::currentTipView(), 30000);
        QVERIFY2(hidden.at >= shownMs, qPrintable(QString::number(hidden.at)));
        // Once it has gone a new tip shows.
        NLBaseAlert::ShowTipMessage(t("无更新数据"));
        QVERIFY(NLBaseAlert::currentTipView());
    }

    void statusMessageShowsForItsTime()
    {
        AGMessageView *message = AGMessageView::loadFromNib();
        QVERIFY(message);
        QVERIFY(message->messageLabel());
        QVERIFY(message->messageLabel()->styleSheet().contains(QStringLiteral("border-radius: 5px")));
        message->hideUI();  // nothing shown: nothing happens
        QVERIFY(!message->windowView());

        QElapsedTimer clock;
        clock.start();
        message->showMessage(t("无更新数据"), true, 2.0);
        QWidget *windowView = message->windowView();
        QVERIFY(windowView);
        QCOMPARE(windowView->parentWidget(), m_window);
        QVERIFY(OverlayStack::isOverlay(windowView));
        QVERIFY(windowView->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(message->messageLabel()->text(), t("无更新数据"));
        QCOMPARE(message->geometry(), windowView->rect());
        // A line centred low in the window, clear of the bars at the top and of the tip box.
        auto labelRect = [&] {
            QLabel *label = message->messageLabel();
            return QRect(label->mapTo(m_window, QPoint(0, 0)), label->size());
        };
        QTRY_VERIFY(labelRect().top() > m_window->height() / 2);
        QVERIFY(qAbs(labelRect().center().x() - m_window->width() / 2) <= 1);
        QVERIFY(labelRect().bottom() < m_window->height());
        // A second message one second later keeps its own full two seconds: its hiding is put off
        // to two seconds after it (the event loop stops for the second between, so the first
        // message's time cannot run out on a busy machine).
        QTest::qSleep(1000);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        message->showMessage(t("已收藏"), true, 2.0);
        const auto *hideTimer = message->findChild<QTimer *>();
        QVERIFY(hideTimer && hideTimer->isActive());
        const int left = hideTimer->remainingTime();
        QVERIFY2(left <= 2000 && left >= 2000 - sinceSecond.elapsed(), qPrintable(QString::number(left)));
        QVERIFY2(message->windowView(), "the second message is still shown");
        QTRY_VERIFY_WITH_TIMEOUT(!message->windowView(), 30000);
        QVERIFY(clock.elapsed() >= 3000);
        QVERIFY(!message->parentWidget());
        delete message;
    }

    void statusBarTipWindow()
    {
        VLStatusBar bar(m_window);
        QCOMPARE(bar.parentWidget(), m_window);
        QCOMPARE(bar.geometry(), QRect(0, 0, 1024, 40));
        bar.showTipsHideAfterDelay(t("已是最新版本"), 1.0);
        QVERIFY(bar.isVisible());
        QVERIFY(bar.tipsLabel()->x() + bar.tipsLabel()->width() == 1024);  // at the right end
        QTRY_COMPARE(bar.tipsLabel()->y(), 20);  // slid under the bar
        bar.showTips(t("正在更新"));  // while shown: only the text changes, the hide timer stops
        QCOMPARE(bar.tipsLabel()->text(), t("正在更新"));
        QVERIFY(!bar.hideTimer());
        bar.startHideTimer(0.2);
        QTRY_VERIFY(!bar.isVisible());
    }
};

MOLAN_TEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
