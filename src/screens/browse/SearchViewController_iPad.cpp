/*
 * Builds search requests for the forum's search server from the typed words and the selected
 * scope. startSearchMessage() takes the base URL and scope index, has searchURLText() form the
 * address, and hands it to the inherited request code; its bool tells whether the request was
 * started.
 */
#include "screens/browse/SearchViewController_iPad.h"

#include "platform/AppLog.h"
#include "platform/Sites.h"
#include "platform/UiClassRegistry.h"

#include <QDebug>
#include <QUrl>

namespace {
// Runs during static initialisation, so the class can be created by its name text without a direct
// call to its constructor.
const bool registered = [] {
    UiClassRegistry::registerViewController<SearchViewController_iPad>(QStringLiteral("SearchViewController_iPad"));
    return true;
}();
} // namespace

SearchViewController_iPad::SearchViewController_iPad(QObject *parent) : SearchViewController(parent) {}

SearchViewController_iPad *SearchViewController_iPad::SearchControl()
{
    return new SearchViewController_iPad;
}

QStringList SearchViewController_iPad::scopeButtonTitles()
{
    return {QStringLiteral("全文"), QStringLiteral("标题"), QStringLiteral("作者")};
}

QString SearchViewController_iPad::searchBaseURL()
{
    return Sites::baseUrl(QStringLiteral("searchServer"));
}

QString SearchViewController_iPad::searchURLText(const QString &baseURL, int scopeIndex, const QString &text)
{
    // Escaping comes before the words enter the query: "a&b" becomes "a%26b" and stays one q
    // value.
    const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(text));
    switch (scopeIndex) {
    case 0: return QStringLiteral("%1/bbs?pn=1&s=0&f=0&pid=&q=%2").arg(baseURL, escaped);
    case 1: return QStringLiteral("%1/bbs?pn=1&s=0&f=3&q=%2").arg(baseURL, escaped);
    default: return QStringLiteral("%1/bbs?pn=1&s=0&f=2&q=%2").arg(baseURL, escaped);
    }
}

bool SearchViewController_iPad::startSearchMessage(const QString &text)
{
    const QString urlText = searchURLText(searchBaseURL(), selectedScopeButtonIndex(), text);
    // The text is already percent-encoded, hence fromEncoded().
    if (!startURLRequest(QUrl::fromEncoded(urlText.toUtf8(), QUrl::TolerantMode)))
        return false;
    qCInfo(lcMolan).noquote() << QStringLiteral("Start search %1...").arg(QString::fromLatin1(QUrl::toPercentEncoding(text)));
    return true;
}
