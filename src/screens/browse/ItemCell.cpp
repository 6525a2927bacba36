#include "screens/browse/ItemCell.h"

#include "screens/shell/AppContext.h"
#include "forum/Model/BBSItem.h"
#include "foundation/Common/ElidedLabelText.h"
#include "forum/Model/History.h"
#include "foundation/Common/LabelTextColor.h"
#include "screens/browse/NibStretch.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("ItemCell"), [](QWidget *parent) -> QWidget * {
        return new ItemCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();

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

ItemCell *ItemCell::dequeue(TableView *tableView, const QString &className,
                            const std::function<void(ItemCell *)> &configure)
{
    tableView->registerCellMaker(className, [className, configure] {
        ItemCell *cell = loadFromNib(className);
        if (!cell)
            return cell;
        cell->setSelectionStyle(SelectionStyle::Blue);
        if (configure)
            configure(cell);
        return cell;
    });
    return qobject_cast<ItemCell *>(tableView->dequeueReusableCellWithIdentifier(className));
}

void ItemCell::showAtRow(const std::shared_ptr<BBSItem> &item, int row)
{
    setRevert(row % 2 == 0);
    setItem(item);
    updateBackground();
}

void ItemCell::awakeFromNib()
{
    m_titleLabel = contentView()->findChild<QLabel *>(QStringLiteral("titleLabel"));
    m_writterLabel = contentView()->findChild<QLabel *>(QStringLiteral("writterLabel"));
    m_dateLabel = contentView()->findChild<QLabel *>(QStringLiteral("dateLabel"));
    m_replyLabel = contentView()->findChild<QLabel *>(QStringLiteral("replyLabel"));
    m_indicatorView = contentView()->findChild<QLabel *>(QStringLiteral("indicatorView"));
    if (m_dateLabel)
        m_dateColumn = m_dateLabel->x();
    contentView()->resize(size());
    NibStretch::record(contentView());
    initCommon();
}

void ItemCell::layoutSubviews()
{
    VLTableViewCell::layoutSubviews();
    NibStretch::apply(contentView());
    fitTwoTitleLines();
    layoutBottomLine();
    refitTexts();
}

void ItemCell::refitTexts()
{
    for (QLabel *label : {m_titleLabel.data(), m_writterLabel.data(), m_dateLabel.data(), m_replyLabel.data()})
        ElidedLabelText::refit(label);
}

void ItemCell::layoutBottomLine()
{
    // The interface file's fixed widths cut a long date ("09:0"): the reply line and the date
    // take the width their texts need, the date in its column while the row has room. The author
    // (a short name) stays whole up to half the line; a long date or a search's snippet ends in
    // "…" instead.
    if (!m_writterLabel || !m_dateLabel || !m_replyLabel || m_dateColumn < 0)
        return;
    constexpr int kGap = 6;
    auto need = [](const QLabel *label) {
        const QString text = ElidedLabelText::fullText(label);
        return text.isEmpty() ? 0 : QFontMetrics(label->font()).horizontalAdvance(text) + 2 * label->margin() + 2;
    };
    const int left = m_writterLabel->x();
    const int right = contentView()->width() - left;
    const int replyWidth = qMin(need(m_replyLabel), qMax(0, right - left));
    const int replyX = right - replyWidth;
    const int authorLeast = QFontMetrics(m_writterLabel->font()).horizontalAdvance(QStringLiteral("作者…"));
    const int authorWidth = qMax(authorLeast, qMin(need(m_writterLabel), (replyX - left) / 2));
    const int dateNeed = need(m_dateLabel);
    const int dateX = qMax(left + authorWidth + kGap, qMin(m_dateColumn, replyX - kGap - dateNeed));
    const int dateWidth = qMax(0, qMin(dateNeed, replyX - kGap - dateX));
    m_writterLabel->setGeometry(left, m_writterLabel->y(), qMax(0, dateX - kGap - left), m_writterLabel->height());
    m_dateLabel->setGeometry(dateX, m_dateLabel->y(), dateWidth, m_dateLabel->height());
    m_replyLabel->setGeometry(replyX, m_replyLabel->y(), replyWidth, m_replyLabel->height());
}

void ItemCell::fitTwoTitleLines()
{
    if (!m_titleLabel || !m_titleLabel->wordWrap())
        return;
    // The title's box in the interface file holds two lines of a smaller type than the title font
    // here: the second line would be cut by the line below it. The row keeps its height; the
    // bottom line moves down into the spare room under it, the title up into the room above.
    QRect title = m_titleLabel->geometry();
    const int need = 2 * ElidedLabelText::lineHeight(m_titleLabel->font()) - title.height();
    if (need <= 0)
        return;
    const QList<QLabel *> below{m_writterLabel.data(), m_dateLabel.data(), m_replyLabel.data()};
    int bottomRoom = contentView()->height();
    for (QLabel *label : below) {
        if (label && label->y() >= title.bottom())
            bottomRoom = qMin(bottomRoom, contentView()->height() - label->geometry().bottom() - 1);
    }
    const int down = qBound(0, bottomRoom, need);
    for (QLabel *label : below) {
        if (label && label->y() >= title.bottom())
            label->move(label->x(), label->y() + down);
    }
    constexpr int kTopMargin = 2;
    const int up = qBound(0, title.top() - kTopMargin, need - down);
    title.setTop(title.top() - up);
    title.setHeight(title.height() + down);
    m_titleLabel->setGeometry(title);
}

QString ItemCell::replyText(quint64 count, const QString &separator)
{
    if (isUnknownCount(count))
        return QString();
    return QString::number(count) + separator + QStringLiteral("回复");
}

QFont ItemCell::titleFont(bool read)
{
    // The design's 15 points are the screen's 15 pixels (as the bars' titles): in desktop points
    // the title took 20 pixels and its second line no longer fit the row.
    QFont font;
    font.setPixelSize(15);
    font.setBold(!read);
    return font;
}

void ItemCell::setItem(const std::shared_ptr<BBSItem> &item)
{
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
    ElidedLabelText::setText(m_titleLabel, item ? Utility::filterString(item->title()) : QString());
    ElidedLabelText::setText(m_writterLabel, item ? item->author() : QString());
    if (!item) {
        ElidedLabelText::setText(m_dateLabel, QString());
        ElidedLabelText::setText(m_replyLabel, QString());
        layoutBottomLine();
        return;
    }
    // The description line: the first of description, post date and update date the thread has.
    const QStringList dates{item->otherDes(), item->postDateString(), item->updateDateString()};
    int used = -1;
    for (int i = 0; i < dates.size(); ++i) {
        if (!dates.at(i).isEmpty()) {
            used = i;
            break;
        }
    }
    ElidedLabelText::setText(m_dateLabel, used >= 0 ? dates.at(used) : QString());
    // The reply line: the count, else a date the line above did not take. A thread without either
    // shows none (a reused row must not keep the previous thread's line).
    QString reply = replyText(item->mReplyNumber());
    if (reply.isNull()) {
        for (int i = 1; i < dates.size(); ++i) {
            if (i != used && !dates.at(i).isEmpty()) {
                reply = dates.at(i);
                break;
            }
        }
    }
    ElidedLabelText::setText(m_replyLabel, reply);
    layoutBottomLine();
    refitTexts();
}

void ItemCell::updateBackground()
{
    VLTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    if (m_titleLabel) {
        m_titleLabel->setFont(titleFont(isVisited()));
        fitTwoTitleLines();
        ElidedLabelText::refit(m_titleLabel);
        setLabelTextColor(m_titleLabel, isCurrentThread(m_item.get()) ? currentThreadColor() : settings->frontColor());
    }
    setLabelTextColor(m_writterLabel, settings->frontGrayColor());
    setLabelTextColor(m_dateLabel, settings->frontGrayColor());
    setLabelTextColor(m_replyLabel, settings->frontGrayColor());
}

void ItemCell::setReaded()
{
    if (m_titleLabel) {
        m_titleLabel->setFont(Settings::defaultSetting()->readedTextFont());
        ElidedLabelText::refit(m_titleLabel);
    }
}

bool ItemCell::isVisited(const BBSItem *item)
{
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

QColor ItemCell::currentThreadColor()
{
    // Pure blue is unreadable on the night rows (2:1); the lighter blue of the reader's author
    // names reads at 5:1 even on a selected night row.
    return isNight() ? QColor(0x66, 0x99, 0xFF) : QColor(0, 0, 255);
}

bool ItemCell::isCurrentThread(const BBSItem *item)
{
    AppContext *app = AppContext::current();
    if (!item || !app)
        return false;
    const std::shared_ptr<BBSItem> current = app->bbsObject();
    if (!current)
        return false;
    return current.get() == item || (!item->urlString().isEmpty() && current->urlString() == item->urlString());
}
