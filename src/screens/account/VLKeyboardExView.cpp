/*
 * Holds a row of buttons, spreads them again when the bar changes size, and reports a click to the
 * action delegate as the button's position in the row. A button from buttomItemNormalImage stays
 * hidden and unlisted until addCustomItem takes it in and connects it to itemAction. The bar
 * follows its composer through an event filter: the composer's resize leads to placeInComposer,
 * the new geometry to resizeEvent, and that moves the listed buttons. Buttons and composer are
 * held by QPointer, as they can be destroyed elsewhere.
 */
#include "screens/account/VLKeyboardExView.h"

#include "platform/AppPaths.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<VLKeyboardExView>(QStringLiteral("VLKeyboardExView"));
    return true;
}();

// The buttons keep their size and share a change of the bar's size between the margins on either
// side in proportion to them (flexible margins all round).
int flexibleOffset(int offset, int size, int oldSpan, int newSpan)
{
    // A button 30 wide at x 276 on a bar of 320 has 290 free; at a width of 610 there is 580 free,
    // so it moves to 552 and its right margin grows from 14 to 28.
    const int oldFree = oldSpan - size;
    // A button that fills the old span has no margins to share, and the division needs a free
    // space above zero.
    if (oldFree <= 0)
        return offset;
    return qRound(qreal(offset) * qreal(newSpan - size) / qreal(oldFree));
}
} // namespace

VLKeyboardExView::VLKeyboardExView(QWidget *parent)
    : QWidget(parent)
{
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, [this] { update(); });
}

VLKeyboardExView::~VLKeyboardExView()
{
    if (m_composer)
        m_composer->removeEventFilter(this);
}

VLKeyboardExView *VLKeyboardExView::loadFromNib()
{
    Q_UNUSED(registered)
    return qobject_cast<VLKeyboardExView *>(Utility::loadNib(QStringLiteral("VLKeyboardExView")));
}

void VLKeyboardExView::awakeFromNib()
{
    m_mItemList.clear();
}

QList<QAbstractButton *> VLKeyboardExView::mItemList() const
{
    // Destroyed buttons are left out and the later ones close up: with the second of three gone,
    // the third has index 1.
    QList<QAbstractButton *> items;
    for (const QPointer<QAbstractButton> &item : m_mItemList)
        if (item)
            items << item.data();
    return items;
}

void VLKeyboardExView::clearAllItem()
{
    // Backwards, because a removal shifts the later entries down and a forward loop would step
    // over one.
    for (qsizetype i = m_mItemList.size() - 1; i >= 0; --i) {
        QAbstractButton *item = m_mItemList.at(i);
        if (!item) {
            m_mItemList.removeAt(i);
        } else if (item->parentWidget() == this) {
            disconnect(item, nullptr, this, nullptr);
            item->setParent(nullptr);
            // Deleted later, not at once: the delegate may replace the buttons while this one is
            // still sending its click.
            item->deleteLater();
            m_mItemList.removeAt(i);
        }
    }
}

void VLKeyboardExView::addCustomItem(const QList<QAbstractButton *> &items)
{
    clearAllItem();
    for (QAbstractButton *item : items) {
        if (!item)
            continue;
        item->setParent(this);
        connect(item, &QAbstractButton::clicked, this, [this, item] { itemAction(item); });
        // setParent() hides a widget, so the button must be shown after it.
        item->show();
        m_mItemList << item;
    }
}

QRect VLKeyboardExView::getItemRectIndex(int index, bool forwardRight) const
{
    // On a bar 320 wide, items 0 and 1 from the right start at x 276 and 221; from the left they
    // start at 14 and 69.
    const int x = forwardRight ? ItemInset + ItemStep * index : width() - ItemInset - ItemSize - ItemStep * index;
    return QRect(x, 0, ItemSize, ItemSize);
}

QAbstractButton *VLKeyboardExView::buttomItemNormalImage(const QImage &image, int index, bool forwordRight)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    // Reached by Tab and pressed with Space; a click leaves the caret in the text.
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setIconSize(QSize(ItemSize, ItemSize));
    button->setGeometry(getItemRectIndex(index, forwordRight));
    button->hide();
    return button;
}

QAbstractButton *VLKeyboardExView::KeyBoardItem()
{
    // Takes the second square from the right; the first is shared by SmileItem and CameraItem, so
    // only one of those fits on a bar.
    return buttomItemNormalImage(QImage(AppPaths::resourceFile(QStringLiteral("key_img_keyborad.png"))), 1, false);
}

QAbstractButton *VLKeyboardExView::SmileItem()
{
    return buttomItemNormalImage(QImage(AppPaths::resourceFile(QStringLiteral("key_img_emotion.png"))), 0, false);
}

QAbstractButton *VLKeyboardExView::CameraItem()
{
    return buttomItemNormalImage(QImage(AppPaths::resourceFile(QStringLiteral("key_img_photo.png"))), 0, false);
}

void VLKeyboardExView::itemAction(QAbstractButton *button)
{
    const int index = mItemList().indexOf(button);
    if (index < 0)
        return;
    if (VLKeyboardExViewActionDelegate *delegate = m_actionDelegate.get())
        delegate->VLKeyboardExViewActionIndex(this, index);
}

void VLKeyboardExView::dockAtBottomOf(QWidget *composer)
{
    if (m_composer)
        m_composer->removeEventFilter(this);
    // Null only ends the following: the bar keeps its parent and its place.
    m_composer = composer;
    if (!composer)
        return;
    // Reparenting hides the bar, hence the show() below; raise() then lifts it above the
    // composer's other children.
    setParent(composer);
    composer->installEventFilter(this);
    placeInComposer();
    show();
    raise();
}

void VLKeyboardExView::placeInComposer()
{
    if (m_composer)
        setGeometry(0, m_composer->height() - height(), m_composer->width(), height());
}

bool VLKeyboardExView::eventFilter(QObject *watched, QEvent *event)
{
    // The composer already has its new size when this event arrives, so it can be read at once.
    if (watched == m_composer && event->type() == QEvent::Resize)
        placeInComposer();
    return QWidget::eventFilter(watched, event);
}

void VLKeyboardExView::resizeEvent(QResizeEvent *event)
{
    // A hidden bar hears no resize of its own: the buttons follow from the size they were placed for.
    const QSize oldSize = m_laidOutSize.isValid() ? m_laidOutSize : event->oldSize();
    m_laidOutSize = size();
    // Without a valid earlier size there is nothing to scale from, and the new size is only
    // recorded.
    if (oldSize.isValid() && oldSize != size()) {
        for (QAbstractButton *item : mItemList()) {
            const QRect frame = item->geometry();
            item->move(flexibleOffset(frame.x(), frame.width(), oldSize.width(), width()),
                       flexibleOffset(frame.y(), frame.height(), oldSize.height(), height()));
        }
    }
    QWidget::resizeEvent(event);
}

void VLKeyboardExView::paintEvent(QPaintEvent *)
{
    const bool night = Settings::defaultSetting()->night();
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, night ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF));
    gradient.setColorAt(1, night ? QColor(0x0A, 0x0A, 0x0A) : QColor(0xDE, 0xDF, 0xEC));
    painter.fillRect(rect(), gradient);

    // Hairlines at y 1 and along the bottom edge (its last row: a line on the edge shows inside).
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor line = QColor::fromRgbF(night ? 0.137f : 0.627f, night ? 0.137f : 0.627f, night ? 0.137f : 0.627f);
    line.setAlphaF(0.4f);
    painter.setPen(QPen(line, 1));
    painter.drawLine(0, 1, width() - 1, 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}
