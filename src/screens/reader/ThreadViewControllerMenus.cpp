// The reader's bottom bar (showing, hiding, button states and pictures), the page menu above it,
// the tool panel of its menu button with the table of the panel's tags, and the page menu's answer
// to rotation and the keyboard.
#include "screens/reader/ThreadViewController.h"
#include "screens/Ad/AdCenter.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "platform/DelayedPerform.h"
#include "forum/Model/Favories.h"
#include "platform/KeyCommands.h"
#include "platform/KeyTarget.h"
#include "platform/TypeAhead.h"
#include "services/Settings.h"
#include "foundation/Common/Utility.h"
#include "screens/reader/BarButtonPicture.h"
#include "screens/reader/ReaderBarWatcher.h"
#include "screens/reader/VLWebView.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QPropertyAnimation>

namespace {
const QString HideNavKey = QStringLiteral("hideNav");

// Moves `widget` to `to` (its top-left) in `ms`, or at once for 0; `done` runs after.
void slide(QWidget *widget, const QPoint &to, int ms, std::function<void()> done = {})
{
    if (ms <= 0) {
        widget->move(to);
        if (done)
            done();
        return;
    }
    auto *animation = new QPropertyAnimation(widget, "pos", widget);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(to);
    if (done)
        QObject::connect(animation, &QPropertyAnimation::finished, widget, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Stops the slides running on `widget`: a move that replaces them must not be undone by them.
void stopSlides(QWidget *widget)
{
    for (auto *animation : widget->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly)) {
        if (animation->targetObject() == widget && animation->propertyName() == "pos")
            animation->stop();
    }
}

// Keeps the bar at the root view's bottom (shown) or just below it (hidden) as the view resizes.
class BarPlacer : public QObject {
public:
    BarPlacer(QWidget *root, QWidget *bar, std::function<bool()> shown)
        : QObject(root), m_root(root), m_bar(bar), m_shown(std::move(shown))
    {
        root->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_root && event->type() == QEvent::Resize && m_bar) {
            m_bar->resize(m_root->width(), m_bar->height());
            m_bar->move(0, m_shown() ? m_root->height() - m_bar->height() : m_root->height());
        }
        return false;
    }

private:
    QPointer<QWidget> m_root;
    QPointer<QWidget> m_bar;
    std::function<bool()> m_shown;
};
} // namespace

// ---- the bar

void ThreadViewController::installKeyCommands()
{
    // F5 is a pull from the top.
    KeyCommands::setHandler(view(), KeyCommand::Refresh, [this] {
        pullFromTop(m_webView);
        return true;
    });
}

void ThreadViewController::keepBarAfterPresentation()
{
    // A fresh while for the bar once a presented screen has gone, so the first click on it acts.
    if (!m_barHidden && DelayedPerform::isPending(this, HideNavKey))
        hideNavAfter(HideNavAfterShowMs);
}

void ThreadViewController::hideNavAfter(int ms)
{
    // A new time replaces the one pending.
    DelayedPerform::perform(this, HideNavKey, ms, [this] { hideNav(); });
}

void ThreadViewController::keepBarFor(int ms)
{
    const int left = DelayedPerform::remainingMs(this, HideNavKey);
    if (left < ms)
        hideNavAfter(ms);
}

bool ThreadViewController::pointerRestsOnBar() const
{
    return m_barWatcher && m_whiteToolbar && !m_barHidden && m_barWatcher->pointerRestsOn(m_whiteToolbar);
}

void ThreadViewController::barUsed(bool animated)
{
    if (!isViewLoaded() || presentedViewController())
        return;
    if (m_barHidden || !m_showToolbar)
        showNav(animated);
    else
        keepBarFor(HideNavAfterShowMs);
}

void ThreadViewController::pointerMovedInReader(const QPoint &at)
{
    // The strip the bar takes at the page's foot: a pointer that comes there finds the bar, and
    // the click it came for lands on it.
    if (!m_whiteToolbar || at.y() < view()->height() - m_whiteToolbar->height())
        return;
    barUsed(false);
}

void ThreadViewController::attachBarOverlay()
{
    QWidget *root = isViewLoaded() ? view() : nullptr;
    if (!root || !m_whiteToolbar || m_whiteToolbar->property("overlay").toBool())
        return;
    // The bar lies over the page's bottom and slides away, so the page runs to the screen's foot.
    if (root->layout())
        root->layout()->removeWidget(m_whiteToolbar);
    m_whiteToolbar->setProperty("overlay", true);
    m_whiteToolbar->setAutoFillBackground(true);
    const int height = qMax(m_whiteToolbar->minimumHeight(), m_whiteToolbar->sizeHint().height());
    m_whiteToolbar->setGeometry(0, root->height() - height, root->width(), height);
    m_whiteToolbar->raise();
    new BarPlacer(root, m_whiteToolbar, [this] { return !m_barHidden; });
}

void ThreadViewController::showNav(bool animated)
{
    m_showToolbar = true;
    m_barHidden = false;
    hideNavAfter(HideNavAfterShowMs);
    QWidget *root = isViewLoaded() ? view() : nullptr;
    if (!root)
        return;
    hideAd();
    if (m_whiteToolbar) {
        attachBarOverlay();
        m_whiteToolbar->show();
        m_whiteToolbar->raise();
        stopSlides(m_whiteToolbar);
        slide(m_whiteToolbar, QPoint(0, root->height() - m_whiteToolbar->height()), animated ? BarSlideMs : 0);
    }
    setStatusBarHidden(false, true);
}

void ThreadViewController::hideNav()
{
    // The bar stays while a menu is open or a screen is presented over the reader: whoever comes
    // back to the reader finds the bar where they left it. It stays under a pointer resting on it
    // too: the click that pointer is about to give is meant for the bar.
    if (isShowingAnyPopView() || presentedViewController() || pointerRestsOnBar()) {
        hideNavAfter(HideNavAfterShowMs);
        return;
    }
    m_showToolbar = false;
    QWidget *root = isViewLoaded() ? view() : nullptr;
    if (!root)
        return;
    attachBarOverlay();
    m_barHidden = true;
    AdCenter *center = AdCenter::defaultCenter();
    QWidget *container = center->getContainerView();
    if (center->isLoadAd() && shuldShowAd() && container) {
        // The banner takes the bar's place: it slides up from below while the bar drops away.
        container->setParent(root);
        container->move(root->width() / 2 - container->width() / 2, root->height());
        container->show();
        container->raise();
        if (m_whiteToolbar) {
            stopSlides(m_whiteToolbar);
            m_whiteToolbar->move(0, root->height());
        }
        slide(container, QPoint(container->x(), root->height() - container->height()), BarSlideMs);
    } else if (m_whiteToolbar) {
        stopSlides(m_whiteToolbar);
        slide(m_whiteToolbar, QPoint(0, root->height()), BarSlideMs);
    }
    setStatusBarHidden(true, true);
}

void ThreadViewController::updateToolbar()
{
    const QString suffix = Settings::defaultSetting()->night() ? QStringLiteral("_nt.png") : QStringLiteral(".png");
    const auto picture = [&suffix](QAbstractButton *button, const char *name) {
        if (!button)
            return;
        const QString file = QLatin1String(name) + suffix;
        button->setProperty("image", file);
        button->setIcon(BarButtonPicture::icon(file));
    };
    picture(m_exitPageBtn, "page_btn_exit");
    picture(m_choosePageBtn, "page_btn_page");
    picture(m_nextPageBtn, "page_btn_next");
    picture(m_lastPageBtn, "page_btn_last");
    picture(m_shareBtn, "page_btn_menu");
    picture(m_prevBtn, "page_btn_prev");
    picture(m_firstBtn, "page_btn_first");
    if (m_whiteToolbar)
        m_whiteToolbar->update();
}

void ThreadViewController::updateLinkbutton()
{
    const auto enable = [](QAbstractButton *button, bool on) {
        if (button)
            button->setEnabled(on);
    };
    enable(m_shareBtn, m_mBBSItem != nullptr);
    if (!m_nextLinks) {
        for (QAbstractButton *button : {m_nextPageBtn.data(), m_lastPageBtn.data(), m_choosePageBtn.data(),
                                        m_prevBtn.data(), m_firstBtn.data()})
            enable(button, false);
        return;
    }
    const qint64 current = m_nextLinks->currentPage();
    const qint64 total = m_nextLinks->totalPage();
    enable(m_prevBtn, current > 1);
    enable(m_firstBtn, current > 1);
    if (m_nextLinks->canGetAnyPage()) {
        enable(m_nextPageBtn, current < total);
        enable(m_lastPageBtn, current != total && total > 1);
        enable(m_choosePageBtn, total > 1);
    } else {
        enable(m_nextPageBtn, !m_nextLinks->nextPageLink().isEmpty());
        enable(m_lastPageBtn, !m_nextLinks->lastPageLink().isEmpty());
        enable(m_choosePageBtn, m_nextLinks->allPageLinks().size() > 1);
    }
}

void ThreadViewController::enableUserInteraction(bool enabled)
{
    if (m_whiteToolbar)
        m_whiteToolbar->setEnabled(enabled);
    if (m_webView)
        m_webView->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool ThreadViewController::isShowingAnyPopView() const
{
    return m_whiteToolbar && !m_whiteToolbar->isEnabled();
}

// ---- the page menu

int ThreadViewController::pageMenuX() const
{
    if (Utility::isiPad() && m_choosePageBtn && m_whiteToolbar)
        return m_choosePageBtn->mapTo(m_whiteToolbar, m_choosePageBtn->rect().center()).x() - 100;
    return 20;
}

// Whether a menu or panel of this kind is still sliding away: the click whose press closed it
// (on the button that opens it) does not open it again.
template<typename Menu>
static bool leavingMenuShown(QWidget *root)
{
    for (Menu *leaving : root->findChildren<Menu *>(Qt::FindDirectChildrenOnly)) {
        if (leaving->isVisible())
            return true;
    }
    return false;
}

void ThreadViewController::choosePage()
{
    if (!m_choosePageMenu && !(isViewLoaded() && leavingMenuShown<MenuView>(view())))
        showChoosePageMenu(true);
}

void ThreadViewController::showChoosePageMenu(bool animated)
{
    if (!m_nextLinks || !isViewLoaded())
        return;
    hideChoosePageMenu(false);
    MenuView *menu = MenuView::loadFromNib();
    if (!menu)
        return;
    QWidget *root = view();
    attachBarOverlay();
    const int x = pageMenuX();
    if (Utility::isiPad())
        menu->setTouchX(menu->width() / 2 + 20);
    menu->setTotalRow(int(m_nextLinks->totalPage()));
    menu->setParent(root);
    menu->move(x, root->height());
    menu->show();
    enableUserInteraction(false);
    if (m_whiteToolbar)
        menu->stackUnder(m_whiteToolbar);
    m_choosePageMenu = menu;
    m_pageMenuOffset = 0;
    KeyCommands::setHandler(menu, KeyCommand::Escape, [this] {
        hideChoosePageMenu(true);
        m_isPreShowPageMenu = false;
        return true;
    });
    menu->setMenuBlock([this](int row) {
        if (row > 0)
            goToPage(row);
        hideChoosePageMenu(true);
        m_isPreShowPageMenu = false;
    });
    const int barHeight = m_whiteToolbar ? m_whiteToolbar->height() : 0;
    slide(menu, QPoint(x, root->height() - menu->height() - barHeight), animated ? PanelSlideMs : 0);
    // Typing a page number is what the panel is for: its field takes the keys at once.
    if (menu->pageField())
        menu->pageField()->setFocus(Qt::PopupFocusReason);
}

void ThreadViewController::hideChoosePageMenu(bool animated)
{
    MenuView *menu = m_choosePageMenu;
    if (!menu)
        return;
    // The menu is forgotten at once, so a second close or a new menu never meets it.
    m_choosePageMenu = nullptr;
    menu->setMenuBlock({});
    KeyCommands::setHandler(menu, KeyCommand::Escape, {});
    // The bar answers at once: the click that closed the menu may be meant for one of its buttons.
    enableUserInteraction(true);
    // The keys go back to the page they came from, not to whatever follows the field: to the web
    // engine's widget inside the view, which turns ← and → into pages (the view's frame takes no keys).
    if (QWidget *focus = QApplication::focusWidget(); focus && menu->isAncestorOf(focus) && m_webView) {
        QWidget *page = m_webView->inputWidget();
        (page ? page : static_cast<QWidget *>(m_webView))->setFocus(Qt::PopupFocusReason);
    }
    const auto finish = [menu] {
        menu->deleteLater();
        menu->hide();
    };
    if (!animated) {
        finish();
        return;
    }
    slide(menu, QPoint(pageMenuX(), view()->height()), PanelSlideMs, finish);
}

void ThreadViewController::viewWillTransitionToSize(const QSize &size, TransitionCoordinator *coordinator)
{
    if (m_choosePageMenu) {
        m_isPreShowPageMenu = true;
        hideChoosePageMenu(true);
    }
    VLProgressKeyViewController::viewWillTransitionToSize(size, coordinator);
}

void ThreadViewController::didRotateFromInterfaceOrientation(InterfaceOrientation from)
{
    VLProgressKeyViewController::didRotateFromInterfaceOrientation(from);
    if (m_isPreShowPageMenu)
        showChoosePageMenu(true);
}

void ThreadViewController::knWillShowFramKeyboard()
{
    if (!m_choosePageMenu || m_pageMenuOffset > 1)
        return;
    const QRect keyboard = mKeyboardBounds();
    const bool landscape = isViewLoaded() && view()->width() > view()->height();
    const int barHeight = m_whiteToolbar ? m_whiteToolbar->height() : 0;
    // The keyboard's height, given as its width when the screen lies on its side.
    m_pageMenuOffset = (landscape && keyboard.width() < keyboard.height() ? keyboard.width() : keyboard.height()) - barHeight;
    slide(m_choosePageMenu, m_choosePageMenu->pos() - QPoint(0, m_pageMenuOffset), KeyboardLiftMs);
}

void ThreadViewController::knWillHideFramKeyboard()
{
    if (m_choosePageMenu && m_pageMenuOffset > 0) {
        slide(m_choosePageMenu, m_choosePageMenu->pos() + QPoint(0, m_pageMenuOffset), KeyboardLowerMs,
              [this] { m_pageMenuOffset = 0; });
        return;
    }
    m_pageMenuOffset = 0;
}

// ---- the tool panel

void ThreadViewController::sharePage()
{
    if (!isViewLoaded() || m_toolPanel || leavingMenuShown<ThreadToolBar>(view()))
        return;
    ThreadToolBar *panel = ThreadToolBar::loadFromNib();
    if (!panel)
        return;
    QWidget *root = view();
    attachBarOverlay();
    panel->setParent(root);
    panel->resize(root->width(), panel->height());
    panel->updateButtonColor();
    panel->updateBounds();
    panel->updateFont(6 + qBound(0, int(Settings::defaultSetting()->fontType()), 2));
    panel->updateStatus(m_mBBSItem && Favories::defaultFavories()->isFavor(m_mBBSItem),
                        m_viewType == ViewOwnerLocal || m_viewType == ViewOwnerRemote);
    panel->move(0, root->height());
    panel->show();
    // Opened from the keyboard (the bar had the keys): the panel's buttons take them.
    const bool keysFromBar = m_whiteToolbar && m_whiteToolbar->isAncestorOf(QApplication::focusWidget());
    enableUserInteraction(false);
    if (m_whiteToolbar)
        panel->stackUnder(m_whiteToolbar);
    m_toolPanel = panel;
    if (keysFromBar)
        KeyTarget::give(panel, Qt::PopupFocusReason);
    // Esc is a touch outside the panel: it slides away.
    KeyCommands::setHandler(panel, KeyCommand::Escape, [this] {
        closeToolPanel(ToolSlideAway);
        return true;
    });
    panel->setBlock([this, panel](int tag) {
        const int answer = handleToolEx(panel, tag);
        if (answer != ToolStay && m_toolPanel == panel)
            closeToolPanel(answer);
    });
    const int barHeight = m_whiteToolbar ? m_whiteToolbar->height() : 0;
    slide(panel, QPoint(0, root->height() - panel->height() - barHeight), PanelSlideMs);
}

void ThreadViewController::closeToolPanel(int answer)
{
    ThreadToolBar *panel = m_toolPanel;
    if (!panel)
        return;
    m_toolPanel = nullptr;
    KeyCommands::setHandler(panel, KeyCommand::Escape, {});
    // The block runs inside the panel's own button handler: the panel goes once it has returned.
    panel->setBlock({});
    // The keys the panel had go back to the button that opened it.
    const bool panelHadKeys = panel->isAncestorOf(QApplication::focusWidget());
    if (panelHadKeys)
        QApplication::focusWidget()->clearFocus();
    enableUserInteraction(true);
    if (panelHadKeys && m_shareBtn && m_shareBtn->isVisible())
        m_shareBtn->setFocus(Qt::PopupFocusReason);
    const auto finish = [panel] {
        panel->hide();
        panel->deleteLater();
    };
    if (answer == ToolRemove)
        finish();
    else
        slide(panel, QPoint(0, view()->height()), PanelSlideMs, finish);
}

int ThreadViewController::handleToolEx(ThreadToolBar *panel, int tag)
{
    Settings *settings = Settings::defaultSetting();
    switch (tag) {
    case 0:
        // What is typed from the click on is the reply's, through a question and a login first.
        if (isSuppertPostThread())
            TypeAhead::forFormOnItsWay(view(), [this] { private_gotoReplyViewController(QString()); })();
        else
            showStatusBarMessage(QStringLiteral("不支持回帖！"));
        return ToolRemove;
    case 1:
        if (m_viewType == ViewOwnerLocal || m_viewType == ViewOwnerRemote) {
            willChangeViewType(0);
            viewChangedToIndex(0);
            showStatusBarMessage(QStringLiteral("全文阅读模式"));
        } else {
            willChangeViewType(1);
            viewChangedToIndex(1);
            showStatusBarMessage(QStringLiteral("只看楼主模式"));
        }
        return ToolSlideAway;
    case 2: {
        if (!m_mBBSItem)
            return ToolSlideAway;
        Favories *favourites = Favories::defaultFavories();
        if (favourites->isFavor(m_mBBSItem)) {
            favourites->removeFavor(m_mBBSItem);
            removeFavoryThread(m_mBBSItem);
            showStatusBarMessage(QStringLiteral("去除收藏成功"));
        } else {
            favourites->addFavor(m_mBBSItem);
            customFavoryThread(m_mBBSItem);
            showStatusBarMessage(QStringLiteral("帖子收藏成功"));
        }
        return ToolSlideAway;
    }
    case 3:
        if (isHaveGotoLocalWebBrowser())
            gotoLocalWebBrowser();
        return ToolRemove;
    case 4:
        gotoForwardEmail(m_mBBSItem ? m_mBBSItem->title() : QString(), getOriginalUrl(), false);
        return ToolSlideAway;
    case 5:
        postThreadToWeibo();
        return ToolRemove;
    case 6:
    case 7:
    case 8:
        if (panel)
            panel->updateFont(tag);
        settings->setFontType(tag - 6);
        return ToolStay;
    case 9:
        settings->setNight(!settings->night());
        if (panel)
            panel->updateButtonColor();
        return ToolStay;
    case 10:
    case 11:
    case 12:
    case 13:
        settings->setThreadBKOption(tag == 13 ? 0 : tag - 9);
        if (panel)
            panel->setBackgroundColor(settings->backgroundColor());
        updateFromTheme();
        return ToolStay;
    default:
        return ToolSlideAway;
    }
}
