/*
 * Lays out a row of tabs, paints them and turns clicks into selections. refreshRect() measures the
 * entries and fills m_rectArray, which painting, hit testing and the underline all read, so a
 * change of font, gap or padding shows in the layout only after it runs again. A press arms a
 * click, a drag disarms it, and a release inside the strip hands the point to selectTabAtPoint().
 * That tells the delegate, moves the selection, emits tabSelected and tells the delegate once
 * more.
 */
#include "screens/browse/ChannelView.h"

#include "screens/browse/ChannelDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>

#include "platform/AppPaths.h"

namespace {
// An empty name gives a null picture without a look-up, and paintEvent() skips null pictures.
QPixmap resourcePicture(const QString &name)
{
    if (name.isEmpty())
        return QPixmap();
    return QPixmap(AppPaths::resourceFile(name));
}
} // namespace

ChannelView::ChannelView(QWidget *parent) : QWidget(parent)
{
    m_font.setPointSizeF(15);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

ChannelView::~ChannelView() = default;

void ChannelView::setItems(const QVariantList &items)
{
    m_items = items;
    refreshRect();
}

void ChannelView::setItems(const QStringList &titles)
{
    QVariantList items;
    for (const QString &title : titles)
        items << title;
    setItems(items);
}

// A null string means the entry has no title: refreshRect() and paintEvent() test for it with
// isNull() and pass the entry over. A map whose "title" is missing or not a text counts as
// untitled too.
QString ChannelView::getItemString(int index) const
{
    if (index < 0 || index >= m_items.size())
        return QString();
    const QVariant &item = m_items.at(index);
    if (item.typeId() == QMetaType::QString)
        return item.toString();
    if (item.typeId() == QMetaType::QVariantMap) {
        const QVariant title = item.toMap().value(QStringLiteral("title"));
        return title.typeId() == QMetaType::QString ? title.toString() : QString();
    }
    return QString();
}

QString ChannelView::getItemImage(int index) const
{
    if (index < 0 || index >= m_items.size() || m_items.at(index).typeId() != QMetaType::QVariantMap)
        return QString();
    return m_items.at(index).toMap().value(QStringLiteral("image")).toString();
}

QString ChannelView::getItemSelectImage(int index) const
{
    if (index < 0 || index >= m_items.size() || m_items.at(index).typeId() != QMetaType::QVariantMap)
        return QString();
    return m_items.at(index).toMap().value(QStringLiteral("image_s")).toString();
}

QSizeF ChannelView::titleSize(const QString &title) const
{
    const QFontMetricsF metrics(m_font);
    // Rounded up so that the rectangle is never narrower than the measured text: 61.2 becomes 62.
    return QSizeF(std::ceil(metrics.horizontalAdvance(title)), std::ceil(metrics.height()));
}

// Three titles 40, 60 and 50 wide with gaps of 30 total 210. In a strip 320 wide they start at
// (320 - 210) / 2 = 55 and lie at 55, 125 and 215. A strip 200 wide first grows to 230 with the
// default paddings, and they start at 10.
void ChannelView::refreshRect()
{
    if (m_items.isEmpty())
        return;
    const int count = static_cast<int>(m_items.size());
    qreal total = 0;
    if (m_fixedWidth > 0) {
        total = m_paddingLeft + m_paddingRight + m_fixedWidth * count;
    } else {
        for (int i = 0; i < count; ++i) {
            const QString title = getItemString(i);
            if (!title.isNull())
                total += titleSize(title).width();
        }
    }
    total += m_gapWidth * (count - 1);

    // This only widens; a caller that wants the strip to shrink must resize it beforehand, as
    // ChannelScrollView does.
    if (width() < total)
        setGeometry(0, y(), qCeil(total + m_paddingLeft + m_paddingRight), height());
    m_xOffset = (width() - total) / 2;

    m_rectArray.clear();
    qreal x = m_xOffset;
    for (int i = 0; i < count; ++i) {
        if (m_fixedWidth > 0) {
            m_rectArray << QRectF(x, 0, m_fixedWidth, height());
            x += m_fixedWidth + m_gapWidth;
            continue;
        }
        const QString title = getItemString(i);
        if (title.isNull()) {
            // An untitled entry still takes a slot, so that an index means the same entry in
            // m_rectArray and m_items.
            m_rectArray << QRectF();
            continue;
        }
        const QSizeF size = titleSize(title);
        m_rectArray << QRectF(QPointF(x, 0), size);
        x += size.width() + m_gapWidth;
    }

    if (m_selectUnderLineColor.isValid()) {
        if (!m_underLine) {
            m_underLine = new QWidget(this);
            m_underLine->setObjectName(QStringLiteral("underLine"));
            m_underLine->setAutoFillBackground(true);
            m_underLine->show();
        }
        QPalette palette = m_underLine->palette();
        palette.setColor(QPalette::Window, m_selectUnderLineColor);
        m_underLine->setPalette(palette);
        // setSelectedItem() takes an index unchecked, so it may lie beyond the entries.
        if (m_selectedItem >= 0 && m_selectedItem < m_rectArray.size())
            m_underLine->setGeometry(underLineRect(m_selectedItem).toRect());
    }
    m_totalWidth = total + m_paddingLeft + m_paddingRight;
    update();
}

QRectF ChannelView::underLineRect(int index) const
{
    const QRectF r = m_rectArray.value(index);
    // The title is drawn centred in the height, so its lower edge is found first and the line put
    // 2 below it: a title 20 high in a strip 40 high gives 20 + 10 + 2 = 32. The line starts 2
    // left of the title and ends at its right edge.
    return QRectF(r.x() - 2, r.height() + (height() - r.height()) / 2 + 2, r.width() + 2, 2);
}

QRectF ChannelView::touchRect(int index) const
{
    const QRectF r = m_rectArray.value(index);
    if (r.isNull())
        return QRectF();
    // With the default paddings a title at 55 that is 40 wide can be clicked from 45 to 105, over
    // the full height of the strip.
    return QRectF(r.x() - m_selectedPaddingLeft, 0, r.width() + m_selectedPaddingLeft + m_selectedPaddingRight, height());
}

int ChannelView::tabAtPoint(const QPointF &point) const
{
    for (int i = 0; i < m_rectArray.size(); ++i) {
        if (m_rectArray.at(i).isNull())
            continue;
        // Edges count in: a tap on the widened area's border is still on the tab.
        const QRectF area = touchRect(i);
        const bool inside = point.x() >= area.left() && point.x() <= area.right() && point.y() >= area.top()
            && point.y() <= area.bottom();
        // The selected tab is passed over, so a click on it yields -1 and selectTabAtPoint() does
        // nothing.
        if (inside && i != m_selectedItem)
            return i;
    }
    return -1;
}

void ChannelView::selectTabAtPoint(const QPointF &point)
{
    const int index = tabAtPoint(point);
    if (index < 0)
        return;
    // Told before m_selectedItem changes, so the delegate can still read the old choice from the
    // strip.
    if (ChannelDelegate *d = m_delegate.get())
        d->willSelectChannel(this, index);
    m_selectedItem = index;
    if (m_selectUnderLineColor.isValid() && m_underLine) {
        // Without a start value the line glides from where it stands now. The animation deletes
        // itself when it stops, or goes with the underline, its parent.
        auto *move = new QPropertyAnimation(m_underLine, "geometry", m_underLine);
        move->setDuration(200);
        move->setEndValue(underLineRect(index).toRect());
        move->start(QAbstractAnimation::DeleteWhenStopped);
    }
    update();
    Q_EMIT tabSelected(index);
    // Fetched again, since a handler of the signal may have set another delegate.
    if (ChannelDelegate *d = m_delegate.get())
        d->didSelecteChannel(this, index);
}

void ChannelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    const qreal H = height();
    for (int i = 0; i < m_rectArray.size(); ++i) {
        const QRectF r = m_rectArray.at(i);
        const QString title = getItemString(i);
        if (r.isNull() || title.isNull())
            continue;
        const qreal h = r.height();
        const QRectF padded(r.x() - m_selectedPaddingLeft, r.y() + m_selectedPaddingTop,
                            r.width() + m_selectedPaddingLeft + m_selectedPaddingRight,
                            H - m_selectedPaddingTop - m_selectedPaddingBottom);
        QColor titleColor;
        if (i == m_selectedItem) {
            // The first mark that applies wins: an underline colour keeps both fills away, and a
            // background colour keeps the pill away.
            if (m_selectUnderLineColor.isValid()) {
                // The underline marks it.
            } else if (m_backgroundSelectedColor.isValid()) {
                painter.fillRect(padded, m_backgroundSelectedColor);
            } else if (!m_thumbnailStyle) {
                const QRectF pill(r.x() - 4, (H - h) / 2 - 1, r.width() + 8, h + 2);
                QPainterPath path;
                path.addRoundedRect(pill, 10, 10);
                // The shadow goes first, one pixel lower, so the pill covers all but its lower
                // rim.
                painter.fillPath(path.translated(0, 1), QColor(0, 0, 0, 90));
                painter.fillPath(path, QColor(117, 138, 167));
            }
            titleColor = m_titleSelectedColor;
        } else {
            if (m_backgroundNormalColor.isValid())
                painter.fillRect(padded, m_backgroundNormalColor);
            titleColor = m_titleNormalColor;
        }
        painter.setPen(titleColor);
        if (!m_thumbnailStyle) {
            painter.drawText(QRectF(r.x(), (H - h) / 2, r.width(), h), Qt::AlignCenter | Qt::TextSingleLine, title);
            continue;
        }
        // In a strip 50 high the default weight of 0.6 gives the picture the upper 30 and the
        // caption the lower 20.
        const qreal pictureHeight = H * m_thumbnailWeight;
        painter.drawText(QRectF(r.x(), pictureHeight, r.width(), H - pictureHeight), Qt::AlignCenter | Qt::TextSingleLine,
                         title);
        const QPixmap picture = resourcePicture(i == m_selectedItem ? getItemSelectImage(i) : getItemImage(i));
        if (!picture.isNull()) {
            const QSizeF size = picture.deviceIndependentSize();
            painter.drawPixmap(QPointF(r.x() + qMax<qreal>(0, (r.width() - size.width()) / 2),
                                       qMax<qreal>(0, (pictureHeight - size.height()) / 2)),
                               picture);
        }
    }
}

void ChannelView::mousePressEvent(QMouseEvent *event)
{
    m_touchBegin = true;
    m_pressAt = event->position().toPoint();
    event->accept();
}

void ChannelView::mouseMoveEvent(QMouseEvent *event)
{
    // A hand on a mouse trembles: only a real drag stops being a click.
    if ((event->position().toPoint() - m_pressAt).manhattanLength() > QApplication::startDragDistance())
        m_touchBegin = false;
    event->accept();
}

void ChannelView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool begun = m_touchBegin;
    m_touchBegin = false;
    event->accept();
    if (begun && rect().contains(event->position().toPoint()))
        selectTabAtPoint(event->position());
}
