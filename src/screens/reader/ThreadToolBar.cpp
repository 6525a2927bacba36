/*
 * Shows a panel of thread commands: two rows of buttons above a strip that scrolls sideways
 * through backgrounds, font sizes with the day-night switch, and brightness. Loading finds the
 * child widgets by name; updateBounds then sizes the strip and picks the panel it opens on, and
 * updateStatus brings titles, icons and the font marker up to date. Button presses leave through
 * one option block as a tag number, and a press outside sends a tag of its own. Icons and colours
 * are picked from the settings when set, so updateButtonColor must run again after a mode change.
 */
#include "screens/reader/ThreadToolBar.h"
#include "platform/KeyTarget.h"

#include "platform/AppPaths.h"
#include "screens/reader/BackgroundSwatches.h"
#include "platform/OutsidePressWatcher.h"
#include "platform/PlatformUiClasses.h"
#include "platform/ScrollView.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<ThreadToolBar>(QStringLiteral("ThreadToolBar"));
    return true;
}();

constexpr int kModelTag = 9;
constexpr int kRows = 3;

// Pictures are drawn at twice their size in points.
QPixmap picture(const QString &name)
{
    QPixmap pixmap(AppPaths::resourceFile(name));
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

QIcon icon(const QString &dayName, const QString &nightName)
{
    return QIcon(AppPaths::resourceFile(Settings::defaultSetting()->night() ? nightName : dayName));
}

// A null or untagged button gives -1, which keeps it apart from a real tag of 0.
int tagOf(const QObject *button)
{
    const QVariant tag = button ? button->property("tag") : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}

// Lays the widgets side by side, `gap` apart, centred on `centreX` of their parent.
void centreRow(const QList<QWidget *> &widgets, int gap, int centreX)
{
    // Starting at minus one gap makes n widgets count n - 1 gaps: three widgets 40 wide with a gap
    // of 16 give -16 + 3 * 56 = 152, so the row starts 76 left of the centre.
    int width = -gap;
    for (QWidget *widget : widgets)
        width += widget->width() + gap;
    int x = centreX - width / 2;
    for (QWidget *widget : widgets) {
        widget->move(x, widget->y());
        x += widget->width() + gap;
    }
}
} // namespace

ThreadToolBar::ThreadToolBar(QWidget *parent) : QWidget(parent)
{
    m_outsideWatcher = new OutsidePressWatcher(this, [this] { outsideTouched(); });
}

ThreadToolBar::~ThreadToolBar()
{
    // The strip is a child and is destroyed only after this body, in the base class, so it must
    // not keep a delegate that is already gone. Without a block, outsideTouched does nothing.
    if (m_fontContainer)
        m_fontContainer->setDelegate(nullptr);
    m_optionBlock = nullptr;
}

ThreadToolBar *ThreadToolBar::loadFromNib()
{
    Q_UNUSED(registered)
    PlatformUiClasses::ensureRegistered();
    // Null when the loaded root is not a ThreadToolBar, so the caller has to check.
    return qobject_cast<ThreadToolBar *>(Utility::loadNib(QStringLiteral("ThreadToolBar")));
}

void ThreadToolBar::awakeFromNib()
{
    // A name that is not found leaves its pointer null, which is why the methods below test each
    // widget before using it.
    m_fontContainer = findChild<ScrollView *>(QStringLiteral("fontContainer"));
    m_modelIndicator = findChild<QLabel *>(QStringLiteral("modelIndicator"));
    m_f1 = findChild<QPushButton *>(QStringLiteral("f1"));
    m_f2 = findChild<QPushButton *>(QStringLiteral("f2"));
    m_f3 = findChild<QPushButton *>(QStringLiteral("f3"));
    m_btnAuthor = findChild<QPushButton *>(QStringLiteral("btnAuthor"));
    m_btnModel = findChild<QPushButton *>(QStringLiteral("btnModel"));
    m_btnReply = findChild<QPushButton *>(QStringLiteral("btnReply"));
    m_btnFavor = findChild<QPushButton *>(QStringLiteral("btnFavor"));
    m_btnWeb = findChild<QPushButton *>(QStringLiteral("btnWeb"));
    m_btnMail = findChild<QPushButton *>(QStringLiteral("btnMail"));
    m_btnWeibo = findChild<QPushButton *>(QStringLiteral("btnWeibo"));
    // No social network connects from a desktop (sharing is copying and mail): the panel leaves
    // the weibo button out rather than offer what cannot work.
    if (m_btnWeibo)
        m_btnWeibo->hide();
    m_fontIndicator = findChild<QWidget *>(QStringLiteral("fontIndicator"));
    m_brightnessSlider = findChild<QSlider *>(QStringLiteral("brightnessSlider"));
    m_btnB1 = findChild<QPushButton *>(QStringLiteral("btnB1"));
    m_btnB2 = findChild<QPushButton *>(QStringLiteral("btnB2"));
    m_btnB3 = findChild<QPushButton *>(QStringLiteral("btnB3"));
    m_btnB4 = findChild<QPushButton *>(QStringLiteral("btnB4"));
    m_ctn = findChild<QWidget *>(QStringLiteral("ctn"));

    // The interface file puts the strip's content inside the strip; it scrolls as its content.
    if (m_fontContainer && m_ctn) {
        m_fontContainer->addContentSubview(m_ctn, m_ctn->geometry());
        m_fontContainer->setShowsHorizontalScrollIndicator(false);
        m_fontContainer->setShowsVerticalScrollIndicator(false);
    }
    if (m_modelIndicator)
        m_modelIndicator->setPixmap(picture(QStringLiteral("menu_brightness.png")));
    if (m_fontIndicator)
        m_fontIndicator->setAutoFillBackground(true);
    for (QPushButton *button : {m_f1.data(), m_f2.data(), m_f3.data()}) {
        if (button)
            button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    }
    // The mark of the background in use follows the choice, and its ring the theme.
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, [this](const QString &key) {
        if (key == QLatin1String("threadBKOption") || key == QLatin1String("night"))
            updateSwatches();
    });
    updateSwatches();
    layoutGrid();
}

void ThreadToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

void ThreadToolBar::layoutGrid()
{
    // Three cells a row in the upper two thirds, the strip across the lowest third.
    const int w = width();
    const int rowHeight = height() / kRows;
    // The order of this list is the order on screen, left to right and then down. A missing button
    // leaves its cell empty rather than moving the others up.
    const QList<QPushButton *> cells{m_btnReply, m_btnAuthor, m_btnFavor, m_btnWeb, m_btnMail};
    for (int i = 0; i < cells.size(); ++i) {
        if (!cells.at(i))
            continue;
        const int column = i % 3;
        // Both edges come from the full width, so rounding leaves no gap: a width of 320 puts the
        // edges at 0, 106, 213 and 320, giving cells of 106, 107 and 107.
        const int left = column * w / 3;
        cells.at(i)->setGeometry(left, (i / 3) * rowHeight, (column + 1) * w / 3 - left, rowHeight);
    }
    if (m_fontContainer)
        m_fontContainer->setGeometry(0, height() - kStripHeight, w, kStripHeight);
}

// Places the three panels end to end inside the strip's content: backgrounds from 0, fonts from w,
// brightness from 2w. The scroll targets and arrow positions elsewhere rely on these same offsets.
void ThreadToolBar::layoutPanels()
{
    if (!m_ctn)
        return;
    const int w = width();
    auto *panelBackground = m_ctn->findChild<QWidget *>(QStringLiteral("panelBackground"));
    auto *panelFont = m_ctn->findChild<QWidget *>(QStringLiteral("panelFont"));
    auto *panelBrightness = m_ctn->findChild<QWidget *>(QStringLiteral("panelBrightness"));
    if (panelBackground) {
        panelBackground->setGeometry(0, 0, w, kStripHeight);
        QList<QWidget *> buttons;
        for (QPushButton *button : {m_btnB1.data(), m_btnB2.data(), m_btnB3.data(), m_btnB4.data()})
            if (button)
                buttons << button;
        centreRow(buttons, 24, w / 2);
    }
    if (panelFont) {
        // Font sizes, then the day-night switch, both in the part of the panel that stays in view
        // beside the last panel when the strip shows that one.
        panelFont->setGeometry(w, 0, w, kStripHeight);
        // Scrolled to its end, the strip shows the last panel and only this much of the font
        // panel, so both groups are centred past the part then hidden. With 100 points shared, the
        // fonts centre 30 and the switch 75 beyond kLastPanelWidth.
        const int shared = w - kLastPanelWidth;
        QList<QWidget *> fonts;
        for (QPushButton *button : {m_f1.data(), m_f2.data(), m_f3.data()})
            if (button)
                fonts << button;
        centreRow(fonts, 16, kLastPanelWidth + shared * 3 / 10);
        if (m_btnModel)
            centreRow({m_btnModel}, 0, kLastPanelWidth + shared * 3 / 4);
    }
    if (panelBrightness)
        panelBrightness->setGeometry(2 * w, 0, kLastPanelWidth, kStripHeight);
}

// Needs the toolbar's final width, since the panel offsets are multiples of it. The content gets
// its size before the strip is scrolled, and the arrows are placed last because they depend on the
// offset reached.
void ThreadToolBar::updateBounds()
{
    if (!m_fontContainer || !m_ctn)
        return;
    const int w = width();
    layoutGrid();
    const QRect content(0, 0, 2 * w + kLastPanelWidth, kStripHeight);
    m_fontContainer->setContentSize(content.size());
    m_fontContainer->setContentSubviewFrame(m_ctn, content);
    layoutPanels();
    m_fontContainer->setDelegate(this);

    Settings *settings = Settings::defaultSetting();
    if (m_brightnessSlider) {
        // Without the blocker, setting the slider would signal a change as if the user had moved
        // it, and a value rounded to the slider's steps could be written back as the brightness.
        const QSignalBlocker quiet(m_brightnessSlider);
        m_brightnessSlider->setValue(qRound(settings->screenBrightness() * m_brightnessSlider->maximum()));
    }
    // At night the strip opens on the brightness panel, by day on the font panel.
    if (settings->night())
        m_fontContainer->scrollRectToVisible(QRect(2 * w, 0, kLastPanelWidth, kStripHeight), false);
    else
        m_fontContainer->scrollRectToVisible(QRect(w, 0, w, kStripHeight), false);
    updateIndicator();

    updateSwatches();
}

void ThreadToolBar::updateSwatches()
{
    BackgroundSwatches::update({m_btnB1, m_btnB2, m_btnB3, m_btnB4});
    // Their width follows their names: the row is centred again.
    layoutPanels();
}

void ThreadToolBar::updateIndicator()
{
    if (!m_fontContainer)
        return;
    // The arrows are made on the first call only; later calls move and fade the same two labels.
    if (!m_scroolIndicator1) {
        const QPixmap arrow = picture(QStringLiteral("topic_btn_left.png"));
        m_scroolIndicator1 = new QLabel;
        m_scroolIndicator1->setPixmap(arrow);
        QPixmap turned = arrow.transformed(QTransform().rotate(180));
        // The ratio is set explicitly so that the turned arrow has the same size in points as the
        // first.
        turned.setDevicePixelRatio(arrow.devicePixelRatio());
        m_scroolIndicator2 = new QLabel;
        m_scroolIndicator2->setPixmap(turned);
        for (QLabel *label : {m_scroolIndicator1.data(), m_scroolIndicator2.data()}) {
            // A click on an arrow turns the strip one panel its way.
            label->installEventFilter(this);
            label->setCursor(Qt::PointingHandCursor);
            label->resize(arrow.deviceIndependentSize().toSize());
            // fadeIn works on this effect and does nothing for a label without one.
            label->setGraphicsEffect(new QGraphicsOpacityEffect(label));
            m_fontContainer->addContentSubview(label, label->geometry());
        }
    }
    const int w = width();
    // The arrows live in content coordinates and scroll with the panels, so they are placed again
    // for each resting offset. At w = 320 and x = 320 the middle case centres them at 328 and 632,
    // 8 inside either edge of the view.
    const int x = m_fontContainer->contentOffset().x();
    const auto centre = [this](QLabel *arrow, int cx) {
        QRect frame(QPoint(), arrow->size());
        frame.moveCenter(QPoint(cx, kStripHeight / 2));
        m_fontContainer->setContentSubviewFrame(arrow, frame);
        arrow->raise();
    };
    bool show1 = false;
    bool show2 = false;
    // Near the end of the strip there is nothing further right, so only the arrow leading back is
    // shown. At offset 0, likewise, only the one leading on appears.
    if (x > w + 180) {
        centre(m_scroolIndicator2, w + 200);
        show2 = true;
    } else if (x > 0) {
        centre(m_scroolIndicator1, 2 * w - 8);
        centre(m_scroolIndicator2, w + 8);
        show1 = show2 = true;
    } else {
        centre(m_scroolIndicator1, w - 10);
        show1 = true;
    }
    fadeIn(m_scroolIndicator1, show1);
    fadeIn(m_scroolIndicator2, show2);
}

void ThreadToolBar::fadeIn(QLabel *arrow, bool shown)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(arrow->graphicsEffect());
    if (!effect)
        return;
    // A fade still running would overwrite the opacity set next. The animations are children of
    // the effect, so they can be found here, and stopping one also deletes it.
    for (auto *running : effect->findChildren<QPropertyAnimation *>())
        running->stop();
    effect->setOpacity(0);
    // Hiding takes effect at once; only showing is animated.
    if (!shown)
        return;
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(kIndicatorFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ThreadToolBar::eventFilter(QObject *watched, QEvent *event)
{
    // The first arrow stands at the right edge of a panel and leads right, the second at the left
    // edge and leads left. Returning true keeps the release from the label itself.
    if (event->type() == QEvent::MouseButtonRelease && (watched == m_scroolIndicator1 || watched == m_scroolIndicator2)) {
        showNeighbourPanel(watched == m_scroolIndicator1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ThreadToolBar::showNeighbourPanel(bool toTheRight)
{
    if (!m_fontContainer)
        return;
    const int w = width();
    const int x = m_fontContainer->contentOffset().x();
    QRect panel;
    // The offset is compared with the middle panel's start. With w = 320, going right from 0 leads
    // to the font panel and from 320 to the brightness panel; going left from beyond 320 leads to
    // the font panel, otherwise to the backgrounds.
    if (toTheRight)
        panel = x < w ? QRect(w, 0, w, kStripHeight) : QRect(2 * w, 0, kLastPanelWidth, kStripHeight);
    else
        panel = x > w ? QRect(w, 0, w, kStripHeight) : QRect(0, 0, w, kStripHeight);
    m_fontContainer->scrollRectToVisible(panel, true);
}

// The arrows disappear while the strip is dragged and come back through updateIndicator once it
// has ended.
void ThreadToolBar::scrollViewWillBeginDragging(ScrollView *)
{
    for (QLabel *arrow : {m_scroolIndicator1.data(), m_scroolIndicator2.data()})
        if (arrow)
            fadeIn(arrow, false);
}

void ThreadToolBar::scrollViewDidEndScrollingAnimation(ScrollView *)
{
    updateIndicator();
}

void ThreadToolBar::scrollViewDidEndDraggingWillDecelerate(ScrollView *, bool)
{
    // The update waits for the event loop, after the strip's own call has returned. With the
    // toolbar as receiver it is dropped if the toolbar is destroyed first.
    QTimer::singleShot(0, this, &ThreadToolBar::updateIndicator);
}

// Dresses the buttons from the current mode and from m_favor and m_owner, so those two must be set
// before the call, as updateStatus does.
void ThreadToolBar::updateButtonColor()
{
    Settings *settings = Settings::defaultSetting();
    const bool night = settings->night();
    setBackgroundColor(settings->backgroundColor2());
    // The colour is written with its alpha, which a plain "#RRGGBB" name would lose.
    const QString titleSheet = QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                                   .arg(settings->frontColor().name(QColor::HexArgb));
    for (QPushButton *button : {m_btnWeb.data(), m_btnReply.data(), m_btnMail.data(), m_btnModel.data(), m_btnWeibo.data(),
                                m_btnAuthor.data(), m_btnFavor.data()}) {
        if (button)
            button->setStyleSheet(titleSheet);
    }
    if (m_btnFavor) {
        // The title names what a press will do, so a thread already kept offers the removal. The
        // author button below follows the same rule.
        m_btnFavor->setText(m_favor ? QStringLiteral("取消收藏") : QStringLiteral("收藏帖子"));
        m_btnFavor->setIcon(m_favor ? icon(QStringLiteral("menu_btn_favor_s.png"), QStringLiteral("menu_btn_favor_nt_s.png"))
                                    : icon(QStringLiteral("menu_btn_favor.png"), QStringLiteral("menu_btn_favor_nt.png")));
    }
    if (m_btnAuthor) {
        m_btnAuthor->setText(m_owner ? QStringLiteral("全部文章") : QStringLiteral("只看楼主"));
        m_btnAuthor->setIcon(m_owner ? icon(QStringLiteral("menu_btn_view_s.png"), QStringLiteral("menu_btn_view_nt_s.png"))
                                     : icon(QStringLiteral("menu_btn_view.png"), QStringLiteral("menu_btn_view_nt.png")));
    }
    if (m_btnModel) {
        // Named after the mode a press switches to.
        m_btnModel->setText(night ? QStringLiteral("白天模式") : QStringLiteral("夜晚模式"));
        m_btnModel->setIcon(icon(QStringLiteral("menu_btn_night.png"), QStringLiteral("menu_btn_day_nt.png")));
    }
    const QList<std::pair<QPushButton *, QString>> plain{
        {m_btnReply, QStringLiteral("menu_btn_reply")}, {m_btnWeb, QStringLiteral("menu_btn_org")},
        {m_btnWeibo, QStringLiteral("menu_btn_weibo")}, {m_btnMail, QStringLiteral("menu_btn_more")},
        {m_f1, QStringLiteral("menu_btn_f1")},          {m_f2, QStringLiteral("menu_btn_f2")},
        {m_f3, QStringLiteral("menu_btn_f3")}};
    // The stem gives both file names: "menu_btn_f1" becomes "menu_btn_f1.png" by day and
    // "menu_btn_f1_nt.png" at night.
    for (const auto &[button, stem] : plain) {
        if (button)
            button->setIcon(icon(stem + QStringLiteral(".png"), stem + QStringLiteral("_nt.png")));
    }
    if (m_fontIndicator) {
        QPalette palette = m_fontIndicator->palette();
        // The marker is a bare widget that fills itself with its Window colour, as awakeFromNib
        // switched on, so recolouring it means changing the palette.
        palette.setColor(QPalette::Window, settings->frontColor());
        m_fontIndicator->setPalette(palette);
    }
}

// Gives the x centre of the font button with tag 6, 7 or 8, in the coordinates of the marker's
// parent; nothing for another tag or a missing widget.
std::optional<int> ThreadToolBar::fontMarkerCentre(int tag) const
{
    QPushButton *button = tag == 6 ? m_f1.data() : tag == 7 ? m_f2.data() : tag == 8 ? m_f3.data() : nullptr;
    if (!button || !m_fontIndicator || !m_fontIndicator->parentWidget())
        return std::nullopt;
    // The button's geometry is relative to its own parent, so the mapping starts there. mapTo
    // requires the marker's parent to be that same widget or an ancestor of it.
    return button->parentWidget()->mapTo(m_fontIndicator->parentWidget(), button->geometry().center()).x();
}

void ThreadToolBar::updateFont(int tag)
{
    const std::optional<int> centre = fontMarkerCentre(tag);
    if (!centre)
        return;
    QRect target = m_fontIndicator->geometry();
    target.moveCenter(QPoint(*centre, target.center().y()));
    // No start value is set, so the slide begins wherever the marker is at that moment.
    auto *animation = new QPropertyAnimation(m_fontIndicator, "pos", m_fontIndicator);
    animation->setDuration(kFontMoveMs);
    animation->setEndValue(target.topLeft());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ThreadToolBar::updateStatus(bool favor, bool onlyAuthor)
{
    m_favor = favor;
    m_owner = onlyAuthor;
    const qint32 fontType = Settings::defaultSetting()->fontType();
    // Font types 0 to 2 match tags 6 to 8, so type 1 puts the marker at m_f2. Another value leaves
    // the marker where it is. Unlike updateFont, this places it without a slide.
    if (fontType >= 0 && fontType <= 2) {
        if (const std::optional<int> centre = fontMarkerCentre(6 + fontType)) {
            QRect target = m_fontIndicator->geometry();
            target.moveCenter(QPoint(*centre, target.center().y()));
            m_fontIndicator->move(target.topLeft());
        }
    }
    updateButtonColor();
}

void ThreadToolBar::brightnessChanged(int value)
{
    // The inverse of the scaling in updateBounds: 30 on a slider up to 100 is stored as 0.3. The
    // casts avoid integer division, and the test avoids dividing by zero.
    if (m_brightnessSlider && m_brightnessSlider->maximum() > 0)
        Settings::defaultSetting()->setScreenBrightness(float(value) / float(m_brightnessSlider->maximum()));
}

void ThreadToolBar::optionSelect()
{
    // sender() is set only while a signal is being delivered; a direct call gives null, which the
    // overload ignores.
    optionSelect(qobject_cast<QAbstractButton *>(sender()));
}

void ThreadToolBar::optionSelect(QAbstractButton *button)
{
    if (!button)
        return;
    const int tag = tagOf(button);
    if (m_optionBlock) {
        // Held for the call: the block may let the toolbar go.
        const OptionBlock block = m_optionBlock;
        // If the block destroys the toolbar, this pointer turns null and the method returns before
        // touching a member again.
        QPointer<ThreadToolBar> alive(this);
        block(tag);
        if (!alive)
            return;
    }
    // This runs after the block, so a mode changed there is already seen: night turns the strip to
    // brightness, day to the backgrounds.
    if (tag == kModelTag && m_fontContainer) {
        const int w = width();
        if (Settings::defaultSetting()->night())
            m_fontContainer->scrollRectToVisible(QRect(2 * w, 0, 185, kStripHeight), true);
        else
            m_fontContainer->scrollRectToVisible(QRect(0, 0, w, kStripHeight), true);
    }
}

void ThreadToolBar::outsideTouched()
{
    if (!m_optionBlock || m_fireBlock)
        return;
    // Set before the call, so a further outside press arriving while the block runs does not fire
    // it again. The local copy keeps the block alive should it destroy the toolbar, and no member
    // is used afterwards.
    m_fireBlock = true;
    const OptionBlock block = m_optionBlock;
    block(kOutsideTag);
}

void ThreadToolBar::setBackgroundColor(const QColor &colour)
{
    m_backgroundColor = colour;
    update();
}

void ThreadToolBar::paintEvent(QPaintEvent *)
{
    const Settings *settings = Settings::defaultSetting();
    QPainter painter(this);
    // A parent paints before its children, and the buttons have transparent backgrounds, so this
    // colour and the lines show through them.
    painter.fillRect(rect(), m_backgroundColor);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Half a point, unantialiased: one crisp pixel on this screen.
    QPen pen(settings->borderColor(), 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const qreal w = width();
    const qreal h = height();
    // The right edge lies on the last column of pixels, inside the view.
    const qreal right = w - 1;
    painter.drawLine(QPointF(0, 0.2), QPointF(0, h));
    painter.drawLine(QPointF(0, 0.2), QPointF(w, 0.2));
    painter.drawLine(QPointF(0, h / 3), QPointF(w, h / 3));
    painter.drawLine(QPointF(0, 2 * h / 3), QPointF(w, 2 * h / 3));
    // The column lines stop at two thirds of the height, because the strip below spans the full
    // width.
    painter.drawLine(QPointF(w / 3, 0), QPointF(w / 3, 2 * h / 3));
    painter.drawLine(QPointF(2 * w / 3, 0), QPointF(2 * w / 3, 2 * h / 3));
    painter.drawLine(QPointF(right, 0), QPointF(right, h));
}

bool ThreadToolBar::focusNextPrevChild(bool next)
{
    // Qt passes a child's Tab key up through its parents, so it arrives here. Returning true
    // reports it as handled and ends the search before it reaches the rest of the window.
    KeyTarget::cycleWithin(this, next);
    return true;
}
