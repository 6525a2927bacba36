/*
 * Fills the colours into the help template, loads it into a web view and restyles the page by
 * script. The colours go in twice: the placeholders cover the time until the page has loaded, and
 * updateFromTheme then applies the current theme from webViewDidFinishLoad. Link clicks are caught
 * on the way and handed to the desktop.
 */
#include "screens/browse/HelpViewController.h"

#include "foundation/Common/AppInfo.h"
#include "platform/AppPaths.h"
#include "services/Settings.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UiClassRegistry.h"
#include "screens/reader/VLWebView.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QDesktopServices>
#include <QFile>
#include <QVBoxLayout>

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<HelpViewController>(QStringLiteral("HelpViewController"));
    return true;
}();

const QString kPlaceholder = QStringLiteral("%@");
} // namespace

HelpViewController::HelpViewController(QObject *parent) : BaseModalViewController(parent)
{
    Q_UNUSED(registered)
}

HelpViewController::~HelpViewController()
{
    // The web view may outlive this object, or already be gone, which the QPointer shows as null.
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

QString HelpViewController::filledHelpPage(const QString &page, bool night)
{
    // Only the first two placeholders are the template's; any other "%@" is left as text.
    QString filled = page;
    const QStringList colours = night ? QStringList{QStringLiteral("#181818"), QStringLiteral("#aaa")}
                                      : QStringList{QStringLiteral("#fff"), QStringLiteral("#000")};
    // The search resumes after each inserted colour. At night "%@ %@ %@" becomes "#181818 #aaa
    // %@"; with a single placeholder only the background is filled.
    qsizetype from = 0;
    for (const QString &colour : colours) {
        const qsizetype at = filled.indexOf(kPlaceholder, from);
        if (at < 0)
            break;
        filled.replace(at, kPlaceholder.size(), colour);
        from = at + colour.size();
    }
    return filled;
}

void HelpViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    const Settings *settings = Settings::defaultSetting();
    m_webView = new VLWebView(view());
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    setFilledBackground(view(), settings->backgroundColor2());
    setFilledBackground(m_webView, settings->backgroundColor2());

    setTitle(QStringLiteral("使用帮助 版本(%1)").arg(AppInfo::version()));

    QString page;
    QFile file(AppPaths::resourceFile(QStringLiteral("Help.html")));
    // If the file can't be opened, page stays empty and a blank page is loaded.
    if (file.open(QIODevice::ReadOnly))
        page = QString::fromUtf8(file.readAll());
    // Links leave for the desktop's browser: without this the help would be replaced by the
    // linked page, with no way back to it.
    m_webView->setDelegate(this);
    // The base URL needs its closing slash: without it, relative links would resolve against the
    // parent of the resources folder.
    m_webView->loadHTMLString(filledHelpPage(page, settings->night()),
                              QUrl::fromLocalFile(AppPaths::resourcesDir() + QLatin1Char('/')));
    updateFromTheme();
}

void HelpViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    if (needAddImagBackButton())
        UIViewController_ImageBackButton::setUpImageBackButton(this);
}

void HelpViewController::updateFromTheme()
{
    // Null until viewDidLoad has run, so an earlier theme change does nothing.
    if (!m_webView)
        return;
    const Settings *settings = Settings::defaultSetting();
    // Comes before the script, which reads the page's background back from this widget's palette.
    setFilledBackground(m_webView, settings->backgroundColor2());
    const QString script = QStringLiteral("document.body.style.color = \"%1\";document.body.style.background = \"%2\";"
                                          "document.body.className=\"%3\";")
                               .arg(UIColor_ex::htmlHexString(settings->frontColor()),
                                    UIColor_ex::htmlHexString(m_webView->palette().color(QPalette::Window)),
                                    settings->threadCssModel());
    m_webView->evaluateJavaScript(script);
}

bool HelpViewController::webViewShouldStartLoad(WebView *, const WebViewNavigation &navigation)
{
    // Only clicked links are diverted. Loading the help text itself must be let through, or the
    // page would not appear.
    if (navigation.type != WebViewNavigation::Type::LinkClicked)
        return true;
    QDesktopServices::openUrl(navigation.url());
    return false;
}

void HelpViewController::webViewDidFinishLoad(WebView *)
{
    updateFromTheme();
}
