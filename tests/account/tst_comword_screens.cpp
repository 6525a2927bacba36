// The phrase panel of the composer, the phrase list screen and its editor, over the user's file in
// a fresh Documents folder and the shipped defaults.
#include "MolanTest.h"

#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "platform/BarButtonItem.h"
#include "screens/words/CustomComWordsViewController.h"
#include "screens/words/EditComWordsViewController.h"
#include "platform/NavigationItem.h"
#include "platform/PropertyList.h"
#include "Screenshot.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "foundation/Common/Utility.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/words/VLWordsView.h"
#include "platform/Window.h"
#include "screens/words/WordCell.h"
#include "screens/words/WordsSetCell.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

QString userFile() { return Utility::appDocumentsFile(QStringLiteral("BBSCustomComwords.plist")); }

QVariantMap phrase(const QString &des, const QString &content)
{
    return {{QStringLiteral("des"), des}, {QStringLiteral("content"), content}};
}

// The user's file with three phrases; without a version when `versioned` is false.
void writeUserFile(bool versioned = true)
{
    QVariantMap root{{QStringLiteral("list"), QVariantList{phrase("甲", "第一句"), phrase("乙", "第二句"), phrase("丙", "第三句")}}};
    if (versioned)
        root.insert(QStringLiteral("version"), QStringLiteral("7"));
    QFile::remove(userFile());
    QVERIFY(PropertyList::writeFile(userFile(), root));
}

QStringList storedDescriptions()
{
    QStringList descriptions;
    for (const QVariant &entry : PropertyList::readFile(userFile()).toMap().value(QStringLiteral("list")).toList())
        descriptions << entry.toMap().value(QStringLiteral("des")).toString();
    return descriptions;
}

int defaultCount()
{
    auto defaults = BBSComWordManager::initWithPath(VLWordsBaseView::defaultWordsPath());
    return defaults ? int(defaults->getWords().size()) : -1;
}

QString rowText(TableView *table, int row)
{
    table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
    auto *cell = qobject_cast<WordCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
    return cell && cell->mTextLabel() ? cell->mTextLabel()->text() : QStringLiteral("<no row>");
}

class DismissRecorder : public BaseModalViewControllerDelegate {
public:
    QList<ViewController *> asked;
    void willDissModalViewController(ViewController *controller) override { asked << controller; }
};

class Receiver : public VLWordsViewInputDelegate {
public:
    QList<std::shared_ptr<BBSComWord>> received;
    void VLWordsViewInputObject(VLWordsView *, const std::shared_ptr<BBSComWord> &word) override { received << word; }
};

// The list screen at the root of a navigation container in a window of its own.
struct ListScreen {
    Window window;
    QPointer<VLNavigationController> nav;
    QPointer<CustomComWordsViewController> list;

    explicit ListScreen(BaseModalViewControllerDelegate *dismisser = nullptr)
    {
        list = new CustomComWordsViewController;
        list->setDissDelegate(dismisser);
        nav = new VLNavigationController(list);
        window.resize(320, 480 + 44);
        window.setRootViewController(nav);
        window.show();
    }
    TableView *table() const { return list->mTableView(); }
    void click(int row) const
    {
        table()->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
        TableViewCell *cell = table()->cellForRowAtIndexPath(IndexPath(0, row));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    }
    // The editor on top once it has appeared, or nullptr.
    EditComWordsViewController *editor() const
    {
        auto *top = qobject_cast<EditComWordsViewController *>(nav->topViewController());
        return top && top->isVisible() ? top : nullptr;
    }
    static void clickBarButton(BarButtonItem *item)
    {
        QVERIFY(item);
        if (auto *button = qobject_cast<QAbstractButton *>(item->customView()))
            button->click();
        else
            item->trigger();
    }
    void save() const { clickBarButton(editor()->navigationItem()->rightBarButtonItem()); }
    void goBack() const { clickBarButton(editor()->navigationItem()->leftBarButtonItem()); }
    bool listShown() const { return nav->topViewController() == list && list->isVisible(); }
};

} // namespace

class TestComWordScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Settings::defaultSetting()->setNight(false); }

    void pickerSeedsDocumentsAndHandsOverTappedPhrase()
    {
        QFile::remove(userFile());
        std::unique_ptr<VLWordsView> picker(VLWordsView::loadFromNib());
        QVERIFY(picker && picker->mTableView());
        QVERIFY(QFile::exists(userFile()));
        Receiver receiver;
        picker->setDelegate(&receiver);
        picker->resize(320, 600);
        picker->autoUpdate();
        picker->show();

        const auto words = picker->dataSources();
        QCOMPARE(words.size(), 3 + defaultCount());
        QCOMPARE(words.first()->des(), QStringLiteral("顶一下"));  // the seed's first
        QCOMPARE(rowText(picker->mTableView(), 0), QStringLiteral("顶一下"));
        QCOMPARE(rowText(picker->mTableView(), 3), picker->mCWM()->getWords().first()->des());

        TableViewCell *cell = picker->mTableView()->cellForRowAtIndexPath(IndexPath(0, 4));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QVERIFY(receiver.received.isEmpty());  // not during the tap
        QTRY_COMPARE(receiver.received.size(), 1);
        QCOMPARE(receiver.received.first(), words.at(4));
        QVERIFY(!cell->isSelected());
    }

    void pickerShowsTheOtherListWhenOneIsUnreadable()
    {
        QFile::remove(userFile());
        QFile broken(userFile());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("no property list at all");
        broken.close();
        std::unique_ptr<VLWordsView> picker(VLWordsView::loadFromNib());
        QVERIFY(picker);
        QVERIFY(!picker->mCustomWM());
        QCOMPARE(picker->dataSources().size(), defaultCount());
        QVERIFY(!picker->updateCuostomDataSource());
        // Forcing the copy puts the seed back; reading again finds it.
        QVERIFY(VLWordsBaseView::copyComWordsToDocumentsDirAtomically(true));
        picker->reloadDataSource();
        QCOMPARE(picker->dataSources().size(), 3 + defaultCount());
    }

    void onlyOwnPhrasesOpenAndDelete()
    {
        writeUserFile();
        ListScreen s;
        QTRY_VERIFY(s.listShown());
        QCOMPARE(s.list->title(), QStringLiteral("常用语列表"));
        QCOMPARE(s.list->popPreferredContentSize(), QSize(320, 480));
        QCOMPARE(s.table()->numberOfRowsInSection(0), 3 + defaultCount());
        for (int row = 0; row < 3 + defaultCount(); ++row) {
            s.table()->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
            TableViewCell *cell = s.table()->cellForRowAtIndexPath(IndexPath(0, row));
            QVERIFY(cell);
            QCOMPARE(cell->accessoryType() == TableViewCell::AccessoryType::DisclosureIndicator, row < 3);
        }

        // A default row opens nothing and stays.
        s.click(4);
        QTest::qWait(50);
        QVERIFY(s.listShown());
        QVERIFY(!s.table()->deleteRowByUser(IndexPath(0, 3)));
        QCOMPARE(s.table()->numberOfRowsInSection(0), 3 + defaultCount());

        // The Delete key on an own row: gone from the list and from the file.
        s.table()->setCurrentIndexPath(IndexPath(0, 1));
        s.table()->setFocus();
        QTest::keyClick(s.table(), Qt::Key_Delete);
        QCOMPARE(s.table()->numberOfRowsInSection(0), 2 + defaultCount());
        QCOMPARE(storedDescriptions(), (QStringList{"甲", "丙"}));
        QVERIFY(s.table()->deleteRowByUser(IndexPath(0, 0)));
        QCOMPARE(storedDescriptions(), QStringList{"丙"});
        QCOMPARE(rowText(s.table(), 0), QStringLiteral("丙"));
        QVERIFY(!s.list->isCanEidtOfCellIndex(1));
    }

    void phraseSavedFromEditor_data()
    {
        QTest::addColumn<int>("row");  // -1: the add button
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("added") << -1 << "增加常用语" << QStringList{"新的话", "甲", "乙", "丙"};
        QTest::newRow("edited") << 1 << "编辑常用语" << QStringList{"甲", "新的话", "丙"};
    }
    void phraseSavedFromEditor()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QStringList, stored);
        writeUserFile();
        ListScreen s;
        QTRY_VERIFY(s.listShown());
        if (row < 0)
            ListScreen::clickBarButton(s.list->navigationItem()->rightBarButtonItem());
        else
            s.click(row);
        QTRY_VERIFY(s.editor());
        EditComWordsViewController *editor = s.editor();
        QCOMPARE(editor->title(), title);
        QCOMPARE(editor->isAdd(), row < 0);
        QCOMPARE(editor->mTextView()->toPlainText(), row < 0 ? QString() : QStringLiteral("第二句"));
        QCOMPARE(editor->popPreferredContentSize(), QSize(320, 480));
        editor->mTextView()->setPlainText(QStringLiteral("新的话"));
        s.save();
        QTRY_VERIFY(s.listShown());

        QCOMPARE(storedDescriptions(), stored);
        const int shown = row < 0 ? 0 : row;
        QCOMPARE(rowText(s.table(), shown), QStringLiteral("新的话"));
        // What the composer would insert changed too.
        QCOMPARE(s.list->dataSources().at(shown)->content(), QStringLiteral("新的话"));
        QCOMPARE(s.table()->numberOfRowsInSection(0), stored.size() + defaultCount());
    }

    void backingOutChangesNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("new phrase") << -1;
        QTest::newRow("own phrase") << 2;
    }
    void backingOutChangesNothing()
    {
        QFETCH(int, row);
        writeUserFile();
        const QVariant before = PropertyList::readFile(userFile());
        ListScreen s;
        QTRY_VERIFY(s.listShown());
        if (row < 0)
            ListScreen::clickBarButton(s.list->navigationItem()->rightBarButtonItem());
        else
            s.click(row);
        QTRY_VERIFY(s.editor());
        s.editor()->mTextView()->setPlainText(QStringLiteral("不要的话"));
        s.goBack();
        QTRY_VERIFY(s.listShown());
        QCOMPARE(PropertyList::readFile(userFile()), before);
        QCOMPARE(s.table()->numberOfRowsInSection(0), 3 + defaultCount());
        QCOMPARE(rowText(s.table(), 0), QStringLiteral("甲"));
        QCOMPARE(s.list->dataSources().at(2)->content(), QStringLiteral("第三句"));
    }

    void unversionedFileChangesOnlyInMemory()
    {
        writeUserFile(false);
        const QVariant before = PropertyList::readFile(userFile());
        ListScreen s;
        QTRY_VERIFY(s.listShown());
        QVERIFY(s.table()->deleteRowByUser(IndexPath(0, 0)));
        QCOMPARE(rowText(s.table(), 0), QStringLiteral("乙"));
        QCOMPARE(PropertyList::readFile(userFile()), before);
    }

    void editorTakesTheOpenersTitle()
    {
        Window window;
        auto *root = new CustomComWordsViewController;
        auto *nav = new VLNavigationController(root);
        window.setRootViewController(nav);
        window.show();
        auto *editor = new EditComWordsViewController;
        editor->setMTitle(QStringLiteral("增加黑名单"));
        editor->setIsAdd(true);
        editor->setMItem(std::make_shared<BBSComWord>());
        nav->pushViewController(editor, false);
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->title(), QStringLiteral("增加黑名单"));
    }

    void listWithDismissDelegateGoesBackThroughIt()
    {
        writeUserFile();
        DismissRecorder recorder;
        ListScreen s(&recorder);
        QTRY_VERIFY(s.listShown());
        BarButtonItem *back = nullptr;
        QTRY_VERIFY((back = s.list->navigationItem()->leftBarButtonItem()) && back->title() == QStringLiteral("返回"));
        back->trigger();
        QCOMPARE(recorder.asked, QList<ViewController *>{s.list.data()});
        s.list->setDissDelegate(nullptr);
    }

    void phraseSetRowPaintsInTheTheme()
    {
        Settings::defaultSetting()->setNight(true);
        WordsSetCell cell;
        new QLabel(QStringLiteral("名字"), &cell);
        cell.findChild<QLabel *>()->setObjectName(QStringLiteral("name"));
        auto *content = new QLabel(QStringLiteral("内容"), &cell);
        content->setObjectName(QStringLiteral("contentLabel"));
        cell.awakeFromNib();
        QVERIFY(cell.name() && cell.contentLabel());
        cell.updateBackground();
        const Settings *settings = Settings::defaultSetting();
        QCOMPARE(cell.backgroundColor(), settings->backgroundColor());
        QCOMPARE(cell.name()->palette().color(QPalette::WindowText), settings->frontColor());
        QCOMPARE(cell.contentLabel()->palette().color(QPalette::WindowText), settings->frontGrayColor());
        Settings::defaultSetting()->setNight(false);
    }

    void screenshots_data() { Screenshot::addDayAndNightRows(); }
    void screenshots()
    {
        const Screenshot::Theme theme;
        writeUserFile();
        ListScreen s;
        QTRY_VERIFY(s.listShown());
        QCoreApplication::processEvents();
        const QImage list = s.window.grab().toImage();
        Screenshot::keep(list, QStringLiteral("phrases-") + theme.name());
        const QColor background = Settings::defaultSetting()->backgroundColor2();
        QCOMPARE(list.pixelColor(QPoint(300, 470)).rgb(), background.rgb());

        s.click(0);
        QTRY_VERIFY(s.editor());
        QCoreApplication::processEvents();
        const QImage editor = s.window.grab().toImage();
        Screenshot::keep(editor, QStringLiteral("phrase-editor-") + theme.name());
        QCOMPARE(s.editor()->mTextView()->palette().color(QPalette::Text), Settings::defaultSetting()->frontColor());
    }
};

MOLAN_TEST_MAIN(TestComWordScreens)
#include "tst_comword_screens.moc"
