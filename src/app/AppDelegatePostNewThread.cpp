// The application delegate's new-thread entry: the login question, the board chooser and the
// forum's mobile compose page in a web screen, or the forum's composer on the boards whose
// posting goes through the app's composers.
#include "app/AppDelegate.h"

#include "screens/browse/AreaSelectControllerEx.h"
#include "services/BBSLoginCenter.h"
#include "forum/Model/BBSTopic.h"
#include "platform/DelayedPerform.h"
#include "screens/reader/HDThreadViewController.h"
#include "platform/IcuRegex.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/PopoverController.h"
#include "screens/account/MLNewThreadViewController.h"
#include "services/PostingRoute.h"
#include "screens/reader/ReplyWebViewController.h"
#include "services/Settings.h"
#include "platform/Sites.h"
#include "platform/TypeAhead.h"
#include "platform/UiClassRegistry.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kPostThreadKey = QStringLiteral("gotoPostThread");

QString queryEscaped(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The lists' popover (where the write button was clicked) lies above every sheet: it closes
// before the chooser or the compose page comes, so that neither opens under it.
void closeListPopover(ViewController *detail)
{
    auto *reader = qobject_cast<HDThreadViewController *>(detail);
    if (reader && reader->pop() && reader->pop()->isPopoverVisible())
        reader->pop()->dismissPopoverAnimated(true);
}

} // namespace

void AppDelegate::postNewThread(std::shared_ptr<BBSTopic> topic)
{
    if (!BBSLoginCenter::loginCenter()->isLogined()) {
        // What is typed with the click is for the new thread, which the login does not lead to:
        // it answers nothing in the question and goes nowhere, never into the login's fields.
        TypeAhead::forFormOnItsWay(window(), [this] { askToLogIn(); })();
        return;
    }
    if (topic) {
        postThreadSoon(topic);
        return;
    }
    // No board: the user picks one in the board chooser, which tells this delegate.
    BBSSplitViewController *split = splitViewController();
    auto *chooser = qobject_cast<AreaSelectControllerEx *>(UiClassRegistry::createViewController(QStringLiteral("AreaSelectControllerEx")));
    if (!split || !chooser) {
        delete chooser;
        return;
    }
    chooser->setTopicSelectDelegate(this);
    closeListPopover(detailViewController());
    auto *navigation = new VLNavigationController(chooser);
    navigation->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
    split->presentViewController(navigation, true);
}

void AppDelegate::didTopicSelected(const std::shared_ptr<BBSTopic> &topic)
{
    if (BBSSplitViewController *split = splitViewController(); split && split->presentedViewController())
        split->dismissViewControllerAnimated(true);
    if (!topic)
        return;
    postThreadSoon(topic);
}

void AppDelegate::askToLogIn()
{
    const qint64 answer = NLBaseAlert::ModeAlertTitle(QString(), QStringLiteral("尚未登录无法发帖。现在就登录？"),
                                                      QStringLiteral("取消"), QStringLiteral("确认"));
    if (answer != 1)
        return;
    ViewController *login = UiClassRegistry::createViewController(QStringLiteral("AddUserViewController"));
    VLNavigationController *navigation = navigationController();
    if (!login || !navigation) {
        delete login;
        return;
    }
    navigation->pushViewController(login, true);
}

void AppDelegate::postThreadSoon(const std::shared_ptr<BBSTopic> &topic)
{
    // The form comes a moment later: what is typed from the click on is for it.
    QPointer<AppDelegate> self(this);
    DelayedPerform::perform(this, kPostThreadKey, kPostThreadDelayMs, TypeAhead::forFormOnItsWay(window(), [self, topic] {
        if (self)
            self->gotoPostThread(topic);
    }));
}

void AppDelegate::gotoPostThread(const std::shared_ptr<BBSTopic> &topic)
{
    VLNavigationController *navigation = navigationController();
    if (!navigation)
        return;
    const QString board = topic ? PostingRoute::boardOfListAddress(topic->link()) : QString();
    if (PostingRoute::throughComposers(board)) {
        // The forum's composer, in a navigation controller of its own (it pushes the board
        // chooser there), with this delegate answering its posting steps.
        auto *composer = new MLNewThreadViewController;
        composer->setMPostDelegate(this);
        composer->setDelegate(this);
        composer->setSelectAreaStr(board);
        composer->setSelectDesc(topic->name());
        auto *sheet = new VLNavigationController(composer);
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        closeListPopover(detailViewController());
        navigation->presentViewController(sheet, true);
        return;
    }
    auto *page = qobject_cast<ReplyWebViewController *>(UiClassRegistry::createViewController(QStringLiteral("ReplyWebViewController")));
    if (!page)
        return;
    page->setReplyRequest(getPostRequest(topic));
    page->setCustomCss(getPostCustomCss());
    page->setUrlVerifyReg(getUrlVerifyReg());
    page->setSuccessMsgString(QStringLiteral("发帖成功!"));
    page->setTopTitleString(QStringLiteral("发帖"));
    // A new thread's draft (title and text) never turns up in a reply, nor a reply's here.
    page->setDraftName(QStringLiteral("ReplyWebViewControllerNewThread"));
    page->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
    closeListPopover(detailViewController());
    navigation->presentViewController(page, true);
}

QNetworkRequest AppDelegate::getPostRequest(const std::shared_ptr<BBSTopic> &topic) const
{
    if (!topic)
        return {};
    const IcuRegex::Match board = IcuRegex(QStringLiteral("list-(\\S+)-")).match(topic->link());
    if (!board.hasMatch)
        return {};
    // Each value escaped on its own: a board name with "&" or "#" stays one value.
    const QString address = Sites::baseUrl(QStringLiteral("forumServer"))
                            + QStringLiteral("/m/compose.jsp?item=%1&sub=%2").arg(queryEscaped(board.captured(1)), queryEscaped(topic->name()));
    if (const auto cookies = requestUseCustomCookies())
        ReplyWebViewController::storeForumCookies(*cookies);
    QNetworkRequest request(QUrl::fromEncoded(address.toUtf8()));
    request.setRawHeader("Referer", QUrl(topic->link()).toEncoded());
    return request;
}

QString AppDelegate::getUrlVerifyReg() const
{
    return ReplyWebViewController::forumUrlVerifyReg();
}

QString AppDelegate::getPostJavascript(const QString &text) const
{
    return ReplyWebViewController::textAreaScript(text);
}

std::optional<QList<QNetworkCookie>> AppDelegate::requestUseCustomCookies() const
{
    return Settings::defaultSetting()->requestUseCustomCookies();
}
