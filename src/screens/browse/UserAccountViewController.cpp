/*
 * Drives one user's page, with a fixed-height header, an optional segment bar and a container that
 * holds one pane's view at a time. viewDidLoad binds the widgets, starts the avatar load and shows
 * pane 0; later segment clicks go through showViewController, which makes a pane on first use and
 * swaps the views. m_selectIndex and m_currentViewController carry the choice between switching,
 * layout and colouring. viewWillAppear renews the colours, the panes' navigation controller and
 * the blacklist title. The author must be set before the view loads, because viewDidLoad reads it
 * once for avatar, name and layout.
 */
#include "screens/browse/UserAccountViewController.h"

#include "screens/shell/BackButtonLook.h"
#include "forum/Model/BBSAuthor.h"
#include "screens/reader/MWPhoto.h"
#include "platform/NavigationController.h"
#include "foundation/Common/SegmentView.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "screens/browse/UserMsgViewController.h"
#include "screens/browse/UserThreadTopicViewController.h"
#include "screens/browse/UserToolViewController.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
// The chip "我的信息" sits on the page's left edge: its text starts clear of the rounded corner.
constexpr int kChipInset = 8;
// The lambda runs once during static initialisation, so the class can be found by its name before
// any page is made.
const bool registered = [] {
    UiClassRegistry::registerViewController<UserAccountViewController>(QStringLiteral("UserAccountViewController"));
    return true;
}();

constexpr int HeaderHeight = 120;
constexpr int SegmentHeight = 44;
} // namespace

UserAccountViewController::UserAccountViewController(QObject *parent)
    : BaseModalViewController(QStringLiteral("UserAccountViewController"), parent)
{
    // Has no effect at run time; it only counts as a use of the flag.
    Q_UNUSED(registered)
}

UserAccountViewController::~UserAccountViewController()
{
    // The photo is shared and can outlive the page. The delegate goes first, so that nothing the
    // cancelling sets off calls back into a half-destroyed page.
    if (m_facePhoto) {
        m_facePhoto->setPrivate_delegate(nullptr);
        m_facePhoto->cancelCurrentImageLoad();
    }
}

bool UserAccountViewController::isOwnAccount() const
{
    // Without an author the page counts as somebody else's and gets the layout without the bar.
    return m_author && m_author->author_login();
}

void UserAccountViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    // Later uses check these pointers first, so a widget missing from the interface costs its own
    // function and not the whole page.
    m_segView = outlet<SegmentView>(QStringLiteral("segView"));
    m_container = outlet<QWidget>(QStringLiteral("container"));
    m_topHolder = outlet<QWidget>(QStringLiteral("topHolder"));
    m_taLabel = outlet<QLabel>(QStringLiteral("taLabel"));
    m_imageView = outlet<QLabel>(QStringLiteral("imageView"));
    m_titleLable = outlet<QLabel>(QStringLiteral("titleLable"));
    m_filterLabel = outlet<QPushButton>(QStringLiteral("filterLabel"));
    m_closeButton = outlet<QToolButton>(QStringLiteral("closeButton"));
    m_b1 = outlet<QPushButton>(QStringLiteral("b1"));
    m_b2 = outlet<QPushButton>(QStringLiteral("b2"));
    m_b3 = outlet<QPushButton>(QStringLiteral("b3"));

    // An author without an id is nobody the forum knows: no avatar address.
    if (m_author && !m_author->author_id().isEmpty() && !m_author->author_face().isEmpty()) {
        // The load answers later through photoDidFinishLoading; until then the label keeps what
        // the interface gave it.
        m_facePhoto = MWPhoto::photoWithURL(QUrl(m_author->author_face()));
        if (m_facePhoto)
            m_facePhoto->obtainImageInBackgroundAndNotify(this);
    }

    if (m_taLabel)
        m_taLabel->setStyleSheet(QStringLiteral("border-radius: 8px; padding-left: %1px;").arg(kChipInset));
    if (m_imageView)
        m_imageView->setStyleSheet(QStringLiteral("border: 2px solid white;"));
    if (m_closeButton) {
        m_closeButton->setIconSize(QSize(32, 32));
        connect(m_closeButton, &QToolButton::clicked, this, [this] { close(); });
    }
    if (m_filterLabel)
        connect(m_filterLabel, &QPushButton::clicked, this, [this] { filterAction(); });
    if (m_b1)
        connect(m_b1, &QPushButton::clicked, this, [this] { thread(); });
    if (m_b2)
        connect(m_b2, &QPushButton::clicked, this, [this] { message(); });
    if (m_b3)
        connect(m_b3, &QPushButton::clicked, this, [this] { action(); });

    if (isOwnAccount()) {
        if (m_taLabel)
            m_taLabel->setText(QStringLiteral("  我的信息"));
        // Nobody blacklists themselves: the own page offers no blacklist button.
        if (m_filterLabel)
            m_filterLabel->hide();
    } else {
        if (m_taLabel)
            m_taLabel->setText(QStringLiteral("  TA的帖子"));
        // Deleting the bar sets the QPointer to null, which layoutPage and focus read as "no bar":
        // the container then moves up into its place.
        delete m_segView;
    }
    // The page's resizes lay out everything, the container's resizes only the pane in it;
    // eventFilter tells the two apart.
    view()->installEventFilter(this);
    if (m_container)
        m_container->installEventFilter(this);
    layoutPage();

    if (m_titleLable)
        m_titleLable->setText(m_author ? m_author->author_name() : QString());
    // Comes after layoutPage because the pane takes over the container's rectangle.
    showViewController(0);
}

void UserAccountViewController::layoutPage()
{
    if (!isViewLoaded())
        return;
    const int width = view()->width();
    const int height = view()->height();
    if (m_topHolder)
        m_topHolder->setGeometry(0, 0, width, HeaderHeight);
    // The name ends 10 pixels before the right edge: on a page 400 wide with the label at x = 100
    // it gets 290. The lower bound of 0 covers a very narrow page.
    if (m_filterLabel && m_titleLable)
        m_titleLable->resize(qMax(0, width - m_titleLable->x() - 10), m_titleLable->height());
    // With the bar the container starts at 120 + 44 = 164, without it at 120.
    int top = HeaderHeight;
    if (m_segView) {
        m_segView->setGeometry(0, HeaderHeight, width, SegmentHeight);
        const QList<QPushButton *> buttons{m_b1, m_b2, m_b3};
        for (int i = 0; i < buttons.size(); ++i) {
            // Each width is the difference of two rounded edges, so the buttons leave no gap. A
            // width of 100 gives edges 0, 33, 66 and 100, hence widths 33, 33 and 34.
            if (buttons.at(i))
                buttons.at(i)->setGeometry(width * i / 3, 0, width * (i + 1) / 3 - width * i / 3, SegmentHeight - 6);
        }
        top += SegmentHeight;
        // The marker's place is computed from the button's geometry, so it must be set again after
        // the buttons have moved.
        focus(m_selectIndex);
    }
    if (m_container)
        m_container->setGeometry(0, top, width, qMax(0, height - top));
}

// Only reacts to resizes and consumes nothing itself: the event always goes on to the base class.
// When layoutPage resizes the container, that event comes back here and takes the pane along.
bool UserAccountViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (isViewLoaded() && watched == view())
            layoutPage();
        else if (watched == m_container && m_currentViewController && m_currentViewController->isViewLoaded())
            m_currentViewController->view()->setGeometry(m_container->rect());
    }
    return BaseModalViewController::eventFilter(watched, event);
}

// Names the pane on the page alone; panes made earlier but now taken out are left out.
QList<ViewController *> UserAccountViewController::childViewControllersForAppearance() const
{
    if (m_currentViewController)
        return {m_currentViewController.data()};
    return {};
}

// The pane comes without a parent; showViewController adopts it. An index other than 1 or 2 gives
// the thread pane, so the caller has to check the range. The navigation controller may still be
// null here, and viewWillAppear hands it over again.
ViewController *UserAccountViewController::makePane(int index)
{
    NavigationController *navigation = navigationController();
    if (index == 2) {
        auto *tools = new UserToolViewController;
        tools->setAuthor(m_author);
        tools->setNav(navigation);
        return tools;
    }
    if (index == 1) {
        auto *messages = new UserMsgViewController;
        messages->setAuthor(m_author);
        messages->setNav(navigation);
        return messages;
    }
    auto *threads = new UserThreadTopicViewController;
    threads->setAuthor(m_author);
    threads->setNav(navigation);
    return threads;
}

// Takes the old pane's view out, then puts the chosen one in. Choosing the same index again goes
// through both halves with the same pane. An index outside 0 to 2 leaves the container empty.
void UserAccountViewController::showViewController(int index)
{
    m_selectIndex = index;
    focus(index);
    // Read once, so that each begin call below gets its matching end call. On a page that isn't
    // visible the views are swapped without these calls.
    const bool shown = isVisible();
    if (ViewController *old = m_currentViewController) {
        if (shown)
            old->beginAppearanceTransition(false, false);
        // Only the view leaves the container. The controller stays in its slot with its state,
        // ready for the next choice.
        if (old->isViewLoaded())
            old->view()->setParent(nullptr);
        if (shown)
            old->endAppearanceTransition();
    }
    m_currentViewController = nullptr;

    QPointer<ViewController> *slot = nullptr;
    if (index == 2)
        slot = &m_toolViewController;
    else if (index == 1)
        slot = &m_msgViewController;
    else if (index == 0)
        slot = &m_threadViewController;
    else
        return;
    // The slot is a QPointer, so a pane destroyed in the meantime reads as null and is made anew.
    if (!*slot) {
        *slot = makePane(index);
        addChildViewController(*slot);
    }
    ViewController *pane = *slot;
    if (!m_container)
        return;
    if (shown)
        pane->beginAppearanceTransition(true, false);
    QWidget *paneView = pane->view();
    // Qt hides a widget when its parent changes, hence the explicit show() below.
    paneView->setParent(m_container);
    paneView->setGeometry(m_container->rect());
    paneView->show();
    // Set once the view is in place; from here on eventFilter resizes this pane with the
    // container.
    m_currentViewController = pane;
    if (shown)
        pane->endAppearanceTransition();
}

// Moves the bar's marker under the button and recolours all the buttons. Does nothing without a
// bar or for an index without a button, so callers need not check.
void UserAccountViewController::focus(int index)
{
    const QList<QPushButton *> buttons{m_b1, m_b2, m_b3};
    if (index < 0 || index >= buttons.size() || !m_segView || !buttons.at(index))
        return;
    m_segView->focusOn(buttons.at(index)->geometry().center().x());
    const Theme theme = Settings::defaultSetting()->theme();
    for (int i = 0; i < buttons.size(); ++i) {
        if (!buttons.at(i))
            continue;
        const QColor colour = i == index ? theme.segmentSelectedColor() : theme.segmentTitleColor();
        buttons.at(i)->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 15px; }").arg(colour.name()));
    }
}

// Toggles the author on the blacklist. The list goes by name, not by id, so an author without a
// name is left alone.
void UserAccountViewController::filterAction()
{
    const QString name = m_author ? m_author->author_name() : QString();
    if (name.isEmpty())
        return;
    Settings *settings = Settings::defaultSetting();
    if (settings->isFilterPoster(name)) {
        settings->removeFilterPoster(name);
        ShowTipMessage(QStringLiteral("已经从黑名单中删除！"));
    } else {
        settings->addFilterPoster(name);
        ShowTipMessage(QStringLiteral("成功加入黑名单,将过滤此人相关言论！"));
    }
    // Saves after either change, then the button's text is read back from the settings.
    settings->saveFilterPosters();
    upFilterTitle();
}

void UserAccountViewController::upFilterTitle()
{
    if (!m_filterLabel)
        return;
    const QString name = m_author ? m_author->author_name() : QString();
    const bool listed = !name.isEmpty() && Settings::defaultSetting()->isFilterPoster(name);
    // The button says what it does: "取消" alone would read as closing the page.
    m_filterLabel->setText(listed ? QStringLiteral("取消黑名单") : QStringLiteral("加入黑名单"));
}

// A page on a navigation stack is popped; one shown without a stack is dismissed.
void UserAccountViewController::close()
{
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

void UserAccountViewController::photoDidFinishLoading(MWPhoto *photo)
{
    // Takes only the page's own photo, and an empty image below leaves the label as it was.
    if (!photo || photo != m_facePhoto.get() || !m_imageView)
        return;
    const QImage image = photo->obtainImage();
    if (!image.isNull())
        m_imageView->setPixmap(QPixmap::fromImage(image));
}

// A failed load leaves the avatar label unchanged.
void UserAccountViewController::photoDidFailToLoad(MWPhoto *)
{
}

// Repaints the page for the current theme. Can run repeatedly, since each style sheet replaces the
// former one whole.
void UserAccountViewController::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    setFilledBackground(view(), settings->backgroundColor2());
    if (m_segView)
        setFilledBackground(m_segView, settings->backgroundColor2());
    const bool night = settings->night();
    if (m_topHolder)
        setFilledBackground(m_topHolder, night ? QColor(20, 20, 20) : QColor(9, 143, 211));
    // White reads at night only: on the day's blue (9, 143, 211) it stays below 4.5:1, a near
    // black reads at 5.5:1. The back arrow and the name take the same ink; pressed, the arrow
    // lies on a lighter blue (day) or a lighter grey (night), never on a white patch.
    const QColor ink = night ? QColor(Qt::white) : QColor(10, 10, 10);
    if (m_closeButton)
        BackButtonLook::dress(m_closeButton, night ? BackButtonLook::arrowInk(true) : ink,
                              night ? BackButtonLook::pressedGround(true) : QColor(90, 180, 230));
    if (m_titleLable)
        m_titleLable->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    if (m_filterLabel)
        m_filterLabel->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; padding: 0 8px; }")
                                         .arg(ink.name()));
    // The radius and inset from viewDidLoad are repeated because setStyleSheet drops the earlier
    // sheet.
    if (m_taLabel)
        m_taLabel->setStyleSheet(QStringLiteral("border-radius: 8px; padding-left: %1px; background-color: %2; color: %3;")
                                     .arg(kChipInset)
                                     .arg(settings->backgroundColor2().name(), settings->frontColor().name()));
    // The segment titles take their colours from the theme too, and focus is where they are set.
    focus(m_selectIndex);
}

void UserAccountViewController::addObservers()
{
    BaseModalViewController::addObservers();
    // The page is the connection's context, so Qt drops the connection when the page is destroyed.
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, [this](const QString &key) {
        if (key == QLatin1String("night") || key == QLatin1String("threadBKOption"))
            updateBackground();
    });
}

// The first call also gives the header its first colours and the button its first text, which
// viewDidLoad leaves open.
void UserAccountViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    updateBackground();
    NavigationController *navigation = navigationController();
    // The panes push on the stack the page is on now.
    if (auto *threads = qobject_cast<UserThreadTopicViewController *>(m_threadViewController))
        threads->setNav(navigation);
    if (auto *messages = qobject_cast<UserMsgViewController *>(m_msgViewController))
        messages->setNav(navigation);
    if (auto *tools = qobject_cast<UserToolViewController *>(m_toolViewController))
        tools->setNav(navigation);
    if (navigation)
        navigation->setNavigationBarHidden(true, animated);
    upFilterTitle();
}

// Brings back the bar that viewWillAppear hid, so the next page on the stack has it.
void UserAccountViewController::viewWillDisappear(bool animated)
{
    BaseModalViewController::viewWillDisappear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}
