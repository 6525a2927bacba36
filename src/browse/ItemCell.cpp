/*
 * Shows one thread as a list row: title, author, a description or date line, and a reply line.
 * awakeFromNib looks up the labels, setItem stores the thread and updateUI fills them, starting
 * with updateBackground for fonts and colours. The title's font depends on whether the thread is
 * in the history, and its colour on whether it is the app's current thread. A font change can
 * alter the room two title lines need, so the title is fitted again after each layout and each
 * background update.
 */
#include "ItemCell.h"

#include "BBSDelegate.h"
#include "BBSItem.h"
#include "History.h"
#include "LabelTextColor.h"
#include "NibStretch.h"
#include "Settings.h"
#include "UiClassRegistry.h"
#include "Utility.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("ItemCell"), [](QWidget *parent) -> QWidget * {
        return new ItemCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();

// For example, -1 stored in a quint64 becomes 18446744073709551615, which would otherwise be
// printed as a reply count.
bool isUnknownCount(quint64 count)
{
    // The unknown mark, and anything that reads negative as a signed count.
    return count == BBSItem::ReplyNumberUnknown || static_cast<qint64>(count) < 0;
}
} // namespace

ItemCell::ItemCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
}

ItemCell::~ItemCell() = default;

ItemCell *ItemCell::loadFromNib(const QString &className)
{
    return qobject_cast<ItemCell *>(Utility::loadNib(className));
}

void ItemCell::awakeFromNib()
{
    // findChild gives null when the interface file has no label of that name, so later code checks
    // these pointers before using them.
    m_titleLabel = contentView()->findChild<QLabel *>(QStringLiteral("titleLabel"));
    m_writterLabel = contentView()->findChild<QLabel *>(QStringLiteral("writterLabel"));
    m_dateLabel = contentView()->findChild<QLabel *>(QStringLiteral("dateLabel"));
    m_replyLabel = contentView()->findChild<QLabel *>(QStringLiteral("replyLabel"));
    m_indicatorView = contentView()->findChild<QLabel *>(QStringLiteral("indicatorView"));
    contentView()->resize(size());
    // The content view takes the cell's size first, so what is recorded belongs to that size.
    NibStretch::record(contentView());
    initCommon();
}

void ItemCell::layoutSubviews()
{
    VLTableViewCell::layoutSubviews();
    NibStretch::apply(contentView());
    // Comes last because it moves the labels from the places the two steps above gave them.
    fitTwoTitleLines();
}

void ItemCell::fitTwoTitleLines()
{
    if (!m_titleLabel || !m_titleLabel->wordWrap())
        return;
    // The title's box in the interface file holds two lines of a smaller type than the title font
    // here: the second line would be cut by the line below it. The row keeps its height; the
    // bottom line moves down into the spare room under it, the title up into the room above.
    QRect title = m_titleLabel->geometry();
    // For example, a line spacing of 20 and a title box 34 high give a need of 6. Once the box
    // holds two lines the need is 0 or less, so a repeated call moves nothing.
    const int need = 2 * QFontMetrics(m_titleLabel->font()).lineSpacing() - title.height();
    if (need <= 0)
        return;
    const QList<QLabel *> below{m_writterLabel.data(), m_dateLabel.data(), m_replyLabel.data()};
    int bottomRoom = contentView()->height();
    for (QLabel *label : below) {
        // The label reaching lowest sets the room for all of them, so they move by the same
        // amount. In a content view 70 high, a label whose bottom is 66 leaves 70 - 66 - 1 = 3.
        if (label && label->y() >= title.bottom())
            bottomRoom = qMin(bottomRoom, contentView()->height() - label->geometry().bottom() - 1);
    }
    // With a need of 6 and a room of 3 the labels go down by 3; a negative room counts as 0.
    const int down = qBound(0, bottomRoom, need);
    for (QLabel *label : below) {
        if (label && label->y() >= title.bottom())
            label->move(label->x(), label->y() + down);
    }
    constexpr int kTopMargin = 2;
    // The title takes only what the move down did not cover: with its top at 8 the room above is
    // 6, the rest needed is 3, so it rises by 3.
    const int up = qBound(0, title.top() - kTopMargin, need - down);
    // setTop keeps the bottom edge, so the box grows from 34 to 37 here, and the next line adds
    // the 3 below to reach 40.
    title.setTop(title.top() - up);
    title.setHeight(title.height() + down);
    m_titleLabel->setGeometry(title);
}

QString ItemCell::replyText(quint64 count, const QString &separator)
{
    // The null text means "no count" to updateUI, which then looks for a date instead. A count of
    // 0 is known and is shown.
    if (isUnknownCount(count))
        return QString();
    return QString::number(count) + separator + QStringLiteral("回复");
}

QFont ItemCell::titleFont(bool read)
{
    QFont font;
    font.setPointSizeF(15);
    font.setBold(!read);
    return font;
}

void ItemCell::setItem(const std::shared_ptr<BBSItem> &item)
{
    // The hooks run only for a different object, one while m_item is still the old thread and one
    // after the change. The same object still goes through updateUI, so changes to its fields are
    // shown.
    if (item != m_item) {
        itemWillChanged();
        m_item = item;
        itemDidChanged();
    }
    updateUI();
}

void ItemCell::updateUI()
{
    updateBackground();
    const BBSItem *item = m_item.get();
    if (m_titleLabel)
        m_titleLabel->setText(item ? Utility::filterString(item->title()) : QString());
    if (m_writterLabel)
        m_writterLabel->setText(item ? item->author() : QString());
    if (!item) {
        if (m_dateLabel)
            m_dateLabel->clear();
        if (m_replyLabel)
            m_replyLabel->clear();
        return;
    }
    // The description line: the first of description, post date and update date the thread has.
    const QStringList dates{item->otherDes(), item->postDateString(), item->updateDateString()};
    int used = -1;
    // For an empty description, a post date "03-01" and an update date "03-02", used becomes 1 and
    // the date line shows "03-01".
    for (int i = 0; i < dates.size(); ++i) {
        if (!dates.at(i).isEmpty()) {
            used = i;
            break;
        }
    }
    if (m_dateLabel)
        m_dateLabel->setText(used >= 0 ? dates.at(used) : QString());
    // The reply line: the count, else a date the line above did not take. A thread without either
    // shows none (a reused row must not keep the previous thread's line).
    QString reply = replyText(item->mReplyNumber());
    if (reply.isNull()) {
        // Starting at 1 keeps the description out of the reply line. In the example above index 1
        // is taken, so a thread with an unknown count shows "03-02" here.
        for (int i = 1; i < dates.size(); ++i) {
            if (i != used && !dates.at(i).isEmpty()) {
                reply = dates.at(i);
                break;
            }
        }
    }
    if (m_replyLabel)
        m_replyLabel->setText(reply);
}

void ItemCell::updateBackground()
{
    VLTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    if (m_titleLabel) {
        m_titleLabel->setFont(titleFont(isVisited()));
        // Bold and regular type can differ in line spacing, so the fit follows the font change.
        fitTwoTitleLines();
        setLabelTextColor(m_titleLabel, isCurrentThread(m_item.get()) ? currentThreadColor() : settings->frontColor());
    }
    setLabelTextColor(m_writterLabel, settings->frontGrayColor());
    setLabelTextColor(m_dateLabel, settings->frontGrayColor());
    setLabelTextColor(m_replyLabel, settings->frontGrayColor());
}

// Changes only the font, and only until the next updateBackground sets it again from isVisited().
void ItemCell::setReaded()
{
    if (m_titleLabel)
        m_titleLabel->setFont(Settings::defaultSetting()->readedTextFont());
}

bool ItemCell::isVisited(const BBSItem *item)
{
    // A thread without an address never counts as visited; otherwise it would match a history
    // entry that has none either.
    if (!item || item->urlString().isEmpty())
        return false;
    for (const auto &entry : History::defaultHistory()->list()) {
        if (entry && entry->urlString() == item->urlString())
            return true;
    }
    return false;
}

bool ItemCell::isNight()
{
    return Settings::defaultSetting()->night();
}

bool ItemCell::isCurrentThread(const BBSItem *item)
{
    BBSDelegate *delegate = BBSDelegate::shareAppDelegate();
    if (!item || !delegate)
        return false;
    const std::shared_ptr<BBSItem> current = delegate->bbsObject();
    if (!current)
        return false;
    // The same object is current even without an address. Two different objects need equal,
    // non-empty addresses, so two threads lacking one are not taken for the same.
    return current.get() == item || (!item->urlString().isEmpty() && current->urlString() == item->urlString());
}
