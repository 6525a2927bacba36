// Screens in their containers: the order in which push, pop, presentation, dismissal, tab changes
// and the split view tell screens that they appear and disappear, and who owns a screen that left.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "platform/BarButtonItem.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "platform/SplitViewController.h"
#include "platform/SplitViewControllerDelegate.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "platform/NibAwakable.h"
#include "platform/UiClassRegistry.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QPointer>

namespace {
// A screen that writes its life-cycle calls into a shared log.
class Probe : public ViewController {
public:
    // The name is also set as the title, so tests can recognise a screen by its title on the stack
    // or in the navigation bar. The log is borrowed, so it must outlive the last hook call.
    Probe(const QString &name, QStringList *log) : m_name(name), m_log(log) { setTitle(name); }

protected:
    void viewDidLoad() override { note(QStringLiteral("didLoad")); }
    // The animated flag is not logged, so an animated and an immediate run can be held against the
    // same expected list.
    void viewWillAppear(bool) override { note(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { note(QStringLiteral("didDisappear")); }

private:
    // The + binds tighter than <<, so name, dot and hook become one entry, such as "A.didLoad".
    void note(const QString &what) { *m_log << m_name + QLatin1Char('.') + what; }
    QString m_name;
    QStringList *m_log;
};

// Turns "A.didLoad A.willAppear" into a two-entry list that compares directly with a log. Entries
// therefore cannot contain spaces.
QStringList steps(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A shown window with screen A at the root of a navigation stack, built afresh by each test that
// needs it. The log is declared before the window and so is destroyed after it: hooks that run
// while the window is torn down still have a list to write to.
struct Stage {
    QStringList log;
    Window window;
    NavigationController *nav = nullptr;
    Probe *a = nullptr;

    // Showing comes last, when the root screen and the size are already in place, so a new Stage
    // starts with A's three opening entries in its log. Tests that look at a later step clear them
    // first.
    Stage()
    {
        a = new Probe(QStringLiteral("A"), &log);
        nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.resize(1024, 768);
        window.show();
    }
};
} // namespace

// Qt Test runs the private slots as tests, and hookOrder_data feeds its rows to hookOrder. As the
// class is defined in a .cpp file, its moc output has to be included at the end.
class TestUiContainers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The logs are compared without waiting, so showing and hiding the window must call the hooks
    // before they return.
    void windowShowsRootScreen()
    {
        Stage stage;
        QCOMPARE(stage.log, steps("A.didLoad A.willAppear A.didAppear"));
        QCOMPARE(stage.a->view()->window(), &stage.window);
        // The navigation bar takes its height off the stack's area, and the screen's view gets the
        // rest.
        QCOMPARE(stage.a->view()->size(), QSize(1024, 768 - NavigationBar::kHeight));
        stage.log.clear();
        stage.window.hide();
        QCOMPARE(stage.log, steps("A.willDisappear A.didDisappear"));
    }

    // Each row names an action that picks a branch in hookOrder, the animated flag to pass on, and
    // the whole log expected after the set-up entries are cleared. "done" marks the end of the
    // step: present and dismiss log it from their completion callback, the navigation branches
    // append it themselves.
    void hookOrder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QStringList>("expected");
        // The incoming view is loaded before the outgoing screen hears anything. Then the calls
        // interleave: both "will" hooks, the outgoing one first, then both "did" hooks in the same
        // order.
        const QStringList push = steps("B.didLoad A.willDisappear B.willAppear A.didDisappear B.didAppear done");
        // A has no didLoad here, because its view was loaded when the window was first shown and
        // is kept while B covers it.
        const QStringList pop = steps("B.willDisappear A.willAppear B.didDisappear A.didAppear done");
        QTest::newRow("push") << "push" << false << push;
        QTest::newRow("push animated") << "push" << true << push;
        QTest::newRow("pop") << "pop" << false << pop;
        QTest::newRow("pop animated") << "pop" << true << pop;
        // B lies between C and A but must log nothing: it disappeared when C was pushed, and does
        // not come back on the way down.
        QTest::newRow("pop to root skips the middle screen")
            << "popToRoot" << false << steps("C.willDisappear A.willAppear C.didDisappear A.didAppear done");
        QTest::newRow("present full screen")
            << "presentFull" << false << steps("P.didLoad A.willDisappear P.willAppear A.didDisappear P.didAppear done");
        QTest::newRow("present full screen animated")
            << "presentFull" << true << steps("P.didLoad A.willDisappear P.willAppear A.didDisappear P.didAppear done");
        // A sheet leaves A in view, so A gets no hooks at all; compare the full screen rows, where
        // A disappears.
        QTest::newRow("present form sheet: the screen below stays")
            << "presentForm" << true << steps("P.didLoad P.willAppear P.didAppear done");
        QTest::newRow("present page sheet")
            << "presentPage" << false << steps("P.didLoad P.willAppear P.didAppear done");
        QTest::newRow("dismiss full screen")
            << "dismissFull" << false << steps("P.willDisappear A.willAppear P.didDisappear A.didAppear done");
        QTest::newRow("dismiss full screen animated")
            << "dismissFull" << true << steps("P.willDisappear A.willAppear P.didDisappear A.didAppear done");
        QTest::newRow("dismiss form sheet") << "dismissForm" << true << steps("P.willDisappear P.didDisappear done");
        // The presented controller is a plain NavigationController, which writes no log, so only
        // its inner screen Q shows up. A is silent because the stack is presented as a form sheet.
        QTest::newRow("dismiss from a screen inside the presented stack")
            << "dismissFromInside" << false << steps("Q.willDisappear Q.didDisappear done");
    }

    void hookOrder()
    {
        QFETCH(QString, action);
        QFETCH(bool, animated);
        QFETCH(QStringList, expected);
        Stage stage;
        QStringList &log = stage.log;
        // Handed to present and dismiss as their completion callback. It writes to the same log as
        // the hooks, so its place in the list proves that completion runs after the last of them.
        auto done = [&log] { log << QStringLiteral("done"); };
        Probe *p = new Probe(QStringLiteral("P"), &log);
        if (action == QLatin1String("push")) {
            log.clear();
            stage.nav->pushViewController(new Probe(QStringLiteral("B"), &log), animated);
            QCOMPARE(stage.nav->topViewController()->title(), QStringLiteral("B"));
            // Without animation, the hooks must all have run by the time the push returns. The
            // last expected entry, "done", is left out because it has not been appended yet: for a
            // push, five of the six entries are compared.
            if (!animated)
                QCOMPARE(log, expected.mid(0, expected.size() - 1));
            // Waits for the number of hooks before appending "done". Appending at once would put
            // it ahead of hooks that an animated push calls later, and the final comparison would
            // fail.
            QTRY_COMPARE(log.size(), expected.size() - 1);
            log << QStringLiteral("done");
        } else if (action == QLatin1String("pop")) {
            stage.nav->pushViewController(new Probe(QStringLiteral("B"), &log), false);
            // Cleared after B is in place, so that the entries from pushing it do not mix with
            // those of the pop.
            log.clear();
            stage.nav->popViewControllerAnimated(animated);
            QTRY_COMPARE(log.size(), expected.size() - 1);
            log << QStringLiteral("done");
        } else if (action == QLatin1String("popToRoot")) {
            stage.nav->pushViewController(new Probe(QStringLiteral("B"), &log), false);
            stage.nav->pushViewController(new Probe(QStringLiteral("C"), &log), false);
            log.clear();
            // The call returns the screens it removed, here B and C. "done" follows without a
            // wait, so the hooks must already have run.
            QCOMPARE(stage.nav->popToRootViewControllerAnimated(false).size(), 2);
            log << QStringLiteral("done");
        } else if (action.startsWith(QLatin1String("present"))) {
            // The "presentPage" row falls through to the last case, the page sheet.
            p->setModalPresentationStyle(action == QLatin1String("presentFull") ? ViewController::ModalPresentationStyle::FullScreen
                                         : action == QLatin1String("presentForm") ? ViewController::ModalPresentationStyle::FormSheet
                                                                                 : ViewController::ModalPresentationStyle::PageSheet);
            log.clear();
            stage.a->presentViewController(p, animated, done);
        } else if (action.startsWith(QLatin1String("dismiss"))) {
            ViewController *presented = p;
            Probe *inner = nullptr;
            if (action == QLatin1String("dismissFromInside")) {
                inner = new Probe(QStringLiteral("Q"), &log);
                presented = new NavigationController(inner);
                presented->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
                // This row presents the stack around Q instead, so P was never handed to a
                // container and is deleted here.
                delete p;
            } else if (action == QLatin1String("dismissForm")) {
                // "dismissFull" sets no style and so relies on the default being one that covers
                // the screen below: its expected list has A appear again.
                p->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
            }
            // Presented without animation, so the log can be cleared right after and hold the
            // dismissal alone.
            stage.a->presentViewController(presented, false);
            QCOMPARE(stage.a->presentedViewController(), presented);
            log.clear();
            if (inner) {
                // Q was not presented itself; the stack around it was. It must still find A as its
                // presenter, and its own dismiss call must close the whole stack.
                QCOMPARE(inner->presentingViewController(), stage.a);
                inner->dismissViewControllerAnimated(animated, done);
            } else {
                stage.a->dismissViewControllerAnimated(animated, done);
            }
        }
        // Polls while events are handled, which gives animated rows time to finish. A wrong order
        // never becomes right, so such a row fails when the time runs out.
        QTRY_COMPARE(log, expected);
        // Only the present rows may leave a screen presented; after push, pop and dismiss the
        // pointer must be null.
        QCOMPARE(stage.a->presentedViewController() != nullptr, action.startsWith(QLatin1String("present")));
    }

    void leavingScreenLivesUntilNextTurn()
    {
        Stage stage;
        QStringList &log = stage.log;
        auto *b = new Probe(QStringLiteral("B"), &log);
        stage.nav->pushViewController(b, false);
        // QPointer turns null when the object is deleted, so the test can watch the popped
        // screen's lifetime without owning it.
        QPointer<ViewController> popped = stage.nav->popViewControllerAnimated(false);
        QCOMPARE(popped.data(), b);
        QVERIFY(popped);  // still there for the caller's step
        QTRY_VERIFY(!popped);
        // A screen adopted before the next turn stays.
        auto *c = new Probe(QStringLiteral("C"), &log);
        stage.nav->pushViewController(c, false);
        QPointer<ViewController> kept = stage.nav->popViewControllerAnimated(false);
        QObject holder;
        // Adoption comes before any event is handled, while the release is still pending. The
        // holder is declared after the stage and so is destroyed first, taking C with it while the
        // log still exists.
        kept->setParent(&holder);
        // Its release was queued for the next turn: that turn has come.
        QVERIFY(PendingSteps::settle(stage.nav));
        QVERIFY(kept);
    }

    void secondPresentationIsRefused()
    {
        Stage stage;
        auto *first = new Probe(QStringLiteral("F"), &stage.log);
        auto *second = new Probe(QStringLiteral("S"), &stage.log);
        QObject owner;
        // The refused screen is not taken over by the presenter, so it needs an owner of its own
        // to delete it at the end of the test.
        second->setParent(&owner);
        stage.a->presentViewController(first, false);
        bool ran = false;
        stage.a->presentViewController(second, false, [&ran] { ran = true; });
        QVERIFY(!ran);
        QCOMPARE(stage.a->presentedViewController(), first);
        // Refusal must come before any work on the second screen: its completion does not run and
        // its view is not even loaded.
        QVERIFY(!second->isViewLoaded());
    }

    void navigationBarShowsTopItem()
    {
        Stage stage;
        auto *b = new Probe(QStringLiteral("B"), &stage.log);
        b->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("编辑")));
        stage.nav->pushViewController(b, false);
        NavigationBar *bar = stage.nav->navigationBar();
        QCOMPARE(bar->topItem(), b->navigationItem());
        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("B"));
        QVERIFY(bar->backButton()->isVisible());
        // The back button carries the title of the screen below, A. The check is for containment,
        // so the label may hold more than the title.
        QVERIFY(bar->backButton()->text().contains(QStringLiteral("A")));
        QVERIFY(b->navigationItem()->rightBarButtonItem()->widget());
        // A title view takes the title's place, centred on the bar.
        auto *switcher = new QLabel(QStringLiteral("热帖 ▾"));
        switcher->resize(120, 30);
        // Set while B's item is already on the bar, so the bar has to follow a change to the item
        // without another push.
        b->navigationItem()->setTitleView(switcher);
        QCOMPARE(switcher->parentWidget(), bar);
        QVERIFY(switcher->isVisible());
        QVERIFY(!bar->titleLabel()->isVisible());
        // QRect::center rounds down, hence the tolerance. On a bar 1024 wide, a 120 wide view at x
        // 452 spans 452 to 571, so its centre reads 511 against 512.
        QVERIFY(qAbs(switcher->geometry().center().x() - bar->width() / 2) <= 1);
        bar->backButton()->click();
        QTRY_COMPARE(stage.nav->viewControllers().size(), 1);
        QVERIFY(!bar->backButton()->isVisible());
        // Either outcome will do: the title view is hidden, or it has been moved off the bar.
        QVERIFY(!switcher->isVisible() || switcher->parentWidget() != bar);
        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("A"));
        stage.nav->setNavigationBarHidden(true);
        QCOMPARE(stage.a->view()->geometry().top(), 0);
    }

    void navigationBarRelaidOutBeforeEventsShowsEachButtonOnce()
    {
        // Laid out again and again before any event is handled (as at start-up): the bar's old
        // buttons must not stay on screen under the new ones.
        NavigationItem item;
        QWidget host;
        auto *bar = new NavigationBar(&host);
        bar->resize(600, NavigationBar::kHeight);
        host.show();
        bar->setItems({&item});
        item.setRightBarButtonItem(new BarButtonItem(QStringLiteral("设置"), BarButtonItem::Style::Plain, {}, &item));
        item.setLeftBarButtonItem(new BarButtonItem(QStringLiteral("列表"), BarButtonItem::Style::Plain, {}, &item));
        item.leftBarButtonItem()->setImage(QIcon());
        QStringList shown;
        // No event loop has run, so buttons waiting for deferred deletion may still be children of
        // the bar. Only the visible ones count, and an old button left showing would add an entry.
        for (QToolButton *button : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
            if (button->isVisible())
                shown << button->text();
        }
        // Children are listed in no order that matters here, so the texts are sorted. Sorting goes
        // by character code: 列 (U+5217) comes before 设 (U+8BBE).
        shown.sort();
        QCOMPARE(shown, (QStringList{QStringLiteral("列表"), QStringLiteral("设置")}));
    }

    void tabSwitchOrderAndHiddenTabBar()
    {
        QStringList log;
        Window window;
        auto *tabs = new TabBarController;
        tabs->setViewControllers({new Probe(QStringLiteral("T1"), &log), new Probe(QStringLiteral("T2"), &log)});
        window.setRootViewController(tabs);
        window.show();
        // T2 is absent: a tab's view is loaded when the tab is first selected, not when it is
        // added.
        QCOMPARE(log, steps("T1.didLoad T1.willAppear T1.didAppear"));
        log.clear();
        tabs->tabBar()->buttonAt(1)->click();
        QCOMPARE(tabs->selectedIndex(), 1);
        QCOMPARE(log, steps("T2.didLoad T1.willDisappear T2.willAppear T1.didDisappear T2.didAppear"));
        // The content view gives way to the tab bar, and takes its place while it is hidden.
        QCOMPARE(tabs->view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0), tabs->contentView());
        // The test never sizes the window, so the 768 has to be the height the window starts with.
        QCOMPARE(tabs->contentView()->height(), 768 - TabBar::kHeight);
        // The bar is hidden directly, not through the controller, which must notice this and lay
        // out its content again before the next check.
        tabs->tabBar()->hide();
        QCOMPARE(tabs->contentView()->height(), 768);
    }

    void splitViewHidesMasterInPortrait()
    {
        // Counts the calls and keeps the bar item that arrives with the hide call, which the test
        // later triggers. It is declared before the window so that it outlives it, as the split
        // view is given only its address.
        struct Rules : SplitViewControllerDelegate {
            int hides = 0, shows = 0;
            BarButtonItem *item = nullptr;
            void splitViewControllerWillHideViewControllerWithBarButtonItemForPopoverController(
                SplitViewController *, ViewController *, BarButtonItem *barItem, PopoverController *) override
            {
                ++hides;
                item = barItem;
            }
            void splitViewControllerWillShowViewControllerInvalidatingBarButtonItem(SplitViewController *, ViewController *,
                                                                                    BarButtonItem *) override
            {
                ++shows;
            }
        } rules;
        QStringList log;
        Window window;
        auto *split = new SplitViewController;
        split->setDelegate(&rules);
        auto *master = new Probe(QStringLiteral("M"), &log);
        auto *detail = new Probe(QStringLiteral("D"), &log);
        split->setViewControllers({master, detail});
        window.resize(1024, 768);
        window.setRootViewController(split);
        window.show();
        QVERIFY(!split->isMasterHidden());
        QCOMPARE(master->view()->width(), SplitViewController::kMasterWidth);
        QCOMPARE(split->dividerView()->geometry(), QRect(SplitViewController::kMasterWidth, 0, 1, 768));
        // The detail starts right after the one pixel divider, so master, divider and detail
        // neither overlap nor leave a gap.
        QCOMPARE(detail->view()->mapTo(&window, QPoint(0, 0)).x(), SplitViewController::kMasterWidth + 1);
        QVERIFY(log.contains(QStringLiteral("M.didAppear")));
        log.clear();
        window.resize(768, 1024);
        QVERIFY(split->isMasterHidden());
        QCOMPARE(rules.hides, 1);
        // The detail screen stays in view and logs nothing, although it grows to the full width of
        // 768.
        QCOMPARE(log, steps("M.willDisappear M.didDisappear"));
        QCOMPARE(detail->view()->width(), 768);
        QVERIFY(split->dividerView()->isHidden());
        // The hidden master opens in a popover from the bar item.
        log.clear();
        rules.item->trigger();
        QVERIFY(split->masterPopoverController()->isPopoverVisible());
        // The master is the same screen with its view already loaded, so it appears again without
        // a didLoad.
        QCOMPARE(log, steps("M.willAppear M.didAppear"));
        // Going back to landscape with the popover open is the hard case: the popover must close
        // and the master's view must return from it to its container in the split view.
        window.resize(1024, 768);
        QVERIFY(!split->isMasterHidden());
        QVERIFY(!split->masterPopoverController()->isPopoverVisible());
        QCOMPARE(rules.shows, 1);
        QCOMPARE(master->view()->parentWidget(), split->masterContainer());
    }

    void onePopoverAtATime()
    {
        Stage stage;
        auto *content = new ViewController;
        content->setPreferredContentSize(QSize(200, 150));
        auto *first = new PopoverController(content, &stage.window);
        auto *second = new PopoverController(new ViewController, &stage.window);
        // The rect is in the coordinates of A's view, which starts below the navigation bar; its
        // top at 300 is therefore 300 + kHeight in the window, where popoverFrame is measured. An
        // upward arrow means that the box lies below the rect.
        first->presentPopoverFromRect(QRect(500, 300, 20, 20), stage.a->view(), PopoverController::ArrowAny, false);
        QVERIFY(first->isPopoverVisible());
        QCOMPARE(PopoverController::current(), first);
        QCOMPARE(first->popoverArrowDirection(), int(PopoverController::ArrowUp));
        const QRect box = first->popoverFrame();
        QVERIFY(box.top() > 300 + NavigationBar::kHeight);
        QVERIFY(stage.window.rect().contains(box));
        // Presenting the second must close the first without a dismiss call.
        second->presentPopoverFromRect(QRect(500, 600, 20, 20), stage.a->view(), PopoverController::ArrowDown, false);
        QVERIFY(!first->isPopoverVisible());
        QCOMPARE(second->popoverArrowDirection(), int(PopoverController::ArrowDown));
        // A tap outside the box closes it.
        QWidget *under = stage.window.childAt(QPoint(5, 700));
        // The click goes straight to the widget found under the point, so the window position has
        // to be mapped into that widget's own coordinates.
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&stage.window, QPoint(5, 700)));
        QTRY_VERIFY(!second->isPopoverVisible());
        QCOMPARE(PopoverController::current(), nullptr);

        // From a bar item: the box hangs below the item, its arrow pointing up at it.
        auto *item = new BarButtonItem(QStringLiteral("更多"));
        // The item belongs to the screen on top of the stack, so the bar makes a widget for it.
        // The popover needs that widget as its anchor.
        stage.a->navigationItem()->setRightBarButtonItem(item);
        QVERIFY(item->widget());
        auto *third = new PopoverController(new ViewController, &stage.window);
        third->presentPopoverFromBarButtonItem(item, PopoverController::ArrowAny, false);
        QVERIFY(third->isPopoverVisible());
        QCOMPARE(third->popoverArrowDirection(), int(PopoverController::ArrowUp));
        const QRect itemRect(item->widget()->mapTo(&stage.window, QPoint(0, 0)), item->widget()->size());
        QVERIFY(third->popoverFrame().top() >= itemRect.bottom());
        // The item's centre must lie within the box's left and right edges, or the arrow could not
        // point at it.
        QVERIFY(third->popoverFrame().left() <= itemRect.center().x() && itemRect.center().x() <= third->popoverFrame().right());
        third->dismissPopoverAnimated(false);
        QVERIFY(!third->isPopoverVisible());
    }

    void screenMadeByClassNameFromItsInterfaceFile()
    {
        // The interface file names the app's own widget class; the screen class is found by name,
        // the phone name first, as the variants are.
        struct Badge : QLabel, NibAwakable {
            using QLabel::QLabel;
            QStringList childrenAtWake;
            void awakeFromNib() override
            {
                for (QObject *child : parentWidget()->children())
                    childrenAtWake << child->objectName();
            }
        };
        struct Page : ViewController {
            Page() : ViewController(QStringLiteral("PageForm")) {}
        };
        UiClassRegistry::registerWidget<Badge>(QStringLiteral("Badge"));
        // Registered under the iPad name only, so the lookup below has to pass over "Page" and
        // take the second candidate.
        UiClassRegistry::registerViewController<Page>(QStringLiteral("Page_iPad"));
        QTemporaryDir resources;
        QVERIFY(QDir().mkpath(resources.filePath(QStringLiteral("ui"))));
        QFile form(resources.filePath(QStringLiteral("ui/PageForm.ui")));
        QVERIFY(form.open(QIODevice::WriteOnly));
        form.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>PageForm</class>
 <widget class="QWidget" name="PageForm">
  <widget class="Badge" name="badge"/>
  <widget class="QLabel" name="titleLabel"><property name="text"><string>Title</string></property></widget>
 </widget>
 <customwidgets><customwidget><class>Badge</class><extends>QLabel</extends></customwidget></customwidgets>
</ui>
)");
        // Closing writes out buffered data, so the whole form is on disk when it is opened again
        // by name.
        form.close();
        const QByteArray before = qgetenv("MOLAN_RESOURCES_DIR");
        // The variable holds for the whole process and must be set before a view is loaded, as the
        // form is looked up in the "ui" folder below this path.
        qputenv("MOLAN_RESOURCES_DIR", QFile::encodeName(resources.path()));
        const QString className = UiClassRegistry::firstViewControllerClass({QStringLiteral("Page"), QStringLiteral("Page_iPad")});
        QCOMPARE(className, QStringLiteral("Page_iPad"));
        std::unique_ptr<ViewController> page(UiClassRegistry::createViewController(className));
        QVERIFY(page);
        // Creating the screen reads no form; the call to view() that follows does.
        QVERIFY(!page->isViewLoaded());
        QCOMPARE(page->view()->objectName(), QStringLiteral("PageForm"));
        QCOMPARE(page->outlet<QLabel>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Title"));
        // Asking for a QLabel would also accept a plain label built from the base class named in
        // the form. The cast proves that the registered Badge was made; it is a dynamic_cast
        // because Badge has no Q_OBJECT, which qobject_cast needs.
        auto *badge = dynamic_cast<Badge *>(page->outlet<QLabel>(QStringLiteral("badge")));
        QVERIFY(badge);
        // Woken once the whole file was read: its sibling further down already existed.
        QVERIFY(badge->childrenAtWake.contains(QStringLiteral("titleLabel")));
        // A screen whose interface file is missing still gets a (plain) view.
        ViewController missing(QStringLiteral("NoSuchForm"));
        // Has to be announced before view() is called. Qt Test also fails the test if the message
        // does not arrive, so this checks the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, "ViewController: no interface file NoSuchForm");
        QVERIFY(missing.view());
        qputenv("MOLAN_RESOURCES_DIR", before);
    }
};

MOLAN_TEST_MAIN(TestUiContainers)
#include "tst_ui_containers.moc"
