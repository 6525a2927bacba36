// The phrase panel of the composer, the phrase list screen and its editor (with the question Esc
// asks before typed text goes), over the user's file in a fresh Documents folder and the shipped
// defaults.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "platform/BarButtonItem.h"
#include "screens/words/CustomComWordsViewController.h"
#include "screens/words/EditComWordsViewController.h"
#include "platform/NavigationItem.h"
#include "platform/DialogTestHook.h"
#include "platform/PopoverController.h"
#include "platform/PropertyList.h"
#include "Screenshot.h"
#include "services/Settings.h"
#include "platform/StoredFileWriter.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "foundation/Common/Utility.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/words/VLWordsView.h"
#include "platform/Window.h"
#include "screens/words/WordCell.h"
#include "screens/words/WordsSetCell.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// The screens under test load and save this same path, so a test sets up their starting state by
// writing, breaking or removing the file before it creates a screen.
QString userFile() { return Utility::appDocumentsFile(QStringLiteral("BBSCustomComwords.plist")); }

// One entry of the file's "list". Description and content are kept different so that a check can
// tell them apart: the row of the second phrase shows 乙, while its editor opens with 第二句.
QVariantMap phrase(const QString &des, const QString &content)
{
    return {{QStringLiteral("des"), des}, {QStringLiteral("content"), content}};
}

// The user's file with three phrases; without a version when `versioned` is false.
void writeUserFile(bool versioned = true)
{
    // The order matters, since the tests address phrases by row: 甲 is row 0, 乙 row 1, 丙 row 2, and
    // the shipped defaults follow from row 3.
    QVariantMap root{{QStringLiteral("list"), QVariantList{phrase("甲", "第一句"), phrase("乙", "第二句"), phrase("丙", "第三句")}}};
    if (versioned)
        root.insert(QStringLiteral("version"), QStringLiteral("7"));
    QFile::remove(userFile());
    // A failing QVERIFY leaves only this helper: the test is marked as failed, but the calling
    // test function runs on.
    QVERIFY(PropertyList::writeFile(userFile(), root));
}

// Reads the file again instead of asking the screen, so it shows what was really saved. Tests call
// it right after a change without waiting for the writer, because a save reads back at once. An
// entry without "des" still adds an empty string, so the length stays the number of entries.
QStringList storedDescriptions()
{
    QStringList descriptions;
    for (const QVariant &entry : PropertyList::readFile(userFile()).toMap().value(QStringLiteral("list")).toList())
        descriptions << entry.toMap().value(QStringLiteral("des")).toString();
    return descriptions;
}

// Counted from the shipped list at run time, so the row counts in the tests hold when defaults are
// added or removed. If that list can't be loaded the result is -1; 3 + defaultCount() is then 2,
// which can't match a table that shows the three own phrases.
int defaultCount()
{
    auto defaults = BBSComWordManager::initWithPath(VLWordsBaseView::defaultWordsPath());
    return defaults ? int(defaults->getWords().size()) : -1;
}

// Types the text key by key, Chinese too, as a keyboard with an input method sends it.
void typeInto(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit, which is one character for the texts used here; a character outside the
    // basic plane would arrive as two halves. sendEvent delivers at once, so the text is in the
    // widget on return. An empty text sends nothing, which gives the "untouched" rows.
    for (const QChar ch : text) {
        // Key code 0 stands for no known key; the receiver takes the character from the event's
        // text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

QString rowText(TableView *table, int row)
{
    // Brought into view first, without animation, so that the lookup on the next line also works
    // for rows below the visible part.
    table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
    auto *cell = qobject_cast<WordCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
    // Covers a missing cell, a cell of another class and a cell without a label. The placeholder
    // makes the comparison fail with a readable value where a null pointer would crash.
    return cell && cell->mTextLabel() ? cell->mTextLabel()->text() : QStringLiteral("<no row>");
}

// Only notes who asked to be dismissed and closes nothing, so the controller still exists when the
// test compares it.
class DismissRecorder : public BaseModalViewControllerDelegate {
public:
    QList<ViewController *> asked;
    void willDissModalViewController(ViewController *controller) override { asked << controller; }
};

class Receiver : public VLWordsViewInputDelegate {
public:
    QList<std::shared_ptr<BBSComWord>> received;
    // Keeps the shared pointer itself, so a test can check that it got the very object of the list
    // and not an equal copy.
    void VLWordsViewInputObject(VLWordsView *, const std::shared_ptr<BBSComWord> &word) override { received << word; }
};

// The list screen at the root of a navigation container in a window of its own.
struct ListScreen {
    Window window;
    // Both pointers only watch: they turn null when the controller is deleted.
    QPointer<VLNavigationController> nav;
    QPointer<CustomComWordsViewController> list;

    explicit ListScreen(BaseModalViewControllerDelegate *dismisser = nullptr)
    {
        list = new CustomComWordsViewController;
        // Set before the window shows, so the list already has its delegate when it first appears.
        list->setDissDelegate(dismisser);
        nav = new VLNavigationController(list);
        // 320 x 480 is the size the list asks for in popPreferredContentSize(). With the extra 44
        // the window is 524 high, so the pixel (300, 470) read in screenshots() lies inside it.
        window.resize(320, 480 + 44);
        window.setRootViewController(nav);
        window.show();
    }
    TableView *table() const { return list->mTableView(); }
    // Sends a real mouse click to the middle of the row, so selection runs as it does for a user.
    // The editor may come up only later; callers wait for editor() or listShown() afterwards.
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
        // Gives nullptr both while the list is on top and while the editor is not yet visible,
        // which makes it usable as the condition of a QTRY_VERIFY.
        auto *top = qobject_cast<EditComWordsViewController *>(nav->topViewController());
        return top && top->isVisible() ? top : nullptr;
    }
    // An item whose custom view is a button is pressed through that button, the way a user reaches
    // it. Any other item, also one without a custom view, is triggered directly.
    static void clickBarButton(BarButtonItem *item)
    {
        QVERIFY(item);
        if (auto *button = qobject_cast<QAbstractButton *>(item->customView()))
            button->click();
        else
            item->trigger();
    }
    // Right is save, left is back. Both dereference editor() unchecked, so wait with
    // QTRY_VERIFY(s.editor()) before calling either.
    void save() const { clickBarButton(editor()->navigationItem()->rightBarButtonItem()); }
    void goBack() const { clickBarButton(editor()->navigationItem()->leftBarButtonItem()); }
    // Being on top of the stack is not enough, the list must be visible too; waiting on this
    // covers the first showing as well as the return from the editor.
    bool listShown() const { return nav->topViewController() == list && list->isVisible(); }
};

} // namespace

// init() runs before each test function and each of its data rows, and every test that depends on
// the user's file first puts it into the state it needs, so no test builds on the phrases of
// another.
class TestComWordScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Some tests switch to night. One that fails halfway never reaches its own reset, so the
        // theme is put back here.
        Settings::defaultSetting()->setNight(false);
        // The last test's phrases reach the disk before this one replaces the file.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
    }

    void pickerSeedsDocumentsAndHandsOverTappedPhrase()
    {
        // With no file present, loading the picker has to create one from the seed.
        QFile::remove(userFile());
        std::unique_ptr<VLWordsView> picker(VLWordsView::loadFromNib());
        QVERIFY(picker && picker->mTableView());
        // The seed is saved as any change of the list: it reads back at once, and is on the disk
        // once the writer has written it.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        QVERIFY(QFile::exists(userFile()));
        Receiver receiver;
        picker->setDelegate(&receiver);
        picker->resize(320, 600);
        picker->autoUpdate();
        picker->show();

        const auto words = picker->dataSources();
        // Own phrases come first, the defaults after them: the seed fills rows 0 to 2, so row 3
        // shows the first phrase of mCWM().
        QCOMPARE(words.size(), 3 + defaultCount());
        QCOMPARE(words.first()->des(), QStringLiteral("顶一下"));  // the seed's first
        QCOMPARE(rowText(picker->mTableView(), 0), QStringLiteral("顶一下"));
        QCOMPARE(rowText(picker->mTableView(), 3), picker->mCWM()->getWords().first()->des());

        // Row 4 is the second default (4 - 3 = 1), so the tap also checks that a row beyond the
        // own phrases is matched to the right one.
        TableViewCell *cell = picker->mTableView()->cellForRowAtIndexPath(IndexPath(0, 4));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QVERIFY(receiver.received.isEmpty());  // not during the tap
        // The phrase is handed over from the event loop, which QTRY_COMPARE keeps running while it
        // waits.
        QTRY_COMPARE(receiver.received.size(), 1);
        QCOMPARE(receiver.received.first(), words.at(4));
        QVERIFY(!cell->isSelected());
    }

    void pickerShowsTheOtherListWhenOneIsUnreadable()
    {
        QFile::remove(userFile());
        QFile broken(userFile());
        // The file exists but can't be parsed. That differs from a missing file, which the picker
        // replaces with the seed; here it leaves the file alone and goes without own phrases.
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
        // The same picker recovers: a reload is enough, it needs no new instance.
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
            // The arrow marks the rows that open an editor: rows 0 to 2 are the user's, everything
            // from row 3 on is a default.
            QCOMPARE(cell->accessoryType() == TableViewCell::AccessoryType::DisclosureIndicator, row < 3);
        }

        // A default row opens nothing and stays.
        s.click(4);
        // The expected result is that nothing happens, so there is no change to wait for. Settling
        // first gives an editor that was wrongly opened the time to show up.
        QVERIFY(PendingSteps::settle(s.nav));
        QVERIFY(s.listShown());
        // Row 3 is the first default, right behind the last own phrase, where an index off by one
        // would show.
        QVERIFY(!s.table()->deleteRowByUser(IndexPath(0, 3)));
        QCOMPARE(s.table()->numberOfRowsInSection(0), 3 + defaultCount());

        // The Delete key on an own row: gone from the list and from the file.
        s.table()->setCurrentIndexPath(IndexPath(0, 1));
        s.table()->setFocus();
        QTest::keyClick(s.table(), Qt::Key_Delete);
        QCOMPARE(s.table()->numberOfRowsInSection(0), 2 + defaultCount());
        QCOMPARE(storedDescriptions(), (QStringList{"甲", "丙"}));
        // 乙 is gone by now, so row 0 is 甲 and 丙 moves up from row 1 to row 0.
        QVERIFY(s.table()->deleteRowByUser(IndexPath(0, 0)));
        QCOMPARE(storedDescriptions(), QStringList{"丙"});
        QCOMPARE(rowText(s.table(), 0), QStringLiteral("丙"));
        // Two of three own phrases are deleted, so row 1, an own phrase at the start, is now a
        // default. Whether a row can be edited has to follow the present count.
        QVERIFY(!s.list->isCanEidtOfCellIndex(1));
    }

    void phraseSavedFromEditor_data()
    {
        QTest::addColumn<int>("row");  // -1: the add button
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("stored");
        // A new phrase goes to the front of the list; an edited one, in the next row, keeps its
        // place.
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
        // The editor is filled with the content, not with the description 乙 that the row shows.
        QCOMPARE(editor->mTextView()->toPlainText(), row < 0 ? QString() : QStringLiteral("第二句"));
        QCOMPARE(editor->popPreferredContentSize(), QSize(320, 480));
        editor->mTextView()->setPlainText(QStringLiteral("新的话"));
        s.save();
        QTRY_VERIFY(s.listShown());

        // Saving replaces the description along with the content: after the edit 乙 is stored as
        // 新的话.
        QCOMPARE(storedDescriptions(), stored);
        // The add case has row -1, but its phrase ends up in row 0.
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
        // The whole file is kept for the comparison, so a changed version or content would be
        // noticed as well as a changed description.
        const QVariant before = PropertyList::readFile(userFile());
        ListScreen s;
        QTRY_VERIFY(s.listShown());
        if (row < 0)
            ListScreen::clickBarButton(s.list->navigationItem()->rightBarButtonItem());
        else
            s.click(row);
        QTRY_VERIFY(s.editor());
        s.editor()->mTextView()->setPlainText(QStringLiteral("不要的话"));
        // The back button drops the text directly; unlike Esc after typing, no question has to be
        // answered here.
        s.goBack();
        QTRY_VERIFY(s.listShown());
        QCOMPARE(PropertyList::readFile(userFile()), before);
        QCOMPARE(s.table()->numberOfRowsInSection(0), 3 + defaultCount());
        QCOMPARE(rowText(s.table(), 0), QStringLiteral("甲"));
        // Checks the object in memory too: the editor must not write into the list's phrase before
        // it is saved.
        QCOMPARE(s.list->dataSources().at(2)->content(), QStringLiteral("第三句"));
    }

    // Esc in the editor, which sits in the settings' popover as the app shows it: an untouched
    // text goes at once; a changed one asks, and "取消" leaves the text and the keys in the editor.
    void escapeAsksBeforeTypedTextGoes_data()
    {
        QTest::addColumn<int>("row");          // -1: the add button
        QTest::addColumn<QString>("typed");    // typed key by key; empty: nothing
        QTest::addColumn<QString>("answer");   // the question's button; empty: no question
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QStringList>("stored");
        const QStringList unchanged{"甲", "乙", "丙"};
        QTest::newRow("编辑常用语 untouched: back at once") << 1 << "" << "" << false << unchanged;
        QTest::newRow("增加常用语 untouched: back at once") << -1 << "" << "" << false << unchanged;
        QTest::newRow("编辑常用语 typed, 取消: stays") << 1 << "又一句" << "取消" << true << unchanged;
        QTest::newRow("增加常用语 typed, 取消: stays") << -1 << "新的话" << "取消" << true << unchanged;
        QTest::newRow("增加常用语 typed, 不保存") << -1 << "新的话" << "不保存" << false << unchanged;
        // Typed text lands behind what is there: 第二句 and 又一句 give 第二句又一句, which also becomes the
        // description.
        QTest::newRow("编辑常用语 typed, 保存") << 1 << "又一句" << "保存" << false << QStringList{"甲", "第二句又一句", "丙"};
        QTest::newRow("增加常用语 typed, 保存") << -1 << "新的话" << "保存" << false << QStringList{"新的话", "甲", "乙", "丙"};
    }
    void escapeAsksBeforeTypedTextGoes()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(bool, stays);
        QFETCH(QStringList, stored);
        writeUserFile();
        Window window;
        auto *root = new ViewController;
        window.setRootViewController(root);
        window.resize(1024, 768);
        window.show();
        QTRY_VERIFY(root->isVisible());
        auto *list = new CustomComWordsViewController;
        auto *nav = new VLNavigationController(list);
        auto *popover = new PopoverController(nav, root);
        popover->setPopoverContentSize(QSize(320, 480));
        popover->presentPopoverFromRect(QRect(10, 10, 40, 40), root->view(), PopoverController::ArrowAny, false);
        QTRY_VERIFY(list->isVisible());
        if (row < 0) {
            ListScreen::clickBarButton(list->navigationItem()->rightBarButtonItem());
        } else {
            list->mTableView()->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
            TableViewCell *cell = list->mTableView()->cellForRowAtIndexPath(IndexPath(0, row));
            QVERIFY(cell);
            QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        }
        QTRY_VERIFY(qobject_cast<EditComWordsViewController *>(nav->topViewController()));
        // Going back may delete the editor, and the pointer then turns null instead of dangling;
        // the check after 取消 tests it for that reason.
        QPointer<EditComWordsViewController> editor = qobject_cast<EditComWordsViewController *>(nav->topViewController());
        // The editor takes the focus by itself after it appears. Waiting for it here settles the
        // starting state for the later check that the focus comes back.
        QTRY_VERIFY(editor->isVisible() && editor->mTextView()->hasFocus());
        typeInto(editor->mTextView(), typed);
        const QString before = editor->mTextView()->toPlainText();

        QList<DialogRecord> asked;
        // Forgets the dialogs of earlier rows.
        DialogTestHook::clearShownDialogs();
        // One question is looked at before it is answered.
        const bool shot = QString::fromUtf8(QTest::currentDataTag()).startsWith(QStringLiteral("编辑常用语 typed, 取消"));
        // Called for each question. An index presses that button at once; std::nullopt leaves the
        // question open. The lambda holds references to the local `asked` and `window`, so it must
        // be removed before they go out of scope.
        DialogTestHook::setAnswerer([&asked, answer, shot, &window](const DialogRecord &record) -> std::optional<int> {
            asked << record;
            // In rows that expect no question the answer is empty. Should one be asked all the
            // same, it is recorded first, and the count below then fails with 1 against 0.
            const int index = int(record.buttonTitles.indexOf(answer));
            if (!shot)
                return index;
            // Runs from the event loop, when the question is on screen. The picture has to be
            // taken before the press, which closes it. With the window as context, the timer is
            // dropped if the window goes first.
            QTimer::singleShot(0, &window, [&window, index] {
                Screenshot::keep(window.grab().toImage(), QStringLiteral("phrase-editor-esc-question"));
                DialogTestHook::pressButton(index);
            });
            return std::nullopt;
        });
        QTest::keyClick(editor->mTextView(), Qt::Key_Escape);
        if (stays) {
            QTRY_COMPARE(asked.size(), 1);
            // The keys go back to the text, which is as it was.
            QTRY_VERIFY(editor && editor->mTextView()->hasFocus());
            QCOMPARE(nav->topViewController(), editor.data());
            QCOMPARE(editor->mTextView()->toPlainText(), before);
        } else {
            QTRY_VERIFY(list->isVisible() && nav->topViewController() == list);
            // Checked only after the list is back, when a question would already have been
            // recorded.
            QCOMPARE(asked.size(), answer.isEmpty() ? 0 : 1);
        }
        if (!asked.isEmpty()) {
            // Holds for each question asked, whichever button the row presses: the cancel button
            // is the one that keeps the editor open.
            QCOMPARE(asked.first().buttonTitles.value(asked.first().cancelButtonIndex), QStringLiteral("取消"));
            QCOMPARE(asked.first().message, QStringLiteral("输入的文字还没有保存。"));
        }
        QCOMPARE(storedDescriptions(), stored);
        // Removes the lambda while the locals it refers to still exist.
        DialogTestHook::setAnswerer({});
        popover->dismissPopoverAnimated(false);
    }

    void unversionedFileChangesOnlyInMemory()
    {
        writeUserFile(false);
        const QVariant before = PropertyList::readFile(userFile());
        ListScreen s;
        QTRY_VERIFY(s.listShown());
        QVERIFY(s.table()->deleteRowByUser(IndexPath(0, 0)));
        QCOMPARE(rowText(s.table(), 0), QStringLiteral("乙"));
        // The row is gone from the table, yet the file reads back as before. Since a pending save
        // would already be visible to readFile, this shows that none was queued.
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
        // Not the title for adding a phrase, although isAdd is set below: the editor has to show
        // what its opener gave it and not derive a title from the mode. All three values are set
        // before the push, so they are in place when it appears.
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
        // Declared after the recorder and therefore destroyed before it, so the delegate outlives
        // the list that points to it.
        ListScreen s(&recorder);
        QTRY_VERIFY(s.listShown());
        BarButtonItem *back = nullptr;
        // The item is fetched again at each try, as it may not be there at first; `back` holds the
        // one that passed.
        QTRY_VERIFY((back = s.list->navigationItem()->leftBarButtonItem()) && back->title() == QStringLiteral("返回"));
        back->trigger();
        // One request, made during the trigger, and it names the list itself rather than its
        // navigation container.
        QCOMPARE(recorder.asked, QList<ViewController *>{s.list.data()});
        // Detached before teardown, so that closing the screen no longer reaches the recorder.
        s.list->setDissDelegate(nullptr);
    }

    void phraseSetRowPaintsInTheTheme()
    {
        Settings::defaultSetting()->setNight(true);
        WordsSetCell cell;
        new QLabel(QStringLiteral("名字"), &cell);
        // Looks up the first label of the cell without a name, so this has to run before the
        // second label is created.
        cell.findChild<QLabel *>()->setObjectName(QStringLiteral("name"));
        auto *content = new QLabel(QStringLiteral("内容"), &cell);
        content->setObjectName(QStringLiteral("contentLabel"));
        // The labels must exist and carry their object names by now; the next line expects both to
        // have been found.
        cell.awakeFromNib();
        QVERIFY(cell.name() && cell.contentLabel());
        cell.updateBackground();
        const Settings *settings = Settings::defaultSetting();
        // Expected colours are read from the settings while night is on, so the check follows the
        // theme instead of fixed values.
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
        // Lets outstanding layout and paint events run, so the picture shows the finished screen.
        QCoreApplication::processEvents();
        const QImage list = s.window.grab().toImage();
        // The theme's name is part of the file name, so the day and night pictures don't overwrite
        // each other.
        Screenshot::keep(list, QStringLiteral("phrases-") + theme.name());
        const QColor background = Settings::defaultSetting()->backgroundColor2();
        // A point near the lower right corner. Compared through rgb(), because QColor's own
        // equality also depends on how the colour is stored.
        QCOMPARE(list.pixelColor(QPoint(300, 470)).rgb(), background.rgb());

        s.click(0);
        QTRY_VERIFY(s.editor());
        QCoreApplication::processEvents();
        const QImage editor = s.window.grab().toImage();
        Screenshot::keep(editor, QStringLiteral("phrase-editor-") + theme.name());
        // Taken from the palette, since the smoothed edges of glyphs make single pixels
        // unreliable.
        QCOMPARE(s.editor()->mTextView()->palette().color(QPalette::Text), Settings::defaultSetting()->frontColor());
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the moc output must be included below, after
// the class.
MOLAN_TEST_MAIN(TestComWordScreens)
#include "tst_comword_screens.moc"
