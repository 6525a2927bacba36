// The reader's pictures (the page's picture list, the picture browser, the press-and-hold
// sheet's downloads), sharing the thread and forwarding it by mail.
#include "screens/reader/ThreadViewController.h"

#include "platform/AlertView.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/Model/BBSItem.h"
#include "screens/shell/BBSShareCenter.h"
#include "foundation/Common/DownloadImage.h"
#include "platform/HttpRequest.h"
#include "screens/reader/MWPhoto.h"
#include "screens/reader/MWPhotoBrowser.h"
#include "screens/reader/ReaderMailDelegate.h"
#include "screens/shell/VLMFMailComposeViewController.h"
#include "screens/reader/WBShareItem.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString MailSignature = QStringLiteral("\r\n      [发自iPad客户端-青梧书坊]");

// Goes through QUrl so that the address is fully percent-encoded.
// presentPhotoBrowserWithCurrentImage compares it as plain text with getPhotoURL(), so both sides
// have to be in the same written form.
QString addressText(const QString &url)
{
    return QUrl(url).toString(QUrl::FullyEncoded);
}

} // namespace

// Asks the page for its pictures through the template's getImageArray(), which lists only those at
// least 150 wide and 100 high, then drops emoticons, other schemes and repeats. Page order is
// kept, since the browser is opened by index into this list. Without a web view the list is empty.
QList<std::shared_ptr<MWPhoto>> ThreadViewController::generatePothos()
{
    QList<std::shared_ptr<MWPhoto>> photos;
    if (!m_webView)
        return photos;
    // The page answers a JSON array of its pictures' addresses: an address may hold a comma.
    const QString answer = m_webView->evaluateJavaScriptAndWait(QStringLiteral("getImageArray();")).toString();
    // A page without pictures answers "[]", two characters, and a failed call may give nothing at
    // all; neither is worth parsing.
    if (answer.size() < 3)
        return photos;
    const QJsonArray addresses = QJsonDocument::fromJson(answer.toUtf8()).array();
    const QString referer = m_mBBSItem ? m_mBBSItem->urlString() : QString();
    QStringList seen;
    for (const QJsonValue &value : addresses) {
        const QString address = value.toString();
        if (m_contentParser && m_contentParser->isEmotionPhoto(address))
            continue;
        // The prefix covers https too. Pictures with data: or file: addresses, which the page's
        // policy lets it show, are left out here.
        if (!address.startsWith(QLatin1String("http")))
            continue;
        auto photo = MWPhoto::photoWithURL(QUrl(address));
        // Repeats are recognised by the photo's own address text rather than the raw string, and
        // the first one on the page wins.
        if (seen.contains(photo->getPhotoURL()))
            continue;
        seen.append(photo->getPhotoURL());
        photo->setReferURL(referer);
        photos.append(photo);
    }
    return photos;
}

void ThreadViewController::presentPhotoBrowserWithCurrentImage(const QString &url)
{
    QList<std::shared_ptr<MWPhoto>> photos = generatePothos();
    int index = 0;
    if (!photos.isEmpty()) {
        const QString wanted = addressText(url);
        // From here -1 means "not found yet"; it must be replaced before the browser is built,
        // which needs a real position.
        index = -1;
        for (int i = 0; i < photos.size(); ++i) {
            if (photos.at(i)->getPhotoURL() == wanted) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            // A picture the list left out (a small one, say) opens first.
            photos.prepend(MWPhoto::photoWithURL(QUrl(url)));
            index = 0;
        }
    } else {
        // With no list to browse, the picture is shown alone and is given its referer here,
        // because generatePothos() did not create it.
        auto photo = MWPhoto::photoWithURL(QUrl(url));
        photo->setReferURL(m_mBBSItem ? m_mBBSItem->urlString() : QString());
        photos.append(photo);
    }
    auto *browser = new MWPhotoBrowser(photos);
    browser->setNeedTitle(photoViewShowTitle());
    browser->setInitialPageIndex(index);
    presentViewController(browser, true);
}

// Buttons 0 and 1 both download the picture held in m_saveImageURL and differ only in the "use"
// value sent along; button 2 opens the browser on it. Other indexes do nothing.
void ThreadViewController::pictureSheetClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex == 0 || buttonIndex == 1) {
        // The application delegate saves (use 0) or mails (use 1) what the download brings.
        auto *request = new HttpRequest(QUrl(BBSHtmlParser::AddPercentString(m_saveImageURL)));
        request->setRequestMethod(QByteArrayLiteral("GET"));
        if (m_mBBSItem)
            request->setRequestHeader("Referer", m_mBBSItem->urlString().toUtf8());
        // The button index travels with the request, so whoever handles the finished download can
        // tell saving from mailing.
        request->setUserInfo({{QStringLiteral("type"), QStringLiteral("image")}, {QStringLiteral("use"), buttonIndex}});
        // Once added, the request is the download centre's concern. Without a centre nobody would
        // take it, so it is deleted here.
        if (DownloadImage *center = DownloadImage::defaultCenter())
            center->addOption(request);
        else
            delete request;
    } else if (buttonIndex == 2) {
        presentPhotoBrowserWithCurrentImage(m_saveImageURL);
    }
}

// ---- sharing

void ThreadViewController::postThreadToWeibo()
{
    auto item = std::make_shared<WBShareItem>();
    // Both values go into one arg() call, so a "%2" inside a title stays text and is not replaced
    // by the address.
    item->setMContent(QStringLiteral("%1\n%2").arg(m_mBBSItem ? m_mBBSItem->title() : QString(), getOriginalUrl()));
    // Keeping the item lets postShareItemToWeibo() be called later with a null item and share this
    // one again.
    m_mThreadShareItem = item;
    postShareItemToWeibo(item);
}

void ThreadViewController::postShareItemToWeibo(std::shared_ptr<WBShareItem> item)
{
    // A null argument stands for the item kept last; if there is none either, nothing is shared.
    if (!item)
        item = m_mThreadShareItem;
    if (!item)
        return;
    BBSShareCenter::shared()->shareSDKWithView(m_whiteToolbar, QRect(), item->mContent(), getOriginalUrl(), item->mImage());
}

// ---- mail and messages

void ThreadViewController::gotoForwardEmail(const QString &title, const QString &body, bool isHTML)
{
    if (!VLMFMailComposeViewController::canSendMail()) {
        (new AlertView(QString(), QStringLiteral("你不能发送邮件,请检查你的配置"), nullptr, QStringLiteral("确认"), {}))->show();
        return;
    }
    auto *composer = new VLMFMailComposeViewController(this);
    composer->setMailComposeDelegate(new ReaderMailDelegate(this));
    composer->setSubject(QStringLiteral("好贴推荐"));
    // One arg() call with three values fills all places at once, so percent sequences in the body,
    // such as those in encoded addresses, are not mistaken for places.
    composer->setMessageBody(QStringLiteral("%1\r\n%2\r\n%3").arg(title.isNull() ? QString(QLatin1String("")) : title,
                                                                  body.isNull() ? QString(QLatin1String("")) : body,
                                                                  MailSignature),
                             isHTML);
    composer->present();
}

void ThreadViewController::gotoForwardIMessage(const QString &text)
{
    Q_UNUSED(text);
    // A desktop has no message composer.
    (new AlertView(QString(), QStringLiteral("短信发送需要IOS4.0以后版本"), nullptr, QStringLiteral("确认"), {}))->show();
}

// Takes the composer's Result as an int. Only Sent and Failed are reported; other results end
// silently.
void ThreadViewController::mailComposeFinished(int result)
{
    using Result = VLMFMailComposeDelegate::Result;
    if (result == int(Result::Sent))
        showStatusBarMessage(QStringLiteral("发送完成!"));
    else if (result == int(Result::Failed))
        showStatusBarMessage(QStringLiteral("发送失败，请检查你的配置"));
}
