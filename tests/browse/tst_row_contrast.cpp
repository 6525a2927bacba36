// Whether the texts of the list and settings rows read against what the row paints under them,
// by day and at night: the text colour each label is given and the background measured from a
// picture of the row, as WCAG contrast ratios (4.5:1 for body text). The same for the tabs under
// the lists, for an ad row's source tag, which also keeps clear of the list's scroll bar, for the
// hints of the search fields, for the tab-like controls over the lists (the board modes, a
// board's sub-boards, the search scopes, the user page's panes and channels), for the yellow
// action buttons and for the phrase picker's chosen row.
#include "MolanTest.h"

#include "BrowseTesting.h"

#include "app/BBSDelegate.h"
#include "app/MainInterface.h"
#include "app/VLBBSTabBarController.h"
#include "platform/AdMediationNative.h"
#include "platform/TabBar.h"
#include "platform/TabBarItem.h"
#include "platform/ScrollView.h"
#include "screens/Ad/VLAdNCBaseCell.h"
#include "forum/Model/BBSTopic.h"
#include "screens/browse/BankCell.h"
#include "screens/browse/ButtonCell.h"
#include "ContrastRatio.h"
#include "screens/browse/DoubleItemCell.h"
#include "forum/Model/History.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "services/Settings.h"
#include "screens/browse/SwitchCell.h"
#include "forum/Model/BBSAuthor.h"
#include "forum/Model/morlanBBSAuthor.h"
#include "platform/NavigationController.h"
#include "platform/SearchBar.h"
#include "platform/UiClassRegistry.h"
#include "platform/Window.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "screens/browse/ListViewController_iPad.h"
#include "screens/browse/SearchViewController_iPad.h"
#include "screens/browse/UserAccountViewController.h"
#include "screens/account/AddUserViewController.h"
#include "screens/reader/MenuView.h"
#include "screens/words/VLWordsView.h"
#include "screens/words/WordCell.h"
#include "platform/TableView.h"
#include "screens/contracts/UserAccountScreen.h"
#include "screens/shell/VLNavigationController.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <functional>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

#include <optional>

using namespace BrowseTesting;

namespace {

constexpr double kBodyTextFloor = 4.5;

enum class Row { Thread, CurrentThread, SelectedCurrentThread, Pair, Board, MoreLoading, SettingsButton, SettingsSwitch };

// The colour that covers most of the label's area in the picture: what lies under its text.
QColor backgroundUnder(const QImage &picture, const QRect &area)
{
    return ContrastRatio::commonestColour(picture, area);
}

// One row as its list makes it, with a thread, board or settings entry in it.
std::unique_ptr<TableViewCell> makeRow(Row kind, BBSDelegate &delegate)
{
    auto thread = makeThread(QStringLiteral("401"), QStringLiteral("夜里的一行标题"));
    thread->setOtherDes(QStringLiteral("2026-12-13 09:07"));
    switch (kind) {
    case Row::Thread:
    case Row::CurrentThread:
    case Row::SelectedCurrentThread: {
        std::unique_ptr<ItemCell> cell(ItemCell::loadFromNib());
        if (kind != Row::Thread)
            delegate.setBbsObject(thread);
        cell->setItem(thread);
        if (kind == Row::SelectedCurrentThread)
            cell->setSelected(true);
        return cell;
    }
    case Row::Pair: {
        std::unique_ptr<DoubleItemCell> cell(qobject_cast<DoubleItemCell *>(ItemCell::loadFromNib(QStringLiteral("DoubleItemCell"))));
        cell->setLeftItem(thread);
        cell->setRightItem(makeThread(QStringLiteral("402")));
        cell->updateBackground();
        return cell;
    }
    case Row::Board: {
        std::unique_ptr<BankCell> cell(BankCell::loadFromNib());
        auto board = BBSTopic::initWithValueLink(QStringLiteral("旅游"), QStringLiteral("http://bbs.molan.test/list-travel-1.shtml"));
        board->setDesc(QStringLiteral("行走与风景"));
        cell->setItem(board);
        return cell;
    }
    case Row::MoreLoading: {
        std::unique_ptr<MoreCell> cell(MoreCell::loadFromNib());
        cell->updateBackground();
        cell->startLoad();
        return cell;
    }
    case Row::SettingsButton: {
        std::unique_ptr<ButtonCell> cell(ButtonCell::loadFromNib());
        cell->titleLabel()->setText(QStringLiteral("清除缓存"));
        cell->valueLabel()->setText(QStringLiteral("12.5M"));
        return cell;
    }
    case Row::SettingsSwitch: {
        std::unique_ptr<SwitchCell> cell(SwitchCell::loadFromNib());
        cell->titleLabel()->setText(QStringLiteral("夜间模式"));
        return cell;
    }
    }
    return nullptr;
}

// The commonest colour of a picture's solid pixels (a one-colour glyph such as a tab icon). Only
// the opaque ones count: the colour of a partly clear pixel comes back from a pixmap rounded, and
// machines round it differently. None when the picture has no opaque pixel: nothing to measure.
std::optional<QColor> glyphColour(const QImage &picture)
{
    QHash<QRgb, int> counts;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                ++counts[image.pixel(x, y)];
    if (counts.isEmpty())
        return std::nullopt;
    auto commonest = counts.cbegin();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > commonest.value())
            commonest = it;
    return QColor::fromRgb(commonest.key());
}

double ratioOf(const QColor &ink, const QColor &background)
{
    return ContrastRatio::between(ContrastRatio::composite(ink, background), background);
}

// The colour a text is drawn in, read from its picture: the pixel of `area` that stands out most
// from the ground (the core of a glyph's stroke).
QColor inkIn(const QImage &picture, const QRect &area, const QColor &ground)
{
    QColor ink = ground;
    double best = 1;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const double ratio = ContrastRatio::between(pixel, ground);
            if (ratio > best) {
                best = ratio;
                ink = pixel;
            }
        }
    }
    return ink;
}

// One text of a picture, measured: its ground (the commonest colour of its box) and its ink.
struct Measured {
    QColor ground;
    QColor ink;
    double ratio() const { return ContrastRatio::between(ink, ground); }
};

Measured measure(const QImage &picture, const QRect &area)
{
    const QColor ground = ContrastRatio::commonestColour(picture, area);
    return {ground, inkIn(picture, area, ground)};
}

// The tab-like controls over the lists.
enum class Tabs { BoardModes, SubBoards, SearchScopes, UserPanes, UserChannels };

// The yellow action buttons.
enum class ActionButton { LogOut, DeleteAccount, LogIn, PageChooserOk };

// The author record of the logged-in user: the user page with its three panes.
std::shared_ptr<BBSAuthor> ownAccount()
{
    auto record = std::make_shared<morlanBBSAuthor>();
    record->setAuthor_id(QStringLiteral("9527"));
    record->setAuthor_name(QStringLiteral("测试用户"));
    record->setAuthor_login(true);
    return record;
}

// The own user page, with its three panes.
UserAccountViewController *ownUserPage()
{
    ViewController *made = UiClassRegistry::createViewController(QStringLiteral("UserAccountViewController"));
    auto *page = qobject_cast<UserAccountViewController *>(made);
    if (auto *screen = dynamic_cast<UserAccountScreen *>(made))
        screen->setAuthor(ownAccount());
    return page;
}

// A screen of the lists on a navigation in a window of the master pane's size.
struct ListScreen {
    Window window;
    QPointer<VLNavigationController> nav;

    explicit ListScreen(ViewController *root)
    {
        nav = new VLNavigationController(root);
        window.resize(320, 660);
        window.setRootViewController(nav);
        window.show();
    }
};

// The tab boxes of a channel strip in `on`'s coordinates, the selected one first: those in sight
// (a strip wider than its place scrolls the others into sight).
QList<QRect> stripTabs(ChannelScrollView *strip, QWidget *on)
{
    ChannelView *channel = strip->channelView();
    QList<QRect> boxes;
    const QVector<QRectF> rects = channel->rectArray();
    for (int i = 0; i < rects.size(); ++i) {
        const QRect box(channel->mapTo(on, rects.at(i).toAlignedRect().topLeft()), rects.at(i).toAlignedRect().size());
        if (!on->rect().contains(box))
            continue;
        if (i == channel->selectedItem())
            boxes.prepend(box);
        else
            boxes.append(box);
    }
    return boxes;
}

// The boxes of the texts of buttons in `on`'s coordinates, the checked one first (or `chosen`).
QList<QRect> buttonTexts(const QList<QPushButton *> &buttons, QWidget *on, int chosen = -1)
{
    QList<QRect> boxes;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *button = buttons.at(i);
        const QFontMetrics metrics(button->font());
        QRect text(QPoint(0, 0), QSize(metrics.horizontalAdvance(button->text()), metrics.height()));
        text.moveCenter(button->rect().center());
        const QRect box(button->mapTo(on, text.topLeft()), text.size());
        if (button->isChecked() || i == chosen)
            boxes.prepend(box);
        else
            boxes.append(box);
    }
    return boxes;
}

// An ad of the given source, as the pool hands it to a list row.
AdMediationNativeInfoPtr adFrom(const QString &source)
{
    auto info = std::make_shared<AdMediationNativeInfo>();
    info->contextDic = {{QStringLiteral("title"), QStringLiteral("夜里也看得清的广告")},
                        {QStringLiteral("desc"), QStringLiteral("一行说明文字，长得足以伸到标签旁边去，看它停在哪里")},
                        {QStringLiteral("pname"), source}};
    return info;
}

} // namespace

Q_DECLARE_METATYPE(Row)
Q_DECLARE_METATYPE(Tabs)
Q_DECLARE_METATYPE(ActionButton)

class TestRowContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { History::defaultHistory()->clear(); }
    void cleanupTestCase()
    {
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setThreadBKOption(0);
    }

    void rowTexts_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<Row>("row");
        QTest::addColumn<QString>("label");
        const QList<std::tuple<const char *, Row, const char *>> texts{
            {"list title", Row::Thread, "titleLabel"},
            {"list author", Row::Thread, "writterLabel"},
            {"list metadata", Row::Thread, "dateLabel"},
            {"list reply count", Row::Thread, "replyLabel"},
            {"current row", Row::CurrentThread, "titleLabel"},
            {"current row, selected", Row::SelectedCurrentThread, "titleLabel"},
            {"paired title", Row::Pair, "leftTitle"},
            {"paired metadata", Row::Pair, "leftInfo"},
            {"board title", Row::Board, "titleLabel"},
            {"board description", Row::Board, "topicDes"},
            {"more row, loading", Row::MoreLoading, "textLabel"},
            {"settings row", Row::SettingsButton, "titleLabel"},
            {"settings row value", Row::SettingsButton, "valueLabel"},
            {"settings switch row", Row::SettingsSwitch, "titleLabel"},
        };
        for (bool night : {false, true}) {
            for (const auto &[name, row, label] : texts)
                QTest::addRow("%s, %s", night ? "night" : "day", name) << night << row << QString::fromLatin1(label);
        }
    }

    void rowTexts()
    {
        QFETCH(bool, night);
        QFETCH(Row, row);
        QFETCH(QString, label);
        Settings::defaultSetting()->setNight(night);
        BBSDelegate delegate;
        std::unique_ptr<TableViewCell> cell = makeRow(row, delegate);
        QVERIFY(cell);
        cell->resize(360, cell->height());
        auto *text = cell->findChild<QLabel *>(label);
        QVERIFY2(text && !text->text().isEmpty(), qPrintable(label));
        const QImage picture = cell->grab().toImage();
        const QRect area(text->mapTo(cell.get(), QPoint(0, 0)), text->size());
        // A selected row lies on its selection background (drawn by its table, not by the row).
        const QColor background = row == Row::SelectedCurrentThread
                                      ? cell->selectedBackgroundView()->palette().color(QPalette::Window)
                                      : backgroundUnder(picture, area);
        const QColor ink = text->palette().color(QPalette::WindowText);
        const double ratio = ContrastRatio::between(ContrastRatio::composite(ink, background), background);
        qInfo("%s %s: %s on %s, %.2f:1", night ? "night" : "day", QTest::currentDataTag(), qPrintable(ink.name()),
              qPrintable(background.name()), ratio);
        QVERIFY2(ratio >= kBodyTextFloor, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }

    // The tab bar under the lists: each tab's title and icon against the bar, the selected tab and
    // the others, on every bar colour of the day (one per reading theme) and of the night: 4.5:1
    // or more, the selected tab blue and the others grey.
    void tabBar_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("background");
        QTest::addColumn<bool>("selected");
        for (bool selected : {true, false}) {
            const char *tab = selected ? "selected tab" : "other tab";
            for (int option = 0; option < 4; ++option)
                QTest::addRow("day, background %d, %s", option, tab) << false << option << selected;
            QTest::addRow("night, %s", tab) << true << 0 << selected;
        }
    }
    void tabBar()
    {
        QFETCH(bool, night);
        QFETCH(int, background);
        QFETCH(bool, selected);
        Settings *settings = Settings::defaultSetting();
        settings->setThreadBKOption(background);
        settings->setNight(night);
        VLBBSTabBarController tabs;
        QList<ViewController *> screens;
        for (const char *title : MainInterface::kTabTitles) {
            auto *screen = new ViewController;
            screen->setTitle(QString::fromUtf8(title));
            screens << screen;
        }
        tabs.setViewControllers(screens);
        tabs.view()->resize(320, 660);
        TabBar *bar = tabs.tabBar();
        const int index = selected ? 0 : 2;
        TabBarItem *item = bar->items().at(index);
        QToolButton *button = bar->buttonAt(index);
        QVERIFY(item && button && !button->text().isEmpty());
        const QImage picture = bar->grab().toImage();
        keep(picture, night ? QStringLiteral("tab-bar-night") : QStringLiteral("tab-bar-day-%1").arg(background));
        const QColor under = backgroundUnder(picture, button->geometry());
        QCOMPARE(under.rgb(), settings->backgroundColor().rgb());
        const QColor title = item->titleColor(selected);
        const std::optional<QColor> glyph = glyphColour((selected ? item->selectedImage() : item->image()).pixmap(56).toImage());
        QVERIFY2(glyph, "the tab's icon has no opaque pixel to measure");
        const QColor icon = *glyph;
        const double titleRatio = ratioOf(title, under), iconRatio = ratioOf(icon, under);
        qInfo("%s: title %s %.2f:1, icon %s %.2f:1 on %s", QTest::currentDataTag(), qPrintable(title.name()), titleRatio,
              qPrintable(icon.name()), iconRatio, qPrintable(under.name()));
        QVERIFY(button->font().pixelSize() >= 11);
        QVERIFY2(titleRatio >= kBodyTextFloor, qPrintable(QStringLiteral("title %1:1").arg(titleRatio, 0, 'f', 2)));
        QVERIFY2(iconRatio >= kBodyTextFloor, qPrintable(QStringLiteral("icon %1:1").arg(iconRatio, 0, 'f', 2)));
        // Told apart by colour: the selected tab a saturated blue, the others a grey.
        for (const QColor &ink : {title, icon}) {
            if (selected) {
                QVERIFY2(ink.hsvHue() >= 200 && ink.hsvHue() <= 230 && ink.hsvSaturation() >= 200, qPrintable(ink.name()));
            } else {
                QVERIFY2(ink.hsvSaturation() <= 60, qPrintable(ink.name()));
            }
        }
        QCOMPARE(icon.rgb(), title.rgb());
    }

    // An ad row's source tag "推广": readable in colour and size on every list background, and
    // whole beside the list's scroll bar.
    void adTag_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("background");
        QTest::addColumn<QString>("source");
        const QString networkB = AdMediationNativeLoader::networkBSourceName();
        for (int option = 0; option < 4; ++option) {
            QTest::addRow("day, background %d, network B", option) << false << option << networkB;
            QTest::addRow("day, background %d, another network", option) << false << option << QStringLiteral("other");
        }
        QTest::newRow("night, network B") << true << 0 << networkB;
        QTest::newRow("night, another network") << true << 0 << QStringLiteral("other");
    }
    void adTag()
    {
        QFETCH(bool, night);
        QFETCH(int, background);
        QFETCH(QString, source);
        Settings *settings = Settings::defaultSetting();
        settings->setThreadBKOption(background);
        settings->setNight(night);
        // The row in a list's scroll view with more rows than fit: its scroll bar shows.
        ScrollView list;
        list.resize(360, 140);
        QPalette palette = list.palette();
        palette.setColor(QPalette::Window, settings->backgroundColor2());
        list.setPalette(palette);
        list.setAutoFillBackground(true);
        std::unique_ptr<VLAdNCBaseCell> cell(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 360, VLAdNCBaseCell::CellHeight()),
                                                                                 adFrom(source), 0, &list));
        cell->show();
        cell->willShow();
        QLabel *tag = cell->findChild<QLabel *>(QStringLiteral("adsource"));
        QVERIFY(tag);
        QCOMPARE(tag->text(), QStringLiteral("推广"));
        const QImage picture = list.grab().toImage();
        const QRect area(tag->mapTo(&list, QPoint(0, 0)), tag->size());
        const QColor under = backgroundUnder(picture, area);
        const QColor ink = tag->palette().color(QPalette::WindowText);
        const double ratio = ratioOf(ink, under);
        qInfo("%s: %s on %s, %.2f:1, %d px", QTest::currentDataTag(), qPrintable(ink.name()), qPrintable(under.name()), ratio,
              tag->font().pixelSize());
        QVERIFY2(ratio >= kBodyTextFloor, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
        QVERIFY(tag->font().pixelSize() >= 12);
        // Whole: its text fits its box, the description ends before it, and the list's scroll
        // bar (over the right edge of every row) leaves it alone.
        const QFontMetrics metrics(tag->font());
        QVERIFY(metrics.horizontalAdvance(tag->text()) <= tag->width() && metrics.height() <= tag->height());
        QVERIFY(cell->desc()->geometry().right() < tag->geometry().left());
        list.setContentSize(QSize(360, 1000));
        list.show();
        QScrollBar *scrollBar = nullptr;
        for (QScrollBar *bar : list.findChildren<QScrollBar *>())
            if (bar->orientation() == Qt::Vertical)
                scrollBar = bar;
        QTRY_VERIFY(scrollBar && scrollBar->isVisible());
        const QRect barArea(scrollBar->mapTo(&list, QPoint(0, 0)), scrollBar->size());
        QVERIFY2(!barArea.intersects(area), qPrintable(QStringLiteral("tag ends at %1, scroll bar starts at %2")
                                                           .arg(area.right()).arg(barArea.left())));
        keep(list.grab().toImage(), QStringLiteral("ad-row-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','))));
        settings->setThreadBKOption(0);
    }

    // The hints of the search fields (what the field searches, shown while it is empty) read on
    // the field by day on every reading background and at night.
    void searchHints_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("background");
        QTest::addColumn<bool>("microForums");
        for (bool micro : {false, true}) {
            const char *field = micro ? "micro-forum search" : "search tab";
            for (int option = 0; option < 4; ++option)
                QTest::addRow("day, background %d, %s", option, field) << false << option << micro;
            QTest::addRow("night, %s", field) << true << 0 << micro;
        }
    }
    void searchHints()
    {
        QFETCH(bool, night);
        QFETCH(int, background);
        QFETCH(bool, microForums);
        Settings *settings = Settings::defaultSetting();
        settings->setThreadBKOption(background);
        settings->setNight(night);
        settings->setFilterOption(microForums ? 3 : 0);
        ViewController *root = microForums ? static_cast<ViewController *>(new ListViewController_iPad)
                                           : static_cast<ViewController *>(new SearchViewController_iPad);
        ListScreen screen(root);
        SearchBar *bar = nullptr;
        if (auto *boards = qobject_cast<ListViewController_iPad *>(root)) {
            QTRY_VERIFY(boards->searchBar() && boards->searchBar()->isVisible());
            bar = boards->searchBar();
        } else {
            auto *search = qobject_cast<SearchViewController_iPad *>(root);
            QTRY_VERIFY(search->mSearchBar() && search->mSearchBar()->isVisible());
            bar = search->mSearchBar();
        }
        QLineEdit *field = bar->textField();
        QVERIFY(field->text().isEmpty() && !field->placeholderText().isEmpty());
        const QImage picture = field->grab().toImage();
        const QColor ground = ContrastRatio::commonestColour(picture, field->rect());
        const QColor hint = field->palette().color(QPalette::PlaceholderText);
        const double ratio = ratioOf(hint, ground);
        // The hint as drawn: the ink inside the field's rounded corners (an empty field without
        // the keys draws nothing else there).
        const QRect line = field->rect().adjusted(6, 0, -6, 0);
        const Measured drawn = measure(picture, line);
        qInfo("%s: \"%s\" %s (drawn %s) on %s, %.2f:1, drawn %.2f:1", QTest::currentDataTag(), qPrintable(field->placeholderText()),
              qPrintable(QColor(hint.rgba()).name(QColor::HexArgb)), qPrintable(drawn.ink.name()), qPrintable(ground.name()), ratio,
              drawn.ratio());
        keep(picture, QStringLiteral("search-hint-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','))));
        // A hint of its own colour, not the text's at half strength.
        QCOMPARE(hint.alpha(), 255);
        QVERIFY2(ratio >= kBodyTextFloor, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
        QCOMPARE(drawn.ground.rgb(), ground.rgb());
        QVERIFY2(drawn.ratio() >= kBodyTextFloor, qPrintable(QStringLiteral("drawn %1:1").arg(drawn.ratio(), 0, 'f', 2)));
        settings->setFilterOption(0);
        settings->setNight(false);
        settings->setThreadBKOption(0);
    }

    // The tab-like controls over the lists, on every reading background by day and at night: the
    // selected title and the others, as drawn. A screen built by day and switched to the night
    // while it shows (and back) takes the new colours too.
    void tabTitles_data()
    {
        QTest::addColumn<Tabs>("tabs");
        QTest::addColumn<int>("background");
        QTest::addColumn<bool>("night");
        QTest::addColumn<bool>("switchedWhileShown");
        const QList<std::pair<const char *, Tabs>> controls{{"所有/收藏", Tabs::BoardModes},
                                                             {"全部/原创/图片", Tabs::SubBoards},
                                                             {"全文/标题/作者", Tabs::SearchScopes},
                                                             {"帖子/消息/工具", Tabs::UserPanes},
                                                             {"主帖/回帖", Tabs::UserChannels}};
        for (const auto &[name, tabs] : controls) {
            for (int option = 0; option < 4; ++option)
                QTest::addRow("%s, day, background %d", name, option) << tabs << option << false << false;
            QTest::addRow("%s, night", name) << tabs << 0 << true << false;
            QTest::addRow("%s, night, switched while shown", name) << tabs << 0 << true << true;
            QTest::addRow("%s, day, switched while shown", name) << tabs << 0 << false << true;
        }
    }
    void tabTitles()
    {
        QFETCH(Tabs, tabs);
        QFETCH(int, background);
        QFETCH(bool, night);
        QFETCH(bool, switchedWhileShown);
        Settings *settings = Settings::defaultSetting();
        settings->setNight(switchedWhileShown ? !night : night);
        settings->setThreadBKOption(background);
        settings->setFilterOption(0);
        // The control's widget, and where its titles are once it shows.
        QWidget *control = nullptr;
        std::function<QList<QRect>()> titleBoxes;
        std::unique_ptr<ListScreen> screen;
        switch (tabs) {
        case Tabs::BoardModes: {
            auto *boards = new ListViewController_iPad;
            screen = std::make_unique<ListScreen>(boards);
            ChannelScrollView *strip = nullptr;
            QTRY_VERIFY((strip = boards->topSectionScrollView()) && strip->isVisible());
            control = strip;
            titleBoxes = [strip] { return stripTabs(strip, strip); };
            break;
        }
        case Tabs::SubBoards: {
            auto *board = new CategoryController_iPad;
            board->setTopic(BBSTopic::initWithValueLink(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml")));
            screen = std::make_unique<ListScreen>(board);
            ChannelScrollView *strip = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((strip = board->view()->findChild<ChannelScrollView *>(QStringLiteral("sectionScrollView")))
                                         && strip->isVisible() && strip->channelView()->items().size() >= 3,
                                     10000);
            control = strip;
            titleBoxes = [strip] { return stripTabs(strip, strip); };
            break;
        }
        case Tabs::SearchScopes: {
            auto *search = new SearchViewController_iPad;
            screen = std::make_unique<ListScreen>(search);
            QTRY_VERIFY(search->mSearchBar() && search->mSearchBar()->scopeBar() && search->mSearchBar()->scopeBar()->isVisible());
            SearchBar *bar = search->mSearchBar();
            control = bar;
            titleBoxes = [bar] { return buttonTexts(bar->scopeButtons(), bar, bar->selectedScopeButtonIndex()); };
            break;
        }
        case Tabs::UserPanes:
        case Tabs::UserChannels: {
            UserAccountViewController *page = ownUserPage();
            QVERIFY(page);
            screen = std::make_unique<ListScreen>(page);
            if (tabs == Tabs::UserChannels) {
                ChannelScrollView *strip = nullptr;
                QTRY_VERIFY((strip = page->view()->findChild<ChannelScrollView *>(QStringLiteral("sectionScrollView")))
                            && strip->isVisible() && strip->channelView()->items().size() >= 2);
                control = strip;
                titleBoxes = [strip] { return stripTabs(strip, strip); };
                break;
            }
            QWidget *segments = nullptr;
            QTRY_VERIFY((segments = page->view()->findChild<QWidget *>(QStringLiteral("segView"))) && segments->isVisible());
            QList<QPushButton *> buttons;
            for (const char *name : {"b1", "b2", "b3"})
                buttons << segments->findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY(!buttons.contains(nullptr));
            control = segments;
            titleBoxes = [buttons, segments] { return buttonTexts(buttons, segments, 0); };
            break;
        }
        }
        if (switchedWhileShown)
            settings->setNight(night);
        const QImage picture = control->grab().toImage();
        const QList<QRect> boxes = titleBoxes();
        QVERIFY(boxes.size() >= 2);
        const char *pictureNames[] = {"board-modes", "sub-boards", "search-scopes", "user-panes", "user-channels"};
        const QString pictureName = QStringLiteral("tabs-%1-%2-background-%3%4")
                                        .arg(QLatin1String(night ? "night" : "day"), QLatin1String(pictureNames[int(tabs)]))
                                        .arg(background)
                                        .arg(QLatin1String(switchedWhileShown ? "-switched" : ""));
        keep(picture, pictureName);
        keep(screen->window.grab().toImage(), pictureName + QStringLiteral("-window"));
        for (int i = 0; i < boxes.size(); ++i) {
            const Measured text = measure(picture, boxes.at(i));
            qInfo("%s, %s: %s on %s, %.2f:1", QTest::currentDataTag(), i == 0 ? "selected" : "other",
                  qPrintable(text.ink.name()), qPrintable(text.ground.name()), text.ratio());
            // Measured on the theme's own ground: a dark one at night, a light one by day.
            const double groundLuminance = ContrastRatio::relativeLuminance(text.ground);
            QVERIFY2(night ? groundLuminance < 0.05 : groundLuminance > 0.7, qPrintable(text.ground.name()));
            QVERIFY2(text.ratio() >= kBodyTextFloor,
                     qPrintable(QStringLiteral("%1 tab %2: %3:1").arg(i == 0 ? "selected" : "other").arg(i).arg(text.ratio(), 0, 'f', 2)));
        }
        // The selected title stands apart from the others by its colour, not by its weight alone.
        const Measured selected = measure(picture, boxes.at(0)), other = measure(picture, boxes.at(1));
        QVERIFY2(selected.ink.hsvSaturation() >= 150 && other.ink.hsvSaturation() <= 30,
                 qPrintable(selected.ink.name() + QLatin1Char(' ') + other.ink.name()));
        settings->setNight(false);
        settings->setThreadBKOption(0);
    }

    // The yellow action buttons: "退出登录" and "删除帐号" of the own user page's tools, "登录" of
    // the login sheet and "确定" of the reader's page chooser, their titles as drawn on the
    // button, by day and at night. All four wear the same colours.
    void actionButtons_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<ActionButton>("which");
        const QList<std::pair<const char *, ActionButton>> buttons{{"退出登录", ActionButton::LogOut},
                                                                    {"删除帐号", ActionButton::DeleteAccount},
                                                                    {"登录", ActionButton::LogIn},
                                                                    {"确定", ActionButton::PageChooserOk}};
        for (bool night : {false, true}) {
            for (const auto &[name, which] : buttons)
                QTest::addRow("%s, %s", name, night ? "night" : "day") << night << which;
        }
    }
    void actionButtons()
    {
        QFETCH(bool, night);
        QFETCH(ActionButton, which);
        Settings::defaultSetting()->setNight(night);
        QAbstractButton *button = nullptr;
        std::unique_ptr<ListScreen> screen;
        std::unique_ptr<QWidget> chooserWindow;
        switch (which) {
        case ActionButton::LogIn: {
            auto *login = new AddUserViewController;
            screen = std::make_unique<ListScreen>(login);
            QTRY_VERIFY((button = login->loginButton()) && button->isVisible());
            break;
        }
        case ActionButton::LogOut:
        case ActionButton::DeleteAccount: {
            UserAccountViewController *page = ownUserPage();
            QVERIFY(page);
            screen = std::make_unique<ListScreen>(page);
            QTRY_VERIFY(page->b3() && page->b3()->isVisible());
            page->b3()->click();
            const QString name = which == ActionButton::LogOut ? QStringLiteral("btnLogin") : QStringLiteral("btnDel");
            QTRY_VERIFY((button = page->view()->findChild<QPushButton *>(name)) && button->isVisible());
            break;
        }
        case ActionButton::PageChooserOk: {
            // The chooser over a reading page of the theme's colour, as the reader shows it.
            chooserWindow = std::make_unique<QWidget>();
            chooserWindow->resize(400, 400);
            QPalette palette = chooserWindow->palette();
            palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor());
            chooserWindow->setPalette(palette);
            chooserWindow->setAutoFillBackground(true);
            MenuView *chooser = MenuView::loadFromNib();
            QVERIFY(chooser);
            chooser->setParent(chooserWindow.get());
            chooser->move(20, 20);
            chooser->setTotalRow(3);
            chooserWindow->show();
            QTRY_VERIFY((button = chooser->btnOk()) && button->isVisible());
            break;
        }
        }
        QVERIFY(!button->text().isEmpty());
        const QImage picture = button->grab().toImage();
        const QFontMetrics metrics(button->font());
        QRect title(QPoint(0, 0), QSize(metrics.horizontalAdvance(button->text()), metrics.height()));
        title.moveCenter(button->rect().center());
        const Measured text = measure(picture, title);
        qInfo("%s: \"%s\" %s on %s, %.2f:1", QTest::currentDataTag(), qPrintable(button->text()), qPrintable(text.ink.name()),
              qPrintable(text.ground.name()), text.ratio());
        const char *pictureNames[] = {"logout", "delete-account", "login", "page-chooser"};
        keep((chooserWindow ? chooserWindow->grab() : screen->window.grab()).toImage(),
             QStringLiteral("action-button-%1-%2").arg(QLatin1String(pictureNames[int(which)]), QLatin1String(night ? "night" : "day")));
        // The theme's button: its fill is the theme's, whichever screen drew it.
        const Theme theme = Settings::defaultSetting()->theme();
        QCOMPARE(text.ground.rgb(), theme.actionButtonColor().rgb());
        QVERIFY2(text.ratio() >= kBodyTextFloor, qPrintable(QStringLiteral("%1:1").arg(text.ratio(), 0, 'f', 2)));
        Settings::defaultSetting()->setNight(false);
    }

    // The composer's phrase picker: a row under the pointer's press lies on a ground of its own
    // and its text reads there, by day and at night.
    void phrasePickerChosenRow_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void phrasePickerChosenRow()
    {
        QFETCH(bool, night);
        Settings::defaultSetting()->setNight(night);
        std::unique_ptr<VLWordsView> picker(VLWordsView::loadFromNib());
        QVERIFY(picker);
        picker->autoUpdate();
        picker->resize(360, 300);
        picker->show();
        TableView *table = picker->mTableView();
        QTRY_VERIFY(table && table->numberOfRowsInSection(0) >= 3);
        WordCell *cell = nullptr;
        QTRY_VERIFY((cell = qobject_cast<WordCell *>(table->cellForRowAtIndexPath(IndexPath(0, 1)))) && cell->isVisible());
        const QImage before = picker->grab().toImage();
        const QPoint middle = cell->rect().center();
        QTest::mousePress(cell, Qt::LeftButton, {}, middle);
        QTRY_VERIFY(cell->isHighlighted());
        QLabel *label = cell->mTextLabel();
        QVERIFY(label && !label->text().isEmpty());
        const QImage picture = cell->grab().toImage();
        const QFontMetrics metrics(label->font());
        const QRect area(label->mapTo(cell, QPoint(0, (label->height() - metrics.height()) / 2)),
                         QSize(qMin(label->width(), metrics.horizontalAdvance(label->text())), metrics.height()));
        const Measured text = measure(picture, area);
        const QColor rowGround = ContrastRatio::commonestColour(before, QRect(cell->mapTo(picker.get(), QPoint(0, 0)), cell->size()));
        qInfo("%s: %s on %s (rows on %s), %.2f:1", QTest::currentDataTag(), qPrintable(text.ink.name()),
              qPrintable(text.ground.name()), qPrintable(rowGround.name()), text.ratio());
        keep(picker->grab().toImage(), QStringLiteral("phrase-picker-chosen-%1").arg(QLatin1String(night ? "night" : "day")));
        // Marked: the chosen row's ground is not the others'.
        QVERIFY2(text.ground.rgb() != rowGround.rgb(), qPrintable(text.ground.name()));
        QVERIFY2(text.ratio() >= kBodyTextFloor, qPrintable(QStringLiteral("%1:1").arg(text.ratio(), 0, 'f', 2)));
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(-10, -10));
        Settings::defaultSetting()->setNight(false);
    }
};

MOLAN_TEST_MAIN(TestRowContrast)
#include "tst_row_contrast.moc"
