// The reader's text-selection menu (the web view's edit menu, shown on a right click over a
// selection): copy, keep as a reply phrase, share, and search the web.
#include "screens/reader/ThreadViewController.h"
#include "platform/AlertView.h"
#include "platform/AppLog.h"
#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "screens/shell/NLBaseAlert.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "screens/reader/SelectedTextActions.h"
#include "platform/Sites.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"
#include "screens/reader/VLWebView.h"
#include "screens/words/VLWordsBaseView.h"
#include "screens/reader/WBShareItem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QUrl>

namespace {
// Longer selections are only copied: they are never taken for a link.
constexpr int LinkSelectionMaxLength = 1023;
} // namespace

// The actions are made on the first call and reused afterwards, so the three feature checks count
// as they stood at that moment and a later change adds or removes no item. This object is their Qt
// parent, so they are deleted along with it.
QList<QAction *> ThreadViewController::customWebViewMenuItems()
{
    if (m_menuItems.isEmpty()) {
        const auto item = [this](const QString &title, void (ThreadViewController::*slot)()) {
            auto *action = new QAction(title, this);
            connect(action, &QAction::triggered, this, slot);
            m_menuItems.append(action);
        };
        item(QStringLiteral("拷贝"), &ThreadViewController::customMenuCopy);
        if (isSuppertPostThread())
            item(QStringLiteral("收藏"), &ThreadViewController::customMenuFavorToPosterList);
        if (isWeiBoShare())
            item(QStringLiteral("微博"), &ThreadViewController::customMenuWeiboShare);
        if (isWordSearch())
            item(QStringLiteral("搜索"), &ThreadViewController::customMenuBaiDuTextSearch);
    }
    return m_menuItems;
}

void ThreadViewController::addCustomWebViewMenu()
{
    // m_menuItems outlives removeCustomWebViewMenu(), which merely hands the view an empty list,
    // so adding the menu again offers the same action objects.
    if (m_webView && haveCustomWebViewMenu())
        m_webView->setMenuItems(customWebViewMenuItems());
}

void ThreadViewController::removeCustomWebViewMenu()
{
    if (m_webView)
        m_webView->setMenuItems({});
}

// Copies the filtered selection, then offers to open it when the whole of it parses as a web
// address.
void ThreadViewController::customMenuCopy()
{
    const QString text = m_webView ? NSString_filter::filterControlString(m_webView->getCurrentHtmlSelectedString())
                                   : QString();
    if (text.isEmpty()) {
        showStatusBarMessage(QStringLiteral("无内容"));
        return;
    }
    QApplication::clipboard()->setText(text);
    showStatusBarMessage(QStringLiteral("拷贝到剪切板成功！"));
    if (text.size() > LinkSelectionMaxLength)
        return;
    // The link test runs on its own filtered text; the clipboard keeps the text as it was copied
    // above. These substring checks are a cheap first sieve, and the strict parse below decides.
    const QString plain = NSString_filter::filterAllWarningString(text);
    if (!(plain.contains(QLatin1String("http://")) || plain.contains(QLatin1String("https://")))
        || !plain.contains(QLatin1String("//")) || !plain.contains(QLatin1Char('.')))
        return;
    QUrl url(plain, QUrl::StrictMode);
    // An address that strict parsing refuses gets a second chance in re-encoded form. One without
    // a host is dropped after that, since a relative path can also be a valid QUrl.
    if (!url.isValid())
        url = QUrl(VLCharsetConvert::encodeStringFromUTF8URLString(plain), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    // The alert is given no address, just a tag, so the address has to wait in m_openURL, set
    // before the question is shown.
    m_openURL = url.toString(QUrl::FullyEncoded);
    auto *alert = new AlertView(QString(), QStringLiteral("使用内部浏览器打开该链接？"), this, QStringLiteral("取消"),
                                {QStringLiteral("打开")});
    alert->setTag(CopiedLinkQuestionTag);
    alert->show();
}

// The caller owns the manager. Null means that the phrase file could not be put in place, and the
// caller has to check for it.
std::unique_ptr<BBSComWordManager> ThreadViewController::bbsCustomWordManager()
{
    // The same file, seeded from the same resource, as the phrase panel and phrase list.
    if (!VLWordsBaseView::copyComWordsToDocumentsDirAtomically(false))
        return nullptr;
    return BBSComWordManager::initWithPath(VLWordsBaseView::customWordsPath());
}

// The selection goes to the phrase list as selected, without the control-character filter that
// copying and searching apply.
void ThreadViewController::customMenuFavorToPosterList()
{
    const QString text = m_webView ? m_webView->getCurrentHtmlSelectedString() : QString();
    if (text.isEmpty())
        return;
    auto manager = bbsCustomWordManager();
    if (!manager)
        return;
    showStatusBarMessage(SelectedTextActions::saveAsPhrase(*manager, text) ? QStringLiteral("保存到回帖列表成功！")
                                                                           : QStringLiteral("保存到回帖列表失败！"));
}

void ThreadViewController::customMenuWeiboShare()
{
    if (!m_webView)
        return;
    auto item = std::make_shared<WBShareItem>();
    item->setMContent(m_webView->getCurrentHtmlSelectedString());
    // Reading the picture makes the web view copy its selection, so sharing also touches the
    // clipboard.
    item->setMImage(m_webView->getCurrentHtmlSelectedImage());
    // The member shares ownership, so the item lives on after this method returns.
    m_mThreadShareItem = item;
    postShareItemToWeibo(item);
}

void ThreadViewController::customMenuBaiDuTextSearch()
{
    const QString word = m_webView ? NSString_filter::filterControlString(m_webView->getCurrentHtmlSelectedString())
                                   : QString();
    if (word.isEmpty())
        return;
    qCInfo(lcMolan).noquote() << QStringLiteral("customMenuBaiDuTextSearch：%1").arg(word);
    const QUrl address = SelectedTextActions::webSearchAddress(word);
    // An empty address means that no search can be made of the word, and the user is told; an
    // empty selection ended quietly above.
    if (address.isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("不能搜索！"));
        return;
    }
    webWillRequestURL(address.toString(QUrl::FullyEncoded));
}
