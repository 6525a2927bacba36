// The poster blacklist editor over the "filterposters" file: deleting, editing and adding names,
// backing out of the editor, emptying the list, and closing through a dismiss delegate; the keyboard
// on the list and in the editor, the editor's hint, and the line of an empty list.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "platform/BarButtonItem.h"
#include "screens/shell/BaseModalViewControllerDelegate.h"
#include "BrowseTesting.h"
#include "ContrastRatio.h"
#include "InkContrast.h"
#include "screens/shell/EmptyListNote.h"
#include "screens/words/EditComWordsViewController.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NavigationItem.h"
#include "platform/NotificationCenter.h"
#include "screens/browse/ButtonCell.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "screens/words/VLBlackListViewController.h"
#include "screens/shell/VLNavigationController.h"
#include "platform/Window.h"
#include "platform/StoredFileWriter.h"
#include "screens/words/WordCell.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString kChanged = QStringLiteral("__VL_BL_VC_CHANGED__");
const QStringList kThreeNames{QStringLiteral("spammer"), QStringLiteral("灌水王"), QStringLiteral("troll_42")};

QString blacklistFile() { return AppPaths::documentsFile(QStringLiteral("filterposters")); }

void writeBlacklistFile(const QStringList &names)
{
    QFile file(blacklistFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(KeyedArchiver::archivedData(QVariant(names)));
}

QStringList blacklistFileNames()
{
    // Written off the window's thread: read once the writer is done.
    if (!StoredFileWriter::shared().waitForWrites(60000))
        return {QStringLiteral("<still writing>")};
    QFile file(blacklistFile());
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    return KeyedUnarchiver::unarchiveValue(file.readAll()).toStringList();
}

// The lists posted with the change notification, in order.
class ChangeSpy {
public:
    QList<QStringList> posted;
    ChangeSpy()
    {
        NotificationCenter::defaultCenter().addObserver(&m_owner, kChanged, [this](const Notification &notification) {
            posted << notification.object.toStringList();
        });
    }

private:
    QObject m_owner;
};

class DismissRecorder : public BaseModalViewControllerDelegate {
public:
    QList<ViewController *> asked;
    void willDissModalViewController(ViewController *controller) override { asked << controller; }
};

// The editor at the root of a navigation container, filled from Settings as the settings screen
// opens it.
struct EditorScreen {
    Window window;
    QPointer<VLNavigationController> nav;
    QPointer<VLBlackListViewController> list;

    explicit EditorScreen(BaseModalViewControllerDelegate *dismisser = nullptr)
    {
        list = new VLBlackListViewController;
        list->setMTitle(QStringLiteral("黑名单"));
        list->mDataSource().append(Settings::defaultSetting()->getFilterPosters());
        list->setDissDelegate(dismisser);
        nav = new VLNavigationController(list);
        window.resize(320, 480 + 44);
        window.setRootViewController(nav);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    TableView *table() const { return list->mTableView(); }
    bool listShown() const { return nav->topViewController() == list && list->isVisible(); }
    EditComWordsViewController *editor() const
    {
        auto *top = qobject_cast<EditComWordsViewController *>(nav->topViewController());
        return top && top->isVisible() ? top : nullptr;
    }
    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < table()->numberOfRowsInSection(0); ++row) {
            auto *cell = qobject_cast<WordCell *>(table()->cellForRowAtIndexPath(IndexPath(0, row)));
            names << (cell && cell->mTextLabel() ? cell->mTextLabel()->text() : QStringLiteral("<no row>"));
        }
        return names;
    }
    void click(int row) const
    {
        TableViewCell *cell = table()->cellForRowAtIndexPath(IndexPath(0, row));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    }
    static void clickBarButton(BarButtonItem *item)
    {
        QVERIFY(item);
        if (auto *button = qobject_cast<QAbstractButton *>(item->customView()))
            button->click();
        else
            item->trigger();
    }
    // A key where the keyboard is now, as a user presses it.
    static void press(int key)
    {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key(key));
    }
    // Types `text` into the open editor and saves it.
    void saveEditorWith(const QString &text) const
    {
        QTRY_VERIFY(editor());
        editor()->mTextView()->setPlainText(text);
        clickBarButton(editor()->navigationItem()->rightBarButtonItem());
        QTRY_VERIFY(listShown());
    }
};

// The settings screen in its navigation, as the lists hold it; its "黑名单" row pushes the list.
struct FromSettings {
    Window window;
    QPointer<VLNavigationController> nav;
    QPointer<SettingViewController_iPad> settings;

    FromSettings()
    {
        settings = new SettingViewController_iPad;
        nav = new VLNavigationController(settings);
        window.resize(320, 760);
        window.setRootViewController(nav);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    VLBlackListViewController *list() const
    {
        auto *top = qobject_cast<VLBlackListViewController *>(nav->topViewController());
        return top && top->isVisible() ? top : nullptr;
    }
    // Clicks the settings row titled `title`.
    void clickRow(const QString &title) const
    {
        TableView *table = settings->tableView();
        QTRY_VERIFY(settings->isVisible() && table->numberOfSections() > 0);
        for (int section = 0; section < table->numberOfSections(); ++section) {
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                const IndexPath path(section, row);
                table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::Middle, false);
                auto *cell = qobject_cast<ButtonCell *>(table->cellForRowAtIndexPath(path));
                if (cell && cell->titleLabel() && cell->titleLabel()->text() == title) {
                    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(60, cell->height() / 2));
                    return;
                }
            }
        }
        QFAIL(qPrintable(QStringLiteral("no settings row %1").arg(title)));
    }
};

} // namespace

class TestBlacklistEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Settings::defaultSetting()->setNight(false);
        writeBlacklistFile(kThreeNames);
        Settings::defaultSetting()->setFilterPosters(kThreeNames);
    }

    void showsTheListWithItsBar()
    {
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        QCOMPARE(s.list->title(), QStringLiteral("黑名单"));
        QCOMPARE(s.rows(), kThreeNames);
        QCOMPARE(s.list->popPreferredContentSize(), QSize(320, 480));
        QVERIFY(s.list->navigationItem()->rightBarButtonItem());
        auto *cell = s.table()->cellForRowAtIndexPath(IndexPath(0, 1));
        QCOMPARE(cell->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
        QCOMPARE(EmptyListNote::shown(s.table()), QString());
        BrowseTesting::keep(s.window.grab().toImage(), QStringLiteral("blacklist-day"));
    }

    void deleteKeyRemovesTheChosenName()
    {
        ChangeSpy spy;
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.table()));
        // Nothing chosen: Delete removes nothing.
        EditorScreen::press(Qt::Key_Delete);
        QCOMPARE(s.rows(), kThreeNames);
        EditorScreen::press(Qt::Key_Down);
        EditorScreen::press(Qt::Key_Down);
        QCOMPARE(s.table()->indexPathForSelectedRow(), IndexPath(0, 1));
        EditorScreen::press(Qt::Key_Delete);
        const QStringList shorter{kThreeNames.at(0), kThreeNames.at(2)};
        QTRY_COMPARE(s.rows(), shorter);
        QCOMPARE(spy.posted, QList<QStringList>{shorter});
        QCOMPARE(blacklistFileNames(), shorter);
        // The next name is chosen at once, so Delete goes on; Enter opens the chosen one.
        QCOMPARE(s.table()->indexPathForSelectedRow(), IndexPath(0, 1));
        EditorScreen::press(Qt::Key_Delete);
        QTRY_COMPARE(s.rows(), QStringList{kThreeNames.at(0)});
        EditorScreen::press(Qt::Key_Return);
        QTRY_VERIFY(s.editor());
        QCOMPARE(s.editor()->mTextView()->toPlainText(), kThreeNames.at(0));
    }

    // Backspace goes back one level, as on every screen, and removes nothing: from settings the
    // list goes back to settings; at the root of its navigation there is no level to go back to.
    void backspaceGoesBackAndRemovesNothing()
    {
        ChangeSpy spy;
        {
            EditorScreen s;
            QTRY_VERIFY(s.listShown());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.table()));
            EditorScreen::press(Qt::Key_Down);
            QCOMPARE(s.table()->indexPathForSelectedRow(), IndexPath(0, 0));
            // A removal would be done before the key press returns.
            EditorScreen::press(Qt::Key_Backspace);
            QCOMPARE(s.rows(), kThreeNames);
            QVERIFY(s.listShown());
        }
        FromSettings s;
        s.clickRow(QStringLiteral("黑名单"));
        QTRY_VERIFY(s.list());
        QPointer<VLBlackListViewController> list = s.list();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->mTableView()));
        EditorScreen::press(Qt::Key_Down);
        EditorScreen::press(Qt::Key_Backspace);
        QTRY_COMPARE(s.nav->topViewController(), static_cast<ViewController *>(s.settings.data()));
        QVERIFY(spy.posted.isEmpty());
        QCOMPARE(Settings::defaultSetting()->getFilterPosters(), kThreeNames);
        QCOMPARE(blacklistFileNames(), kThreeNames);
    }

    // The chosen row reads as well as the others, by day and at night: its text against the
    // background a chosen row shows.
    void chosenRowReads_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void chosenRowReads()
    {
        QFETCH(bool, night);
        Settings::defaultSetting()->setNight(night);
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.table()));
        EditorScreen::press(Qt::Key_Down);
        EditorScreen::press(Qt::Key_Down);
        auto *cell = qobject_cast<WordCell *>(s.table()->cellForRowAtIndexPath(IndexPath(0, 1)));
        QVERIFY(cell && cell->isSelected());
        QLabel *text = cell->mTextLabel();
        const QImage picture = cell->grab().toImage();
        const QRect area(text->mapTo(cell, QPoint(0, 0)), text->size());
        const QColor under = ContrastRatio::commonestColour(picture, area);
        const QColor ink = text->palette().color(QPalette::WindowText);
        const double ratio = ContrastRatio::between(ContrastRatio::composite(ink, under), under);
        // The name as drawn on the row.
        const InkContrast drawn = InkContrast::measure(picture, area);
        qInfo("%s: %s (drawn %s) on %s, %.2f:1, drawn %.2f:1", QTest::currentDataTag(), qPrintable(ink.name()),
              qPrintable(drawn.ink.name()), qPrintable(under.name()), ratio, drawn.ratio);
        // The chosen row stands out from the others, and its text reads.
        QVERIFY(under.rgb() != Settings::defaultSetting()->backgroundColor2().rgb());
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
        QVERIFY2(drawn.ratio >= 4.5, qPrintable(QStringLiteral("drawn %1:1").arg(drawn.ratio, 0, 'f', 2)));
        BrowseTesting::keep(s.window.grab().toImage(), QStringLiteral("blacklist-chosen-%1").arg(QTest::currentDataTag()));
        Settings::defaultSetting()->setNight(false);
    }

    // Opened from settings, the list has the keyboard as soon as it is on top, and so have the add
    // editor and, back from it, the list: keys pressed while a screen slides in reach it.
    void keysReachTheScreenOnTopFromSettings()
    {
        FromSettings s;
        s.clickRow(QStringLiteral("黑名单"));
        QTRY_VERIFY(s.list());
        VLBlackListViewController *list = s.list();
        EditorScreen::press(Qt::Key_Down);
        EditorScreen::press(Qt::Key_Delete);
        const QStringList shorter = kThreeNames.mid(1);
        QCOMPARE(list->dataSources(), shorter);

        EditorScreen::clickBarButton(list->navigationItem()->rightBarButtonItem());
        QTRY_VERIFY(qobject_cast<EditComWordsViewController *>(s.nav->topViewController()));
        auto *editor = qobject_cast<EditComWordsViewController *>(s.nav->topViewController());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("newbie"));
        QCOMPARE(editor->editTextString(), QStringLiteral("newbie"));
        EditorScreen::clickBarButton(editor->navigationItem()->rightBarButtonItem());
        QTRY_COMPARE(s.list(), list);
        QCOMPARE(list->dataSources(), shorter + QStringList{QStringLiteral("newbie")});
        // Up from no choice chooses the last name, the one just added.
        EditorScreen::press(Qt::Key_Up);
        EditorScreen::press(Qt::Key_Delete);
        QCOMPARE(list->dataSources(), shorter);
        QCOMPARE(Settings::defaultSetting()->getFilterPosters(), shorter);
        // Once the slides are over the list still has the keys.
        QTRY_VERIFY(list->appearanceState() == ViewController::AppearanceState::Appeared);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->mTableView()));
    }

    void addEditorTakesTheKeysInAVisibleField()
    {
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        EditorScreen::clickBarButton(s.list->navigationItem()->rightBarButtonItem());
        QTRY_VERIFY(s.editor());
        QPlainTextEdit *field = s.editor()->mTextView();
        // Typing right away, without a click into the field, is kept.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("newbie"));
        QCOMPARE(field->toPlainText(), QStringLiteral("newbie"));
        // The field's edge stands out from the screen behind it.
        const QImage shown = s.editor()->view()->grab().toImage();
        const QPoint edge = field->geometry().topLeft() + QPoint(0, field->height() / 2);
        const QColor background = Settings::defaultSetting()->backgroundColor2();
        QVERIFY2(ContrastRatio::between(shown.pixelColor(edge), background) >= 3.0,
                 qPrintable(shown.pixelColor(edge).name()));
        BrowseTesting::keep(s.window.grab().toImage(), QStringLiteral("blacklist-add-editor"));
        EditorScreen::clickBarButton(s.editor()->navigationItem()->rightBarButtonItem());
        QTRY_VERIFY(s.listShown());
        QCOMPARE(s.rows(), kThreeNames + QStringList{QStringLiteral("newbie")});
    }

    void addEditorHintsWhatToType_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    // The empty field of 增加黑名单 says what goes into it, legibly by day and at night, and fainter
    // than a name typed over it.
    void addEditorHintsWhatToType()
    {
        QFETCH(bool, night);
        Settings::defaultSetting()->setNight(night);
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        EditorScreen::clickBarButton(s.list->navigationItem()->rightBarButtonItem());
        QTRY_VERIFY(s.editor());
        QPlainTextEdit *field = s.editor()->mTextView();
        QCOMPARE(s.editor()->title(), QStringLiteral("增加黑名单"));
        QCOMPARE(field->placeholderText(), QStringLiteral("输入要屏蔽的用户名"));
        QVERIFY(field->toPlainText().isEmpty());
        // The hint alone, without the text cursor beside it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        field->clearFocus();
        QTRY_VERIFY(!field->hasFocus());
        const QFontMetrics metrics(field->font());
        const QRect hint(field->viewport()->mapTo(&s.window, QPoint(0, 0)),
                         QSize(metrics.horizontalAdvance(field->placeholderText()) + 12, metrics.height() + 8));
        const QImage empty = s.window.grab().toImage();
        BrowseTesting::keep(empty, QStringLiteral("blacklist-add-hint-%1").arg(night ? QStringLiteral("night") : QStringLiteral("day")));
        const InkContrast shown = InkContrast::measure(empty, hint);
        const QString told = QStringLiteral("%1 on %2, %3:1").arg(shown.ink.name(), shown.background.name()).arg(shown.ratio, 0, 'f', 2);
        QVERIFY2(shown.ratio >= 4.5, qPrintable(told));
        QVERIFY2(ContrastRatio::between(shown.background, Settings::defaultSetting()->backgroundColor2()) < 1.1, qPrintable(told));
        // The same strokes typed read stronger: the hint is not taken for a name.
        field->setPlainText(field->placeholderText());
        const InkContrast typed = InkContrast::measure(s.window.grab().toImage(), hint);
        QVERIFY2(shown.ratio < typed.ratio - 0.5, qPrintable(QStringLiteral("hint %1, typed %2:1").arg(told).arg(typed.ratio, 0, 'f', 2)));
    }

    void deletingPostsTheShorterListAndTheFileFollows()
    {
        ChangeSpy spy;
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        QVERIFY(Settings::defaultSetting()->isFilterPoster(QStringLiteral("灌水王")));
        QVERIFY(s.table()->deleteRowByUser(IndexPath(0, 1)));
        const QStringList shorter{kThreeNames.at(0), kThreeNames.at(2)};
        QCOMPARE(spy.posted, QList<QStringList>{shorter});
        QTRY_COMPARE(s.rows(), shorter);
        QCOMPARE(blacklistFileNames(), shorter);
        // The reader no longer hides that author, and the next opening no longer shows the name.
        QVERIFY(!Settings::defaultSetting()->isFilterPoster(QStringLiteral("灌水王")));
        EditorScreen again;
        QTRY_VERIFY(again.listShown());
        QCOMPARE(again.rows(), shorter);
    }

    void editingTheSecondReplacesOnlyIt()
    {
        ChangeSpy spy;
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        s.click(1);
        QTRY_VERIFY(s.editor());
        QCOMPARE(s.list->editorRow(), 1);
        QCOMPARE(s.editor()->mTitle(), QStringLiteral("修改黑名单"));
        QCOMPARE(s.editor()->mTextView()->toPlainText(), kThreeNames.at(1));
        s.saveEditorWith(QStringLiteral("灌水大王"));
        const QStringList edited{kThreeNames.at(0), QStringLiteral("灌水大王"), kThreeNames.at(2)};
        QCOMPARE(spy.posted, QList<QStringList>{edited});
        QCOMPARE(s.rows(), edited);
        QCOMPARE(blacklistFileNames(), edited);
    }

    void addingAppendsEvenAnEmptyName()
    {
        ChangeSpy spy;
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        EditorScreen::clickBarButton(s.list->navigationItem()->rightBarButtonItem());
        QTRY_VERIFY(s.editor());
        QCOMPARE(s.editor()->mTitle(), QStringLiteral("增加黑名单"));
        s.saveEditorWith(QStringLiteral("新来的"));
        QCOMPARE(s.rows(), kThreeNames + QStringList{QStringLiteral("新来的")});
        QCOMPARE(blacklistFileNames(), kThreeNames + QStringList{QStringLiteral("新来的")});

        EditorScreen::clickBarButton(s.list->navigationItem()->rightBarButtonItem());
        s.saveEditorWith(QString());
        QCOMPARE(spy.posted.size(), 2);
        QCOMPARE(spy.posted.last().size(), 5);
        QCOMPARE(spy.posted.last().last(), QString());
    }

    void backingOutChangesNothing()
    {
        ChangeSpy spy;
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        s.click(2);
        QTRY_VERIFY(s.editor());
        s.editor()->mTextView()->setPlainText(QStringLiteral("不该保存"));
        EditorScreen::clickBarButton(s.editor()->navigationItem()->leftBarButtonItem());
        QTRY_VERIFY(s.listShown());
        QVERIFY(spy.posted.isEmpty());
        QCOMPARE(s.rows(), kThreeNames);
        QCOMPARE(blacklistFileNames(), kThreeNames);
    }

    void emptyingTheListEmptiesTheFile()
    {
        ChangeSpy spy;
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.table()->deleteRowByUser(IndexPath(0, 0)));
        QCOMPARE(spy.posted.size(), 3);
        QVERIFY(spy.posted.last().isEmpty());
        QCOMPARE(blacklistFileNames(), QStringList());
        QCOMPARE(s.table()->numberOfRowsInSection(0), 0);
        const QString says = QStringLiteral("还没有屏蔽的作者，点“+”添加");
        QCOMPARE(EmptyListNote::shown(s.table()), says);
        // An empty file opens as an empty list that says why.
        Settings::defaultSetting()->setFilterPosters(blacklistFileNames());
        EditorScreen again;
        QTRY_VERIFY(again.listShown());
        QCOMPARE(again.table()->numberOfRowsInSection(0), 0);
        QCOMPARE(EmptyListNote::shown(again.table()), says);
        BrowseTesting::keep(again.window.grab().toImage(), QStringLiteral("blacklist-empty"));
        // A name added takes the line away.
        EditorScreen::clickBarButton(again.list->navigationItem()->rightBarButtonItem());
        again.saveEditorWith(QStringLiteral("新来的"));
        QCOMPARE(EmptyListNote::shown(again.table()), QString());
    }

    void dismissDelegateGetsABackButtonThatCloses()
    {
        // Opened as a form sheet over another screen, as the settings screen opens it.
        DismissRecorder dismisser;
        Window window;
        auto *root = new ViewController;
        window.resize(1024, 768);
        window.setRootViewController(root);
        window.show();
        auto *list = new VLBlackListViewController;
        list->setDissDelegate(&dismisser);
        auto *nav = new VLNavigationController(list);
        nav->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        root->presentViewController(nav, false);
        QTRY_VERIFY(list->isVisible());
        QTRY_VERIFY(list->navigationItem()->leftBarButtonItem()
                    && list->navigationItem()->leftBarButtonItem()->title() == QStringLiteral("返回"));
        EditorScreen::clickBarButton(list->navigationItem()->leftBarButtonItem());
        QTRY_VERIFY(!root->presentedViewController());
    }

    void nightUsesTheNightAddButton()
    {
        Settings::defaultSetting()->setNight(true);
        EditorScreen s;
        QTRY_VERIFY(s.listShown());
        QCOMPARE(s.table()->backgroundColor(), Settings::defaultSetting()->backgroundColor2());
        auto *add = qobject_cast<QToolButton *>(s.list->navigationItem()->rightBarButtonItem()->customView());
        QVERIFY(add);
        // The night plus is grey where the day one is brown.
        const QImage shown = add->icon().pixmap(QSize(72, 72)).toImage();
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        QCOMPARE(middle.alpha(), 255);
        QCOMPARE(middle.red(), middle.blue());
        BrowseTesting::keep(s.window.grab().toImage(), QStringLiteral("blacklist-night"));
        Settings::defaultSetting()->setNight(false);
    }
};

MOLAN_TEST_MAIN(TestBlacklistEditor)
#include "tst_blacklist_editor.moc"
