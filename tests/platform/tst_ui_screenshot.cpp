// What a person sees: a navigation stack (a thread list, then a thread) with a reply form sheet
// over it, grabbed offscreen into a picture under /tmp.
#include "MolanTest.h"

#include "platform/BarButtonItem.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The bottom of the navigation stack, and the data source of its own table. Forty rows of 60
// pixels make 2400, more than the window's 768, so the list runs past the bottom edge.
class ThreadList : public ViewController, public TableViewDataSource {
public:
    ThreadList() { setTitle(QStringLiteral("热帖")); }
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 40; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // Null when no cell waits for reuse. The new cell carries the same identifier, so a later
        // request here can find it.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Thread"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::CellStyle::Subtitle, QStringLiteral("Thread"));
        cell->textLabel()->setText(QStringLiteral("第%1个主题：周末去哪里看展览？").arg(path.row + 1));
        // The numbers come from the row alone, so they are the same on every run: row 2 shows 6
        // replies and 126 views.
        cell->detailTextLabel()->setText(QStringLiteral("回复 %1 · 浏览 %2").arg(path.row * 3).arg(path.row * 57 + 12));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }

protected:
    // The table itself becomes the controller's view; the other two pages keep the view they have
    // and fill it in viewDidLoad.
    void loadView() override
    {
        auto *table = new TableView;
        table->setRowHeight(60);
        table->setDataSource(this);
        setView(table);
    }
};

class ThreadPage : public ViewController {
public:
    ThreadPage() { setTitle(QStringLiteral("周末去哪里看展览？")); }

protected:
    void viewDidLoad() override
    {
        auto *text = new QLabel(QStringLiteral("楼主：城南旧事\n\n美术馆新开了一个版画展，有人一起去吗？"), view());
        text->setWordWrap(true);
        text->setGeometry(24, 24, 700, 120);
        // A plain widget paints its palette's background only with this on. The colour has a
        // lightness of 248, so a page left undimmed would fail the test's check for less than 200.
        view()->setAutoFillBackground(true);
        view()->setPalette(QPalette(QColor(250, 250, 246)));
        navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("回复")));
    }
};

class ReplyForm : public ViewController {
public:
    ReplyForm() { setTitle(QStringLiteral("回复")); }

protected:
    void viewDidLoad() override
    {
        view()->setAutoFillBackground(true);
        view()->setPalette(QPalette(Qt::white));
        auto *layout = new QVBoxLayout(view());
        layout->addWidget(new QLabel(QStringLiteral("回复：周末去哪里看展览？")));
        auto *edit = new QTextEdit;
        edit->setPlainText(QStringLiteral("我周六下午有空，一起去吧。"));
        layout->addWidget(edit);
        navigationItem()->setLeftBarButtonItem(new BarButtonItem(QStringLiteral("取消")));
        navigationItem()->setRightBarButtonItem(new BarButtonItem(BarButtonItem::SystemItem::Done));
    }
};
} // namespace

class TestUiScreenshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void navigationStackWithFormSheet()
    {
        Window window;
        window.resize(1024, 768);
        auto *nav = new NavigationController(new ThreadList);
        window.setRootViewController(nav);
        window.show();
        auto *page = new ThreadPage;
        nav->pushViewController(page, false);
        auto *sheet = new NavigationController(new ReplyForm);
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        bool shown = false;
        // The sheet comes with an animation, so the callback's flag is waited for: a picture taken
        // earlier could catch it half way.
        page->presentViewController(sheet, true, [&shown] { shown = true; });
        QTRY_VERIFY(shown);
        QCoreApplication::processEvents();

        const QImage picture = window.grab().toImage();
        const QString path = QStringLiteral("/tmp/molan-ui-navigation-formsheet.png");
        // The suffix picks the PNG format. The save returns false when the file cannot be written,
        // which fails the test.
        QVERIFY(picture.save(path));
        QCOMPARE(picture.size(), QSize(1024, 768));
        // Around the sheet the stack is dimmed; the sheet itself (540 × 620, centred) is not.
        const QColor outside = picture.pixelColor(100, 700);
        QVERIFY2(outside.lightness() < 200, qPrintable(outside.name()));
        // Centred: (1024 - 540) / 2 = 242 and (768 - 620) / 2 = 74.
        const QRect sheetRect(242, 74, 540, 620);
        QCOMPARE(sheet->view()->geometry(), sheetRect);
        // QRect::bottom() is the last row inside, 74 + 620 - 1 = 693, so this looks at (511, 653),
        // well below the single line of reply text.
        const QColor inside = picture.pixelColor(sheetRect.center().x(), sheetRect.bottom() - 40);
        QVERIFY2(inside.lightness() > 240, qPrintable(inside.name()));
        qInfo().noquote() << "screenshot:" << path;
    }
};

MOLAN_TEST_MAIN(TestUiScreenshot)
#include "tst_ui_screenshot.moc"
