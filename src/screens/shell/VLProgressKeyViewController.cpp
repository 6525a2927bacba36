/*
 * Follows the soft keyboard for a screen and keeps that screen's bar just above it. When
 * needMonitorKeyBoard agrees, viewDidLoad registers the observers; their handlers store the frame
 * and duration where needed and queue the bar work and the matching hook through DelayedPerform.
 * The bar is found by its tag in the view tree rather than held in a member. A removed bar has no
 * parent and waits in m_removedBars until it is shown again or the destructor deletes it.
 */
#include "screens/shell/VLProgressKeyViewController.h"

#include "platform/DelayedPerform.h"
#include "platform/NotificationCenter.h"
#include "platform/Window.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace {

const char *const TagProperty = "molan.viewTag";

// How a view describes itself when looking for the keyboard: its object name, else its class.
QString description(const QWidget *view)
{
    const QString name = view->objectName();
    return QLatin1Char('<') + (name.isEmpty() ? QString::fromLatin1(view->metaObject()->className()) : name);
}

QWidget *keyboardChild(QWidget *child)
{
    if (description(child).startsWith(QLatin1String("<UIPeripheralHostView"))) {
        const auto inner = child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // A host without children stands for no keyboard; otherwise its first child must still
        // pass the name test below.
        if (inner.isEmpty())
            return nullptr;
        child = inner.first();
    }
    return description(child).startsWith(QLatin1String("<UIKeyboard")) ? child : nullptr;
}

} // namespace

const QString VLProgressKeyViewController::KeyboardWillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
const QString VLProgressKeyViewController::KeyboardWillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
const QString VLProgressKeyViewController::KeyboardWillChangeFrameNotification =
    QStringLiteral("UIKeyboardWillChangeFrameNotification");
const QString VLProgressKeyViewController::KeyboardDidChangeFrameNotification =
    QStringLiteral("UIKeyboardDidChangeFrameNotification");
const QString VLProgressKeyViewController::KeyboardFrameEndUserInfoKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
const QString VLProgressKeyViewController::KeyboardAnimationDurationUserInfoKey =
    QStringLiteral("UIKeyboardAnimationDurationUserInfoKey");

VLProgressKeyViewController::~VLProgressKeyViewController()
{
    // The registered lambdas capture this, so they have to go before the object does.
    removekeyboardNotification();
    for (const QPointer<QWidget> &bar : std::as_const(m_removedBars)) {
        // A bar with a parent is left to that parent; the QPointer is null if the bar was deleted
        // elsewhere.
        if (bar && !bar->parent())
            delete bar;
    }
}

void VLProgressKeyViewController::viewDidLoad()
{
    m_animationSeconds = DefaultAnimationSeconds;
    if (needMonitorKeyBoard())
        initkeyboardNotification();
    DownloadViewController::viewDidLoad();
}

void VLProgressKeyViewController::viewDidDisappear(bool animated)
{
    DownloadViewController::viewDidDisappear(animated);
    removekeyboardNotification();
}

void VLProgressKeyViewController::initkeyboardNotification()
{
    if (m_addNot)
        return;
    m_addNot = true;
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(this, KeyboardWillShowNotification, [this](const Notification &n) { keyboardWillShow(n); });
    center.addObserver(this, KeyboardWillHideNotification, [this](const Notification &n) { keyboardWillHide(n); });
    center.addObserver(this, KeyboardWillChangeFrameNotification,
                       [this](const Notification &n) { keyboardWillChangeFrame(n); });
    center.addObserver(this, KeyboardDidChangeFrameNotification,
                       [this](const Notification &n) { keyboardDidChangeFrame(n); });
}

void VLProgressKeyViewController::removekeyboardNotification()
{
    if (!m_addNot)
        return;
    m_addNot = false;
    auto &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, KeyboardWillShowNotification);
    center.removeObserver(this, KeyboardWillHideNotification);
    center.removeObserver(this, KeyboardWillChangeFrameNotification);
    center.removeObserver(this, KeyboardDidChangeFrameNotification);
}

void VLProgressKeyViewController::readKeyboardNotification(const Notification &notification)
{
    // A missing frame, or one of another type, gives an empty rectangle: the keyboard then counts
    // as having no height and the bar goes to the bottom edge of the view.
    const QVariant frame = notification.userInfo.value(KeyboardFrameEndUserInfoKey);
    if (frame.typeId() == QMetaType::QRect)
        m_keyboardBounds = frame.toRect();
    else if (frame.typeId() == QMetaType::QRectF)
        m_keyboardBounds = frame.toRectF().toRect();
    else
        m_keyboardBounds = QRect();
    // A missing duration reads as 0, which makes animateBar place the bar without a slide.
    m_animationSeconds = notification.userInfo.value(KeyboardAnimationDurationUserInfoKey).toFloat();
}

void VLProgressKeyViewController::keyboardWillShow(const Notification &notification)
{
    readKeyboardNotification(notification);
    // willShowKeyboard is called from addCustomViewToKeyboard, so on this path only screens that
    // want a bar get it; knWillShowFramKeyboard is queued for the others too.
    if (needShowKeyBoardTopView())
        DelayedPerform::perform(this, QStringLiteral("addCustomViewToKeyboard"), 0, [this] { addCustomViewToKeyboard(); });
    DelayedPerform::perform(this, QStringLiteral("knWillShowFramKeyboard"), 0, [this] { knWillShowFramKeyboard(); });
}

void VLProgressKeyViewController::keyboardWillHide(const Notification &notification)
{
    Q_UNUSED(notification);
    if (needShowKeyBoardTopView()) {
        // The bar goes only if a keyboard view is found among the windows. The notification's
        // frame is not read, so m_keyboardBounds keeps its last value.
        QWidget *window = nullptr;
        if (getKeyboard(&window) && window)
            removekeyBoardTopView();
    }
    willHideKeyboard();
    DelayedPerform::perform(this, QStringLiteral("knWillHideFramKeyboard"), 0, [this] { knWillHideFramKeyboard(); });
}

void VLProgressKeyViewController::keyboardWillChangeFrame(const Notification &notification)
{
    readKeyboardNotification(notification);
    // With a delay of 100 against 0, the hook is due before the bar moves. The bar's place is
    // worked out from the bounds stored by then, not from those of this notification.
    if (needShowKeyBoardTopView())
        DelayedPerform::perform(this, QStringLiteral("willChangeFramKeyboard"), 100, [this] { willChangeFramKeyboard(); });
    DelayedPerform::perform(this, QStringLiteral("knWillChangeFramKeyboard"), 0, [this] { knWillChangeFramKeyboard(); });
}

void VLProgressKeyViewController::keyboardDidChangeFrame(const Notification &notification)
{
    readKeyboardNotification(notification);
    DelayedPerform::perform(this, QStringLiteral("knDidChangeFramKeyboard"), 0, [this] { knDidChangeFramKeyboard(); });
}

void VLProgressKeyViewController::addCustomViewToKeyboard()
{
    if (needShowKeyBoardTopView())
        addSubViewKeyBoardTopView();
    willShowKeyboard();
}

void VLProgressKeyViewController::addSubViewKeyBoardTopView(QObject *ignored)
{
    Q_UNUSED(ignored);
    QWidget *bar = viewWithTag(view(), KeyBoardTopViewTag);
    if (!bar) {
        bar = keyBoardTopView();
        if (!bar)
            return;
        // Back in use, the bar leaves the list, so hiding and showing it repeatedly does not pile
        // up entries.
        m_removedBars.removeAll(QPointer<QWidget>(bar));
    }
    setViewTag(bar, KeyBoardTopViewTag);
    placeKeyBoardTopView(bar, QStringLiteral("upview animation"));
}

void VLProgressKeyViewController::willChangeFramKeyboard()
{
    if (QWidget *bar = viewWithTag(view(), KeyBoardTopViewTag))
        placeKeyBoardTopView(bar, QStringLiteral("reflush upview animation"));
}

void VLProgressKeyViewController::placeKeyBoardTopView(QWidget *bar, const QString &animationName)
{
    QWidget *host = view();
    // In landscape the keyboard's frame comes unrotated: its width is the height on screen.
    const int keyboardHeight = isLandscapeMode() ? m_keyboardBounds.width() : m_keyboardBounds.height();
    const int barHeight = bar->height();
    // A new bar starts at y 1024 with the view's width and slides from there. setParent hides a
    // widget, so show() has to follow, and animateBar slides only visible bars.
    if (bar->parentWidget() != host) {
        bar->setParent(host);
        bar->setGeometry(0, 1024, host->width(), barHeight);
    }
    bar->show();
    bar->raise();
    // With a view 768 high, a keyboard of 300 and a bar of 44, the top is 768 - 300 - 44 = 424.
    // Only the keyboard's height counts, not its position.
    animateBar(bar, QRect(0, host->height() - keyboardHeight - barHeight, bar->width(), barHeight), animationName);
}

void VLProgressKeyViewController::removekeyBoardTopView()
{
    QWidget *bar = viewWithTag(view(), KeyBoardTopViewTag);
    if (!bar)
        return;
    const QScreen *screen = view()->screen() ? view()->screen() : QGuiApplication::primaryScreen();
    const QRect screenFrame = screen ? screen->geometry() : QRect();
    QRect to = bar->geometry();
    // Top plus height is the first row below the screen: 1080 for a screen of 1080 rows starting
    // at 0, where QRect::bottom() would give 1079.
    to.moveTop(screenFrame.top() + screenFrame.height());
    // The bar leaves the view at once, so there is no slide to watch: it just ends below the screen.
    for (QPropertyAnimation *running : bar->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly)) {
        running->stop();
        running->deleteLater();
    }
    bar->setGeometry(to);
    bar->hide();
    // From here the bar has no owner and viewWithTag no longer finds it, so the list keeps it for
    // the destructor.
    bar->setParent(nullptr);
    m_removedBars.append(bar);
}

void VLProgressKeyViewController::animateBar(QWidget *bar, const QRect &to, const QString &animationName)
{
    // One slide at a time per bar: a newer one takes over from where the bar is now.
    for (QPropertyAnimation *running : bar->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly)) {
        // Stopping before the end does not emit finished, so the deleteLater connected below would
        // not run for this animation.
        running->stop();
        running->deleteLater();
    }
    // 0.25 s gives 250 ms. With no time to fill, or no visible bar to move, the end position is
    // set at once.
    const int durationMs = int(m_animationSeconds * 1000.0f);
    if (durationMs <= 0 || !bar->isVisible()) {
        bar->setGeometry(to);
        return;
    }
    // No start value is set, so Qt starts from the current geometry. Having the bar as parent lets
    // the loop above find the animation and ties its life to the bar.
    auto *animation = new QPropertyAnimation(bar, "geometry", bar);
    animation->setObjectName(animationName);
    animation->setDuration(durationMs);
    animation->setEndValue(to);
    connect(animation, &QAbstractAnimation::finished, animation, &QObject::deleteLater);
    animation->start();
}

QWidget *VLProgressKeyViewController::getKeyboard(QWidget **window)
{
    QWidget *keyboard = nullptr;
    QWidget *keyboardWindow = nullptr;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    // First the windows of other kinds than the app's own main window class.
    for (QWidget *candidate : windows) {
        if (candidate->metaObject() == &Window::staticMetaObject)
            continue;
        for (QWidget *child : candidate->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (QWidget *found = keyboardChild(child)) {
                keyboard = found;
                keyboardWindow = candidate;
                break;
            }
        }
    }
    // Fallback for a keyboard view inside the app's main window: this pass searches the windows
    // skipped above as well.
    if (!keyboardWindow) {
        for (QWidget *candidate : windows) {
            for (QWidget *child : candidate->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (QWidget *found = keyboardChild(child)) {
                    keyboard = found;
                    keyboardWindow = candidate;
                    break;
                }
            }
        }
    }
    if (window)
        *window = keyboardWindow;
    return keyboard;
}

void VLProgressKeyViewController::setViewTag(QWidget *view, int tag)
{
    if (view)
        view->setProperty(TagProperty, tag);
}

int VLProgressKeyViewController::viewTag(const QWidget *view)
{
    // An unset property reads as 0, so untagged views answer 0 and a search for tag 0 matches the
    // first of them.
    return view ? view->property(TagProperty).toInt() : 0;
}

QWidget *VLProgressKeyViewController::viewWithTag(QWidget *root, int tag)
{
    if (!root)
        return nullptr;
    if (viewTag(root) == tag)
        return root;
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (viewTag(child) == tag)
            return child;
    }
    return nullptr;
}
