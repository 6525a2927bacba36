/*
 * Shows a box with an arrow on a widget laid over the host window, fills it with rows or a given
 * view, and reports taps to a delegate. The show methods build rows, stack them in a container and
 * end in showAtPointInViewWithContentView, which finds the host, lays out and starts the opening.
 * setupLayout works out the box, the arrow point and the side, and paintEvent draws from those.
 * Taps come from a row button's click or from the tap recogniser, and one outside the content
 * closes the popover. Closing runs through dismissComplete, which detaches the widget, schedules
 * its deletion and then tells the delegate.
 */
#include "foundation/Common/PopoverView.h"

#include "platform/ActivityIndicatorView.h"
#include "platform/AppPaths.h"
#include "platform/OverlayStack.h"
#include "foundation/Common/PopoverOutline.h"
#include "foundation/Common/PopoverRowButton.h"
#include "foundation/Common/PopoverTextLabel.h"
#include "foundation/Common/PopoverTransformEffect.h"
#include "platform/StatusBar.h"
#include "platform/TapGestureRecognizer.h"
#include "platform/Window.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>

#include <cmath>

namespace {

// Opening lasts 280 ms in total: 200 growing past full size, then 80 settling back to it.
constexpr int kOpenMs = 200;
constexpr int kOpenSettleMs = 80;
constexpr int kRelayoutFadeMs = 200;
constexpr int kCloseMs = 300;
// Marks and pictures sit lower under a title, clear of it.
constexpr double kTitleShift = 20;
// Where a state view stands in the content's coordinates.
const char *const kContentFrame = "molan.popoverContentFrame";

// No start value is set, so the animation starts from what the property holds when it begins to
// run. Callers therefore set the starting scale or opacity first, and a close that interrupts the
// opening shrinks from the size reached so far. The result has no parent: the caller puts it in a
// group, gives it a parent or starts it so that it deletes itself.
QPropertyAnimation *animate(QObject *target, const QByteArray &property, const QVariant &to, int ms,
                            QEasingCurve curve = QEasingCurve::Linear)
{
    auto *animation = new QPropertyAnimation(target, property);
    animation->setEndValue(to);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    return animation;
}

// The label comes back without a parent, sized to its text on one line, and the caller must adopt
// it. It lets the mouse through, so a tap on it counts for the row or the popover beneath.
QLabel *oneLineLabel(const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // An empty text takes no room at all (no title, no band).
    const QFontMetrics metrics(font);
    label->resize(text.isEmpty() ? QSize(0, 0) : QSize(metrics.horizontalAdvance(text), metrics.height()));
    return label;
}

// A view that follows its container's width and nothing else: it expands across but not down.
bool stretchesAcross(const QWidget *view)
{
    // An Expanding, Fixed policy passes; Expanding both ways does not, and neither does the
    // default Preferred policy of a plain widget.
    const QSizePolicy policy = view->sizePolicy();
    return (policy.horizontalPolicy() & QSizePolicy::ExpandFlag) && !(policy.verticalPolicy() & QSizePolicy::ExpandFlag);
}

QImage resourcePicture(const QString &name)
{
    // A file that can't be loaded gives a null image, not an error.
    return QImage(AppPaths::resourceFile(name + QStringLiteral(".png")));
}

} // namespace

PopoverView::PopoverView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    // With a translucent background, what paintEvent leaves undrawn around the box shows the
    // window beneath.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

PopoverView::~PopoverView() = default;

// --- class operations ------------------------------------------------------------------------

namespace {

// Shows a new popover through `show`; a popover that found no window to live in is dropped.
template <class Show>
PopoverView *makePopover(PopoverViewDelegate *delegate, Show show)
{
    // A missing parent is the sign of failure: with no host, showing stops before setupLayout,
    // which is where the popover is put into a window. By then the popover owns its content, so
    // deleting it also deletes the views that were passed in, and the caller gets a null pointer.
    // The delegate is set after showing, so it hears nothing of a popover that failed.
    auto *popover = new PopoverView(QRect());
    show(popover);
    if (!popover->parentWidget()) {
        delete popover;
        return nullptr;
    }
    popover->setDelegate(delegate);
    return popover;
}

} // namespace

// This and the factories below pair a new popover with the member show method of the same
// arguments. The popover deletes itself after it closes, so a caller that keeps the pointer has to
// drop it when the delegate hears of the dismissal. The result is null when no window was found.
PopoverView *PopoverView::showPopoverAtPoint(const QPoint &point, QWidget *view, const QString &text, PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPoint(point, view, text); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithTitleWithTextDelegate(const QPoint &point, QWidget *view, const QString &title,
                                                                            const QString &text, PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPointInViewWithTitleWithText(point, view, title, text); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithViewArrayDelegate(const QPoint &point, QWidget *view, const QList<QWidget *> &views,
                                                                        PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPointInViewWithViewArray(point, view, views); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithTitleWithViewArrayDelegate(const QPoint &point, QWidget *view, const QString &title,
                                                                                 const QList<QWidget *> &views,
                                                                                 PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPointInViewWithTitleWithViewArray(point, view, title, views); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithStringArrayDelegate(const QPoint &point, QWidget *view, const QStringList &strings,
                                                                          PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPointInViewWithStringArray(point, view, strings); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithTitleWithStringArrayDelegate(const QPoint &point, QWidget *view,
                                                                                   const QString &title, const QStringList &strings,
                                                                                   PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPointInViewWithTitleWithStringArray(point, view, title, strings); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithStringArrayWithImageArrayDelegate(const QPoint &point, QWidget *view,
                                                                                        const QStringList &strings,
                                                                                        const QList<QImage> &images,
                                                                                        PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPointInViewWithStringArrayWithImageArray(point, view, strings, images); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithTitleWithStringArrayWithImageArrayDelegate(
    const QPoint &point, QWidget *view, const QString &title, const QStringList &strings, const QList<QImage> &images,
    PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) {
        p->showAtPointInViewWithTitleWithStringArrayWithImageArray(point, view, title, strings, images);
    });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithTitleWithContentViewDelegate(const QPoint &point, QWidget *view,
                                                                                   const QString &title, QWidget *contentView,
                                                                                   PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPointInViewWithTitleWithContentView(point, view, title, contentView); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithContentViewDelegate(const QPoint &point, QWidget *view, QWidget *contentView,
                                                                          PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) { p->showAtPointInViewWithContentView(point, view, contentView); });
}

PopoverView *PopoverView::showPopoverAtPointInViewWithContentViewWithContentMaxSizeDelegate(const QPoint &point, QWidget *view,
                                                                                            QWidget *contentView, const QSize &maxSize,
                                                                                            PopoverViewDelegate *delegate)
{
    return makePopover(delegate, [&](PopoverView *p) {
        p->showAtPointInViewWithContentViewWithContentMaxSize(point, view, contentView, maxSize);
    });
}

// --- the fixed look ----------------------------------------------------------------------------

QFont PopoverView::bodyFont()
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(16);
    return font;
}

QFont PopoverView::titleFont()
{
    QFont font = bodyFont();
    font.setBold(true);
    return font;
}

QColor PopoverView::textColor()
{
    // In bytes this is about 84, 87, 90.
    return QColor::fromRgbF(0.329f, 0.341f, 0.353f, 1);
}

QColor PopoverView::highlightedTitleColor()
{
    // About 25, 26, 27 in bytes, darker than the normal text so that a pressed row stands out.
    return QColor::fromRgbF(0.098f, 0.102f, 0.106f, 1);
}

// --- building the content ----------------------------------------------------------------------

QSize PopoverView::screenSize() const
{
    // The key window comes first and the primary screen is the fallback. With neither, the size
    // stays invalid, which makeTextLabel guards against by wrapping at a width of at least 1.
    QSize size;
    if (const Window *key = Window::keyWindow())
        size = key->size();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = screen->size();
    // Window sizes already follow the orientation; only the status bar's strip is taken off.
    if (!StatusBar::isHidden()) {
        const QRect bar = StatusBar::frame();
        // The shorter side is the bar's thickness whichever way its frame is turned: 320 by 20 and
        // 20 by 480 both take off 20.
        size.rheight() -= qMin(bar.width(), bar.height());
    }
    return size;
}

QLabel *PopoverView::makeTextLabel(const QString &text) const
{
    // Text wraps four margins short of the full width: with a width of 320 and a margin of 10,
    // that is at 280. The label gets its final size here, before it has a parent, because
    // stackViews and setupLayout build the box from the sizes they find.
    const int maxWidth = qMax(1, int(screenSize().width() - 4 * m_horizontalMargin));
    auto *label = new PopoverTextLabel(text, bodyFont(), textColor());
    label->resize(PopoverTextLabel::measure(text, bodyFont(), maxWidth, 1000));
    return label;
}

// Makes a button for each string, in order, without parents; stackViews adopts them. A click goes
// to didTapButton, which looks the button up in the row list, so the buttons must also be handed
// to setSubviewsArray before a click can count.
QList<QWidget *> PopoverView::makeStringButtons(const QStringList &strings)
{
    QList<QWidget *> buttons;
    for (const QString &string : strings) {
        auto *button = new PopoverRowButton(string, bodyFont());
        button->setNormalTitleColor(textColor());
        button->setHighlightedTitleColor(highlightedTitleColor());
        if (m_selectedTitleColor.isValid())
            button->setSelectedTitleColor(m_selectedTitleColor);
        // The list's size before the append is this button's own index, so the row at
        // m_selectedIndex starts out selected.
        button->setSelected(buttons.size() == m_selectedIndex);
        connect(button, &QAbstractButton::clicked, this, [this, button] { didTapButton(button); });
        buttons << button;
    }
    return buttons;
}

// Builds plain widgets with a picture above a caption. They are not buttons, so their taps are
// handled by tapped and they show no selection.
QList<QWidget *> PopoverView::makeTempViewsWithStrings(const QStringList &strings, const QList<QImage> &images)
{
    QList<QWidget *> rows;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        // A list with fewer pictures than strings gives the rest no picture rather than failing.
        const QImage image = i < images.size() ? images.at(i) : QImage();
        auto *row = new QWidget;
        row->setAttribute(Qt::WA_TranslucentBackground);
        QLabel *label = oneLineLabel(strings.at(i), bodyFont(), textColor());
        auto *picture = new QLabel;
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setPixmap(QPixmap::fromImage(image));
        picture->resize(image.size());
        const int width = qMax(image.width(), label->width());
        // With a picture 30 high, a label 18 high and paddings of 3, the row is 54 high: the
        // picture starts at 3 and the label at 36, ending exactly at the bottom. A row without a
        // picture still gets both paddings.
        const int height = int(label->height() + m_imageTopPadding + m_imageBottomPadding + image.height());
        row->resize(width, height);
        picture->setParent(row);
        picture->move(int(std::floor(width / 2.0 - image.width() / 2.0)), int(m_imageTopPadding));
        label->setParent(row);
        label->move(int(std::floor(width / 2.0 - label->width() / 2.0)),
                    int(image.height() + m_imageBottomPadding + m_imageTopPadding));
        rows << row;
    }
    return rows;
}

// Puts the views under each other in a new container, which becomes their parent and owner; the
// list must hold no null pointers. The first loop sets the heights and finds the widest view, and
// the second centres or stretches the views, which needs that final width. A null title adds
// nothing, while an empty one still moves the first row down by one padding.
QWidget *PopoverView::stackViews(const QList<QWidget *> &views, const QString &title)
{
    auto *container = new QWidget;
    container->setAttribute(Qt::WA_TranslucentBackground);
    double y = 0;
    int width = 0;
    QLabel *titleLabel = nullptr;
    if (!title.isNull()) {
        titleLabel = oneLineLabel(title, titleFont(), textColor());
        // A title 20 high with a padding of 10 starts the rows at 40; two rows of 30 then stand at
        // 40 and 80, and the container is 110 high.
        y = titleLabel->height() + (titleLabel->height() > 0 ? m_boxPadding : 0) + m_boxPadding;
        width = titleLabel->width();
    }
    for (qsizetype i = 0; i < views.size(); ++i) {
        QWidget *view = views.at(i);
        view->setParent(container);
        view->move(0, int(y));
        y += view->height();
        if (i + 1 < views.size())
            y += m_boxPadding;
        width = qMax(width, view->width());
    }
    if (m_showDividersBetweenViews)
        m_dividerRects.clear();
    container->setGeometry(0, 0, width, int(std::ceil(y)));
    for (qsizetype i = 0; i < views.size(); ++i) {
        QWidget *view = views.at(i);
        if (stretchesAcross(view))
            view->setGeometry(view->x(), view->y(), width, view->height());
        else
            view->move(int(std::floor(width / 2.0 - view->width() / 2.0)), view->y());
        if (m_showDividersBetweenViews && i + 1 < views.size()) {
            const QRect frame = view->geometry();
            // The line lies halfway across the gap: for a row at 40 that is 30 high and a padding
            // of 10, it is at 75, between 70 and 80. The rectangles are in the container's
            // coordinates, and paintEvent shifts them to the popover's.
            m_dividerRects << QRectF(frame.x(), std::floor(frame.y() + frame.height() + m_boxPadding / 2), frame.width(), 0.5);
        }
        // Giving a widget a new parent hides it, so the rows have to be shown again.
        view->show();
    }
    // Dividers are drawn while the rows they separate are shown; a state that hides the rows
    // takes them away again.
    m_showDividerRects = m_showDividersBetweenViews && !m_dividerRects.isEmpty();
    if (titleLabel) {
        titleLabel->setParent(container);
        titleLabel->move(int(std::floor(width / 2.0 - titleLabel->width() / 2.0)), 0);
        titleLabel->show();
        // An empty title isn't recorded, so paintEvent draws no band for it and state pictures
        // aren't moved down.
        if (titleLabel->height() > 0)
            m_titleView = titleLabel;
    }
    // The title is left out of the list, so a row's index here is its position in the caller's
    // list and the number the delegate receives.
    setSubviewsArray(views);
    return container;
}

// --- showing -------------------------------------------------------------------------------------

void PopoverView::showAtPoint(const QPoint &point, QWidget *view, const QString &text)
{
    // The text becomes a list of one row, so a tap on it reaches the delegate as index 0.
    showAtPointInViewWithViewArray(point, view, {makeTextLabel(text)});
}

void PopoverView::showAtPointInViewWithTitleWithText(const QPoint &point, QWidget *view, const QString &title, const QString &text)
{
    showAtPointInViewWithTitleWithViewArray(point, view, title, {makeTextLabel(text)});
}

void PopoverView::showAtPointInViewWithStringArray(const QPoint &point, QWidget *view, const QStringList &strings)
{
    showAtPointInViewWithViewArray(point, view, makeStringButtons(strings));
}

void PopoverView::showAtPointInViewWithTitleWithStringArray(const QPoint &point, QWidget *view, const QString &title,
                                                            const QStringList &strings)
{
    showAtPointInViewWithTitleWithViewArray(point, view, title, makeStringButtons(strings));
}

void PopoverView::showAtPointInViewWithStringArrayWithImageArray(const QPoint &point, QWidget *view, const QStringList &strings,
                                                                 const QList<QImage> &images)
{
    showAtPointInViewWithViewArray(point, view, makeTempViewsWithStrings(strings, images));
}

void PopoverView::showAtPointInViewWithTitleWithStringArrayWithImageArray(const QPoint &point, QWidget *view, const QString &title,
                                                                          const QStringList &strings, const QList<QImage> &images)
{
    showAtPointInViewWithTitleWithViewArray(point, view, title, makeTempViewsWithStrings(strings, images));
}

void PopoverView::showAtPointInViewWithViewArray(const QPoint &point, QWidget *view, const QList<QWidget *> &views)
{
    // The null title tells stackViews to leave out the title and its spacing.
    showAtPointInViewWithContentView(point, view, stackViews(views, QString()));
}

void PopoverView::showAtPointInViewWithTitleWithViewArray(const QPoint &point, QWidget *view, const QString &title,
                                                          const QList<QWidget *> &views)
{
    // A null title still takes the titled path; only its (empty) label is left out of the band.
    showAtPointInViewWithContentView(point, view, stackViews(views, title.isNull() ? QStringLiteral("") : title));
}

void PopoverView::showAtPointInViewWithTitleWithContentView(const QPoint &point, QWidget *view, const QString &title, QWidget *contentView)
{
    // The content becomes row 0 under the title, so a tap on it is reported. Content shown without
    // a title is not entered in the row list, and a tap inside it is not reported from here. A
    // null view leaves just the title.
    showAtPointInViewWithTitleWithViewArray(point, view, title, contentView ? QList<QWidget *>{contentView} : QList<QWidget *>{});
}

void PopoverView::showAtPointInViewWithContentViewWithContentMaxSize(const QPoint &point, QWidget *view, QWidget *contentView,
                                                                     const QSize &maxSize)
{
    if (contentView)
        contentView->setGeometry(QRect(QPoint(0, 0), contentView->size().boundedTo(maxSize)));
    showAtPointInViewWithContentView(point, view, contentView);
}

// The show methods above all end here. The content must already have its final size, since the box
// is built around it.
void PopoverView::showAtPointInViewWithContentView(const QPoint &point, QWidget *view, QWidget *contentView)
{
    // An empty widget stands in for null, so the layout has something to measure and place.
    if (!contentView)
        contentView = new QWidget;
    m_contentView = contentView;
    // The popover owns its content from here, shown or not.
    contentView->setParent(this);
    m_topView = findTopView(view);
    if (!m_topView)
        return;
    setupLayout(point, view);

    // Grow from the tip, overshoot a little, settle.
    PopoverTransformEffect *effect = transformEffect();
    // These are the values the animations start from, so they must be set before the group runs.
    // The settling step starts in its turn, from the 1.05 that the growing step reached.
    effect->setOpacity(0);
    effect->setScale(0.1);
    auto *grow = new QParallelAnimationGroup;
    grow->addAnimation(animate(effect, "opacity", 1.0, kOpenMs));
    grow->addAnimation(animate(effect, "scale", 1.05, kOpenMs));
    auto *open = new QSequentialAnimationGroup(this);
    open->addAnimation(grow);
    open->addAnimation(animate(effect, "scale", 1.0, kOpenSettleMs));
    // Once at full size the effect is switched off, so that the popover paints directly instead of
    // through a pixmap. transformEffect switches it on again for the next animation.
    connect(open, &QAbstractAnimation::finished, this, [this] {
        if (m_effect)
            m_effect->setEnabled(false);
    });
    runAnimation(open);
}

QWidget *PopoverView::findTopView(QWidget *view) const
{
    // The popover covers the whole window the anchor is in (the key window when there is no
    // anchor), stacked with the window's other overlays above its content.
    return OverlayStack::hostFor(view);
}

// Works out where the arrow, box and content go, then puts the popover on the host. It runs for
// the first showing and again for each layoutAtPoint, so its steps have to stand being repeated.
// It does nothing without a host or content.
void PopoverView::setupLayout(const QPoint &point, QWidget *view)
{
    QWidget *top = m_topView;
    if (!top || !m_contentView)
        return;
    // The point is in the anchor view's coordinates, or the host's when there is no view. mapTo
    // needs an ancestor, so a view outside the host is converted through global coordinates
    // instead.
    QPointF tip = point;
    if (view && view != top)
        tip = top->isAncestorOf(view) ? QPointF(view->mapTo(top, point)) : QPointF(top->mapFromGlobal(view->mapToGlobal(point)));
    const QRectF bounds = top->rect();
    const double bw = bounds.width(), bh = bounds.height();

    const double wc = m_contentView->width(), hc = m_contentView->height();
    // Content of 200 by 100 with a padding of 10 makes a box of 220 by 120.
    const float boxWidth = float(wc + 2 * m_boxPadding);
    const float boxHeight = float(hc + 2 * m_boxPadding);

    // The arrow keeps clear of the rounded corners and the window's sides.
    const double inset = m_horizontalMargin + m_boxRadius + m_arrowHorizontalPadding;
    // One arrow height is kept free on both sides of the tip. In a window 320 wide with margin 10,
    // radius 4, arrow padding 5 and arrow height 12, the inset is 19 and the tip stays between 31
    // and 289.
    if (tip.x() + m_arrowHeight > bw - inset)
        tip.setX(bw - inset - m_arrowHeight);
    else if (tip.x() - m_arrowHeight < inset)
        tip.setX(inset + m_arrowHeight);
    m_arrowPoint = tip;

    // The box is centred on the tip but kept inside the sides; when it is wider than the room, the
    // left side wins.
    float x = std::floor(float(tip.x()) - boxWidth / 2);
    if (x < float(bounds.x() + m_horizontalMargin))
        x = float(bounds.x() + m_horizontalMargin);
    else if (x + boxWidth > float(bounds.x() + bw - m_horizontalMargin))
        x = float(bounds.x() + bw - m_horizontalMargin) - boxWidth;

    // Below the tip when there is too little room above it.
    double boxY;
    // With content 100 high, arrow height 12 and a top margin of 50, a tip at y = 200 leaves 38,
    // so the box goes above, from 68 to 188. A tip at 150 gives -12, so the box goes below and
    // starts at 162.
    if (float(tip.y()) - float(hc) - float(m_arrowHeight) - float(m_topMargin) < float(bounds.y())) {
        m_above = false;
        boxY = tip.y() + m_arrowHeight;
    } else {
        m_above = true;
        boxY = tip.y() - m_arrowHeight - boxHeight;
    }
    m_boxFrame = QRectF(x, boxY, boxWidth, boxHeight);

    if (m_contentView->parentWidget() != this)
        m_contentView->setParent(this);
    m_contentView->setGeometry(QRectF(x + m_boxPadding, boxY + m_boxPadding, wc, hc).toRect());
    // The content was hidden when it was given its parent, so it has to be shown here.
    m_contentView->show();
    // A spinner or state picture carries its frame as a property, so a new layout can move it
    // along with the content. Children without the property, the content among them, are passed
    // over.
    for (QWidget *stateView : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QVariant frame = stateView->property(kContentFrame);
        if (frame.isValid())
            placeOverContent(stateView, frame.toRect());
    }

    // The first layout hands the popover to the overlay stack; later ones find it on the host
    // already and just fit it to the host's present size.
    if (parentWidget() != top)
        OverlayStack::add(top, this, OverlayStack::Level::Popover, true);
    else
        setGeometry(top->rect());
    // The anchor is a fraction of the host: a tip at 160, 120 in a window of 320 by 480 gives 0.5,
    // 0.25, so the popover grows out of the tip. A side of zero length skips the division. The
    // call also enables the effect, which is why both callers disable it when their animation
    // ends.
    transformEffect()->setAnchor(QPointF(bw != 0 ? tip.x() / bw : tip.x(), bh != 0 ? tip.y() / bh : tip.y()));
    attachTapRecognizer();
    update();
}

void PopoverView::attachTapRecognizer()
{
    // One recogniser for the popover's life: laying out again must not make a tap count twice.
    if (m_tapRecognizer)
        return;
    // The tap is converted to the content's coordinates, the ones in which tapped compares it with
    // the rows' geometry.
    m_tapRecognizer = new TapGestureRecognizer([this](GestureRecognizer *recognizer) {
        if (m_contentView)
            tapped(recognizer->locationInView(m_contentView));
    }, this);
    m_tapRecognizer->attachTo(this);
}

// Moves a popover that is already up to a new point and fades it in there. It is refused during a
// close, because the fade would stop the shrinking animation, whose end is what completes the
// dismissal. It is also refused after the close and before a host was found.
void PopoverView::layoutAtPoint(const QPoint &point, QWidget *view)
{
    if (m_dismissing || m_dismissed || !m_topView)
        return;
    PopoverTransformEffect *effect = transformEffect();
    // An interrupted opening may have left any scale behind, so it goes back to full size. Opacity
    // 0 hides the jump to the new place until the fade begins.
    effect->setScale(1);
    effect->setOpacity(0);
    setupLayout(point, view);
    QPropertyAnimation *fade = animate(effect, "opacity", 1.0, kRelayoutFadeMs);
    fade->setParent(this);
    connect(fade, &QAbstractAnimation::finished, this, [this] {
        if (m_effect)
            m_effect->setEnabled(false);
    });
    runAnimation(fade);
}

void PopoverView::animateRotationToNewPoint(const QPoint &point, QWidget *view, double duration)
{
    // The duration has no effect: the move uses the fixed fade of layoutAtPoint.
    Q_UNUSED(duration)
    layoutAtPoint(point, view);
}

// Creates the effect on first use and enables it on every call. Scale and opacity keep their last
// values, so a caller that needs a given start must set them. setGraphicsEffect makes the widget
// the owner of the effect.
PopoverTransformEffect *PopoverView::transformEffect()
{
    if (!m_effect) {
        m_effect = new PopoverTransformEffect(this);
        setGraphicsEffect(m_effect);
    }
    m_effect->setEnabled(true);
    return m_effect;
}

// The opening, relayout and closing animations drive the same effect, so the previous one is
// stopped before the next starts. An animation stopped before its end sends no finished signal, so
// an interrupted opening doesn't switch off the effect the close is using.
void PopoverView::runAnimation(QAbstractAnimation *animation)
{
    if (m_animation)
        m_animation->stop();
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- closing -------------------------------------------------------------------------------------

void PopoverView::dismiss()
{
    dismiss(true);
}

void PopoverView::dismiss(bool animated)
{
    if (m_dismissed)
        return;
    // This comes before the test for a running close, so a call without animation also cuts short
    // a close in progress.
    if (!animated) {
        dismissComplete();
        return;
    }
    // Already on its way out: a second close (another outside tap) changes nothing.
    if (m_dismissing)
        return;
    // The flag blocks layoutAtPoint until the shrinking ends, and dismissComplete runs from its
    // finished signal.
    m_dismissing = true;
    PopoverTransformEffect *effect = transformEffect();
    auto *shrink = new QParallelAnimationGroup(this);
    shrink->addAnimation(animate(effect, "opacity", 0.1, kCloseMs));
    shrink->addAnimation(animate(effect, "scale", 0.1, kCloseMs));
    connect(shrink, &QAbstractAnimation::finished, this, &PopoverView::dismissComplete);
    runAnimation(shrink);
}

// The single end of every close, animated or not. The flag is set before anything else happens, so
// a delegate that calls dismiss from its callback finds the work done and returns at once.
void PopoverView::dismissComplete()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_dismissing = false;
    if (m_animation) {
        // The member is cleared before the stop, so nothing reached from there sees an animation
        // still in progress.
        QAbstractAnimation *running = m_animation;
        m_animation = nullptr;
        running->stop();
    }
    // Off the window: nothing holds the popover any more, so it goes once this turn of the event
    // loop is over; the delegate can still look at it while it is told.
    hide();
    setParent(nullptr);
    deleteLater();
    // The delegate is told last, when the popover is hidden and has no parent but still exists.
    if (PopoverViewDelegate *delegate = m_delegate.get())
        delegate->popoverViewDidDismiss(this);
}

// --- selection and touches ----------------------------------------------------------------------

QList<QWidget *> PopoverView::subviewsArray() const
{
    QList<QWidget *> views;
    for (const QPointer<QWidget> &view : m_subviews)
        views << view.data();
    return views;
}

void PopoverView::setSubviewsArray(const QList<QWidget *> &views)
{
    m_subviews.clear();
    for (QWidget *view : views)
        m_subviews << QPointer<QWidget>(view);
}

// Moves the selection between string buttons. An index out of range, or one whose row is not such
// a button, leaves everything as it was: with three buttons and 0 selected, 2 moves the selection
// and 3 does nothing. Before the rows exist, every index is out of range.
void PopoverView::setSelectedIndex(qint64 index)
{
    if (index == m_selectedIndex)
        return;
    const qint64 count = m_subviews.size();
    PopoverRowButton *current = nullptr;
    if (m_selectedIndex >= 0 && m_selectedIndex < count)
        current = qobject_cast<PopoverRowButton *>(m_subviews.at(m_selectedIndex).data());
    if (index < 0 || index >= count)
        return;
    auto *next = qobject_cast<PopoverRowButton *>(m_subviews.at(index).data());
    if (!next || next == current)
        return;
    if (current)
        current->setSelected(false);
    next->setSelected(true);
    m_selectedIndex = index;
}

void PopoverView::setMSelectedTitleColor(const QColor &color)
{
    if (color == m_selectedTitleColor)
        return;
    // The colour is kept for buttons made later and applied to the present ones straight away.
    m_selectedTitleColor = color;
    updateSelecteColor();
}

void PopoverView::updateSelecteColor()
{
    for (const QPointer<QWidget> &view : std::as_const(m_subviews)) {
        // An invalid colour is replaced by the button's normal one, so its selected state looks no
        // different. Other kinds of row and deleted rows fail the cast and are skipped.
        if (auto *button = qobject_cast<PopoverRowButton *>(view.data()))
            button->setSelectedTitleColor(m_selectedTitleColor.isValid() ? m_selectedTitleColor : button->normalTitleColor());
    }
}

// Turns a button click into a row index for the delegate. Without a delegate the click changes
// nothing, not even the selection. The popover stays open afterwards unless the delegate closes
// it.
void PopoverView::didTapButton(QWidget *button)
{
    const qint64 index = subviewsArray().indexOf(button);
    PopoverViewDelegate *delegate = m_delegate.get();
    if (index < 0 || !delegate)
        return;
    // The selection moves first, so the delegate already finds the new index; nothing here touches
    // the popover after the delegate's call.
    setSelectedIndex(index);
    delegate->popoverView(this, index);
}

// Handles a tap given in the content's coordinates. The first row that contains it decides, a tap
// in a gap between rows does nothing, and one outside the content closes the popover.
void PopoverView::tapped(const QPoint &location)
{
    if (m_dismissed)
        return;
    const QList<QWidget *> rows = subviewsArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QWidget *row = rows.at(i);
        if (!row || !row->geometry().contains(location))
            continue;
        // A button row answers through its own click.
        if (qobject_cast<QAbstractButton *>(row))
            return;
        if (PopoverViewDelegate *delegate = m_delegate.get()) {
            setSelectedIndex(i);
            delegate->popoverView(this, i);
        }
        return;
    }
    // The test is against the content and not the box, so the padding around the content counts as
    // outside.
    if (!m_contentView || !m_contentView->rect().contains(location))
        dismiss(true);
}

void PopoverView::mousePressEvent(QMouseEvent *event)
{
    // The popover covers the window: what lies beneath gets no press while it is up.
    event->accept();
}

void PopoverView::mouseReleaseEvent(QMouseEvent *event)
{
    // An ignored release would travel on to the parent widget, so it is kept like the press.
    event->accept();
}

// --- states ------------------------------------------------------------------------------------------

QPointF PopoverView::contentMiddle() const
{
    // Without content the result is the origin; showStatePicture then returns before using a frame
    // made from it.
    if (!m_contentView)
        return QPointF();
    const QRect bounds = m_contentView->rect();
    return QPointF(bounds.width() / 2.0, bounds.height() / 2.0);
}

// Fades the rows to nothing but leaves them in place, so their indexes and geometry stay as they
// were. The fade runs on its own and not through runAnimation, so it doesn't interrupt the opening
// of the popover itself.
void PopoverView::hideRows(int durationMs)
{
    if (!m_subviews.isEmpty()) {
        auto *fade = new QParallelAnimationGroup(this);
        for (const QPointer<QWidget> &row : std::as_const(m_subviews)) {
            if (!row)
                continue;
            // An opacity effect from an earlier call is reused, so a second fade goes on from the
            // present value. Any other effect on the row is replaced, since a widget holds one at
            // a time.
            auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
            if (!opacity) {
                opacity = new QGraphicsOpacityEffect(row);
                opacity->setOpacity(1);
                row->setGraphicsEffect(opacity);
            }
            fade->addAnimation(animate(opacity, "opacity", 0.0, durationMs));
        }
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (m_showDividerRects) {
        // Dividers belong to the popover's own painting and not to a row, so they vanish at once.
        m_showDividerRects = false;
        update();
    }
}

// Replaces the title's text in place. It does nothing when the popover was shown without a title,
// or with an empty one.
void PopoverView::setTitleMessage(const QString &message)
{
    auto *title = qobject_cast<QLabel *>(m_titleView.data());
    if (!title)
        return;
    // The band keeps its height; the message may use the content's whole width, and a longer one
    // ends in an ellipsis rather than being cut mid-character.
    const int width = m_contentView ? qMax(title->width(), m_contentView->width()) : title->width();
    title->setGeometry((m_contentView ? m_contentView->width() - width : 0) / 2, title->y(), width, title->height());
    title->setText(QFontMetrics(title->font()).elidedText(message, Qt::ElideRight, width));
}

void PopoverView::placeOverContent(QWidget *view, const QRect &contentFrame)
{
    // Widgets clip their children, views do not: the state views stand on the popover itself, in
    // the content's coordinates, so a mark wider than a narrow list still shows whole.
    view->setProperty(kContentFrame, contentFrame);
    if (m_contentView)
        view->setGeometry(contentFrame.translated(m_contentView->pos()));
}

void PopoverView::showActivityIndicatorWithMessage(const QString &message)
{
    setTitleMessage(message);
    hideRows(200);
    // An earlier spinner is removed first, so repeated calls don't pile them up.
    if (m_activityIndicator)
        delete m_activityIndicator.data();
    if (!m_contentView)
        return;
    const QPointF middle = contentMiddle();
    m_activityIndicator = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, this);
    // The spinner is centred across and starts 10 below the middle: content of 200 by 100 puts it
    // at 90, 60, in a square of 20.
    placeOverContent(m_activityIndicator, QRectF(middle.x() - 10, middle.y() + 10, 20, 20).toRect());
    m_activityIndicator->startAnimating();
    m_activityIndicator->raise();
}

void PopoverView::hideActivityIndicatorWithMessage(const QString &message)
{
    setTitleMessage(message);
    ActivityIndicatorView *spinner = m_activityIndicator;
    // The member is cleared before the fade, so a new spinner can be shown meanwhile without
    // deleting the one that is fading.
    m_activityIndicator = nullptr;
    if (!spinner)
        return;
    // Stopped but still seen while it fades.
    spinner->setHidesWhenStopped(false);
    spinner->stopAnimating();
    auto *opacity = new QGraphicsOpacityEffect(spinner);
    opacity->setOpacity(1);
    spinner->setGraphicsEffect(opacity);
    QPropertyAnimation *fade = animate(opacity, "opacity", 0.0, 100);
    connect(fade, &QAbstractAnimation::finished, spinner, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Shows a picture over the content after the rows have faded. The rows take durationMs to go, the
// picture waits that long and then grows for the same time: with 200, it appears between 200 and
// 400 ms.
void PopoverView::showStatePicture(const QImage &image, const QRect &frame, int durationMs)
{
    if (!m_contentView)
        return;
    // One picture at a time: a later state replaces the earlier one.
    if (m_stateImageView)
        delete m_stateImageView.data();
    auto *picture = new QLabel(this);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture is stretched to the frame, which lets showSuccess and showError use a fixed
    // square whatever the size of the file's image.
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap::fromImage(image));
    placeOverContent(picture, frame);
    auto *effect = new PopoverTransformEffect(picture);
    // Set before the picture is shown, so it stays invisible through the pause. It has an effect
    // of its own, which leaves the popover's scale and opacity alone.
    effect->setScale(0.1);
    effect->setOpacity(0);
    picture->setGraphicsEffect(effect);
    picture->show();
    picture->raise();
    m_stateImageView = picture;
    hideRows(durationMs);

    auto *grow = new QParallelAnimationGroup;
    grow->addAnimation(animate(effect, "opacity", 1.0, durationMs, QEasingCurve::OutCubic));
    grow->addAnimation(animate(effect, "scale", 1.0, durationMs, QEasingCurve::OutCubic));
    // The picture is the parent of the sequence, so deleting it for a later state also ends its
    // animation.
    auto *sequence = new QSequentialAnimationGroup(picture);
    sequence->addPause(durationMs);
    sequence->addAnimation(grow);
    sequence->start(QAbstractAnimation::DeleteWhenStopped);
}

void PopoverView::showImage(const QImage &image, const QString &message)
{
    const QPointF middle = contentMiddle();
    const double shift = m_titleView ? kTitleShift : 0;
    // The picture keeps its own size: 60 by 40 in content of 200 by 100 stands at 70, 30, or at
    // 70, 50 under a title.
    const QRect frame(int(std::floor(middle.x() - image.width() / 2.0)), int(std::floor(middle.y() - image.height() / 2.0 + shift)),
                      image.width(), image.height());
    showStatePicture(image, frame, 200);
    // A null message keeps the present title, while an empty one clears it.
    if (!message.isNull())
        setTitleMessage(message);
}

void PopoverView::showSuccess()
{
    const QPointF middle = contentMiddle();
    const double shift = m_titleView ? kTitleShift : 0;
    // In content of 200 by 100 the mark stands at 80, 30, or at 80, 50 under a title. The rows
    // fade and the mark grows in 100 ms each, half the time showImage takes.
    showStatePicture(resourcePicture(QStringLiteral("success")),
                     QRectF(middle.x() - 20, middle.y() - 20 + shift, 40, 40).toRect(), 100);
}

// Works like showSuccess with another picture; the title text stays as it is.
void PopoverView::showError()
{
    const QPointF middle = contentMiddle();
    const double shift = m_titleView ? kTitleShift : 0;
    showStatePicture(resourcePicture(QStringLiteral("error")),
                     QRectF(middle.x() - 20, middle.y() - 20 + shift, 40, 40).toRect(), 100);
}

// --- drawing ---------------------------------------------------------------------------------------

void PopoverView::paintEvent(QPaintEvent *)
{
    // The box is empty until setupLayout has run, and until then there is nothing to draw.
    if (m_boxFrame.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    PopoverOutline outline;
    outline.box = m_boxFrame;
    outline.arrowPoint = m_arrowPoint;
    outline.above = m_above;
    outline.radius = m_boxRadius;
    outline.controlOffset = m_cpOffset;
    outline.arrowHeight = m_arrowHeight;
    outline.arrowCurvature = m_arrowCurvature;
    // Shadow and fill share one path, so their edges match. Between layouts the path stays the
    // same, which lets the shadow use its cached picture.
    const QPainterPath path = outline.outline();
    const double top = m_boxFrame.top(), bottom = m_boxFrame.bottom(), middleX = m_boxFrame.center().x();

    // The box: a drop shadow, then the gradient inside the outline. The gradient runs from the
    // arrow's tip when the arrow is on that edge, so the arrow takes the end colour.
    m_shadow.paint(&painter, path, m_shadowAlpha, m_shadowBlur, QPointF(0, 1));
    // For a box from 68 to 188 above a tip at 200 with arrow height 12, the gradient runs from 68
    // to 200. With the box below the tip it starts at the tip and ends at the bottom edge.
    QLinearGradient box(QPointF(middleX, m_above ? top : top - m_arrowHeight),
                        QPointF(middleX, m_above ? bottom + m_arrowHeight : bottom));
    box.setColorAt(0, m_gradientTopColor);
    box.setColorAt(1, m_gradientBottomColor);
    painter.fillPath(path, box);

    // The title band, ending in a thin rule.
    if (m_drawTitleGradient && m_titleView) {
        // A title 20 high with a padding of 10 gives a band of 40. The title takes 10 to 30 of it
        // and the first row starts at 50, so the rule lies one padding from both.
        const double band = 2 * m_boxPadding + m_titleView->height();
        if (band > 0) {
            QLinearGradient title(QPointF(middleX, m_above ? top : top - m_arrowHeight), QPointF(middleX, top + band));
            title.setColorAt(0, m_gradientTitleTopColor);
            title.setColorAt(1, m_gradientTitleBottomColor);
            painter.fillPath(outline.titleBand(band), title);
            painter.fillRect(QRectF(m_boxFrame.left(), top + band, m_boxFrame.width(), 0.5),
                             QColor::fromRgbF(0.741f, 0.741f, 0.741f, 0.5f));
        }
    }

    if (m_showDividersBetweenViews && m_showDividerRects && !m_dividerRects.isEmpty() && m_contentView) {
        // The rectangles move with the content: one at y = 75 is drawn at 155 when the content
        // stands at 80. Child widgets paint over their parent, so the lines show because the
        // container's background is see-through.
        const QPointF origin = m_contentView->pos();
        for (const QRectF &divider : std::as_const(m_dividerRects))
            painter.fillRect(divider.translated(origin), m_dividerColor);
    }
}
