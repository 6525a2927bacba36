/*
 * Shows two threads in one table row and turns a click into a delegate call for the half it lands
 * on. The labels and highlight widgets are looked up by name in awakeFromNib and are null until
 * then. The item setters write only the texts, while fonts and colours come from updateBackground,
 * which reads the stored items and so has to run after them. A press lights a half; the release
 * reports the thread under the pointer and schedules the light to go out.
 */
#include "screens/browse/DoubleItemCell.h"

#include "forum/Model/BBSItem.h"
#include "platform/DelayedPerform.h"
#include "screens/browse/DoubleItemCellDelegate.h"
#include "foundation/Common/ElidedLabelText.h"
#include "foundation/Common/LabelTextColor.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The initialiser runs for its side effect: it makes the cell creatable from its class name before
// any table asks for it.
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("DoubleItemCell"), [](QWidget *parent) -> QWidget * {
        return new DoubleItemCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();
// The release schedules under this key and the next press cancels under it, so both must use the
// same one.
const QString ResetKey = QStringLiteral("DoubleItemCell.resetBk");
constexpr int Inset = 10;
} // namespace

void DoubleItemCell::awakeFromNib()
{
    ItemCell::awakeFromNib();
    QWidget *content = contentView();
    m_leftTitle = content->findChild<QLabel *>(QStringLiteral("leftTitle"));
    m_leftInfo = content->findChild<QLabel *>(QStringLiteral("leftInfo"));
    m_rightTitle = content->findChild<QLabel *>(QStringLiteral("rightTitle"));
    m_rightInfo = content->findChild<QLabel *>(QStringLiteral("rightInfo"));
    m_b1 = content->findChild<QWidget *>(QStringLiteral("b1"));
    m_b2 = content->findChild<QWidget *>(QStringLiteral("b2"));
    // The highlights start hidden, let the mouse through so that presses reach the cell, and go to
    // the bottom of the stack so that they never cover the texts.
    for (QWidget *half : {m_b1.data(), m_b2.data()}) {
        if (!half)
            continue;
        half->hide();
        half->setAttribute(Qt::WA_TransparentForMouseEvents);
        half->lower();
    }
    if (line())
        line()->lower();
    // A label that took the mouse would swallow presses made on its text.
    for (QLabel *label : {m_leftTitle.data(), m_leftInfo.data(), m_rightTitle.data(), m_rightInfo.data()}) {
        if (label)
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    placeHalves();
}

void DoubleItemCell::layoutSubviews()
{
    ItemCell::layoutSubviews();
    placeHalves();
}

// The halves leave one pixel column free between them for the divider. At width 321, half is 160:
// b1 covers columns 0 to 159, b2 starts at 161 and is 160 wide, and column 160 stays free. The
// texts then get x 10 with width 140 on the left, and x 170 with width 141 on the right.
void DoubleItemCell::placeHalves()
{
    // Each half takes its side of the row; the texts sit inside with a margin.
    const int half = width() / 2;
    if (m_b1)
        m_b1->setGeometry(0, 0, half, height() - 1);
    if (m_b2)
        m_b2->setGeometry(half + 1, 0, width() - half - 1, height() - 1);
    // Only x and width change; y and height stay as the layout set them. The clamp keeps a very
    // narrow row from giving a negative width.
    auto place = [](QLabel *label, int x, int w) {
        if (label)
            label->setGeometry(x, label->y(), qMax(0, w), label->height());
    };
    place(m_leftTitle, Inset, half - 2 * Inset);
    place(m_leftInfo, Inset, half - 2 * Inset);
    place(m_rightTitle, half + Inset, width() - half - 2 * Inset);
    place(m_rightInfo, half + Inset, width() - half - 2 * Inset);
    // The cut-off point of a text depends on the width just set.
    for (QLabel *label : {m_leftTitle.data(), m_leftInfo.data(), m_rightTitle.data(), m_rightInfo.data()})
        ElidedLabelText::refit(label);
}

// The line under a title: the item's own description, else its date, else its reply count. The right
// half leaves a count of none blank where the left half still writes it.
QString DoubleItemCell::infoText(const BBSItem *item, ZeroReplies zeroReplies)
{
    if (!item)
        return QString();
    if (!item->otherDes().isEmpty())
        return item->otherDes();
    if (!item->postDateString().isEmpty())
        return item->postDateString();
    if (item->mReplyNumber() == 0 && zeroReplies == ZeroReplies::Hidden)
        return QString();
    return replyText(item->mReplyNumber(), QStringLiteral(" "));
}

// A null item blanks both texts, since infoText answers null with an empty string.
void DoubleItemCell::setLeftItem(const std::shared_ptr<BBSItem> &item)
{
    m_leftItem = item;
    ElidedLabelText::setText(m_leftTitle, item ? item->title() : QString());
    ElidedLabelText::setText(m_leftInfo, infoText(item.get(), ZeroReplies::Shown));
}

void DoubleItemCell::setRightItem(const std::shared_ptr<BBSItem> &item)
{
    m_rightItem = item;
    ElidedLabelText::setText(m_rightTitle, item ? item->title() : QString());
    ElidedLabelText::setText(m_rightInfo, infoText(item.get(), ZeroReplies::Hidden));
}

// The order matters: the read or unread colour goes on first, and the current thread's colour then
// overrides it.
void DoubleItemCell::updateBackground()
{
    ItemCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    auto style = [&](QLabel *title, const std::shared_ptr<BBSItem> &item) {
        if (!title)
            return;
        const bool read = isVisited(item.get());
        title->setFont(titleFont(read));
        // The read and unread fonts can differ in width, so the text is cut again after the font
        // changes.
        ElidedLabelText::refit(title);
        setLabelTextColor(title, read ? settings->frontGrayColor() : settings->frontColor());
    };
    style(m_leftTitle, m_leftItem);
    style(m_rightTitle, m_rightItem);
    setLabelTextColor(m_leftInfo, settings->frontGrayColor());
    setLabelTextColor(m_rightInfo, settings->frontGrayColor());
    for (QWidget *half : {m_b1.data(), m_b2.data()}) {
        if (half)
            setFilledBackground(half, settings->hightLightColor());
    }
    // At most one title gets this colour; if both halves hold the current thread, the left one
    // wins.
    if (isCurrentThread(m_leftItem.get()))
        setLabelTextColor(m_leftTitle, currentThreadColor());
    else if (isCurrentThread(m_rightItem.get()))
        setLabelTextColor(m_rightTitle, currentThreadColor());
}

// Changes the font only; the title's colour follows at the next updateBackground. An item shown in
// neither half is ignored.
void DoubleItemCell::setVisit(const std::shared_ptr<BBSItem> &item)
{
    if (!item)
        return;
    QLabel *title = nullptr;
    if (m_leftItem && m_leftItem->isEqual(item))
        title = m_leftTitle;
    else if (m_rightItem && m_rightItem->isEqual(item))
        title = m_rightTitle;
    if (!title)
        return;
    title->setFont(titleFont(true));
    ElidedLabelText::refit(title);
}

void DoubleItemCell::resetBk()
{
    if (m_b1)
        m_b1->hide();
    if (m_b2)
        m_b2->hide();
}

void DoubleItemCell::mousePressEvent(QMouseEvent *event)
{
    // Accepting the event keeps it from passing on to the parent widgets.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // A reset still pending from the previous click would otherwise put out the new highlight
    // early.
    DelayedPerform::cancel(this, ResetKey);
    const QPoint point = event->position().toPoint();
    // The geometry is in the parent's coordinates and the point in the cell's, so this test relies
    // on both having the same origin. The divider column belongs to neither half.
    if (m_b1 && m_b1->geometry().contains(point)) {
        m_b1->show();
        if (m_b2)
            m_b2->hide();
    } else if (m_b2 && m_rightItem && m_b2->geometry().contains(point)) {
        m_b2->show();
        if (m_b1)
            m_b1->hide();
    }
}

void DoubleItemCell::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed)
        return;
    m_pressed = false;
    const QPoint point = event->position().toPoint();
    // The delegate may destroy this cell while handling the click, so the guard is checked before
    // the cell is used again.
    QPointer<DoubleItemCell> guard(this);
    DoubleItemCellDelegate *delegate = m_delegate.get();
    if (delegate && m_b1 && m_b1->geometry().contains(point) && m_leftItem)
        delegate->onDoubleItemClick(m_leftItem, this);
    else if (delegate && m_b2 && m_rightItem && m_b2->geometry().contains(point))
        delegate->onDoubleItemClick(m_rightItem, this);
    // The highlight stays for 200 ms so that a quick click is still seen. This also runs when the
    // release hit no half.
    if (guard)
        DelayedPerform::perform(this, ResetKey, 200, [this] { resetBk(); });
}

void DoubleItemCell::customDraw(QPainter *painter, const QRectF &rect)
{
    ItemCell::customDraw(painter, rect);
    if (!painter)
        return;
    // The same column that placeHalves leaves free: width 321 gives 160.
    const qreal x = std::floor(width() / 2.0);
    strokeDashedHairline(painter, Settings::defaultSetting()->seperateColor(), QPointF(x, 2),
                         QPointF(x, std::floor(height() - 4.0)));
}
