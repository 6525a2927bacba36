// Whether the texts of the list and settings rows read against what the row paints under them,
// by day and at night: the text colour each label is given and the background measured from a
// picture of the row, as WCAG contrast ratios (4.5:1 for body text).
#include "MolanTest.h"

#include "BrowseTesting.h"

#include "app/BBSDelegate.h"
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

#include <QHash>
#include <QLabel>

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

} // namespace

Q_DECLARE_METATYPE(Row)

class TestRowContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { History::defaultHistory()->clear(); }
    void cleanupTestCase() { Settings::defaultSetting()->setNight(false); }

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
};

MOLAN_TEST_MAIN(TestRowContrast)
#include "tst_row_contrast.moc"
