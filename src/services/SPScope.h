#pragma once

#include "platform/Coding.h"
#include "services/DownloadObject.h"
#include "platform/HttpTransfer.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class BBSHtmlParser;
class BBSItem;
class BBSLink;
class HttpRequest;

// One scope of the in-site search: a name (the scope button's title), a URL template with one
// "%@" for the words, the string encoding the words are escaped in, and the results found so far
// with the paging record of the last page read. A scope fetches its own pages; the screen that
// owns it gives it three blocks (the parser class, the request's shaping, and the report of each
// request's state), which are never archived. A scope is kept in the keyed archive "scopes".
class SPScope : public DownloadObject, public Coding {
    Q_OBJECT
    MOLAN_CODING_CLASS(SPScope)
public:
    // States of requestStateBlock.
    enum State { StateFailed = -1, StateFinished = 0, StateStarted = 1, StateProgress = 2 };
    static constexpr quint64 DefaultURLEncode = 4;  // UTF-8

    using ParserClassBlock = std::function<QString(SPScope *scope)>;
    // Called without a request to make one for the URL (null: the scope makes a GET), and with the
    // request and its headers to shape it; answers the request.
    using ConfigBlock =
        std::function<HttpRequest *(SPScope *scope, HttpRequest *request, const QUrl &url, const HttpHeaderList *headers)>;
    // The results are the new page's; the error is a text to show, null when there is none.
    using RequestStateBlock = std::function<void(SPScope *scope, HttpRequest *request, int state,
                                                 const QList<std::shared_ptr<BBSItem>> &results,
                                                 const QString &error, float progress)>;

    SPScope();
    ~SPScope() override;

    static std::shared_ptr<SPScope> initWIthFormatURLString(const QString &formatURLStr, const QString &scope);

    QString scope() const { return m_scope; }
    void setScope(const QString &scope) { m_scope = scope; }
    QString scopeName() const { return m_scope; }
    QString formatURLStr() const { return m_formatURLStr; }
    void setFormatURLStr(const QString &format) { m_formatURLStr = format; }
    quint64 urlEncode() const { return m_urlEncode; }
    void setUrlEncode(quint64 encoding) { m_urlEncode = encoding; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { m_searchText = text; }
    const QList<std::shared_ptr<BBSItem>> &results() const { return m_results; }
    QList<std::shared_ptr<BBSItem>> &mutableResults() { return m_results; }
    std::shared_ptr<BBSLink> linkInfo() const { return m_linkInfo; }
    void setLinkInfo(const std::shared_ptr<BBSLink> &link) { m_linkInfo = link; }
    bool isNextPage() const { return m_isNextPage; }
    QString mCurrentPageURL() const { return m_mCurrentPageURL; }

    void setParserClassBlock(ParserClassBlock block) { m_parserClassBlock = std::move(block); }
    void setConfigBlock(ConfigBlock block) { m_configBlock = std::move(block); }
    void setRequestStateBlock(RequestStateBlock block) { m_requestStateBlock = std::move(block); }
    bool hasBlocks() const { return m_parserClassBlock || m_configBlock || m_requestStateBlock; }

    // The template filled with the words, escaped one by one in urlEncode; an invalid URL for
    // empty words or words the encoding cannot hold.
    QUrl searchURL(const QString &text) const;
    QUrl searchURL() const { return searchURL(m_searchText); }
    // Starts a new search for the words, dropping a running one; answers whether it started.
    bool startSearch(const QString &text);
    // The next page's address: a link with "%" or "#" as it stands, any other escaped in urlEncode.
    QUrl nextPageUrl() const;
    bool haveNextPage() const { return nextPageUrl().isValid(); }
    bool searchNextPage();
    void stopSearch();
    // Drops the blocks, then the running request.
    void clearSearch();

    QString parserClass();
    std::shared_ptr<BBSHtmlParser> searchParserFromRequest(HttpRequest *request);

    // The words (or a whole URL) escaped in an encoding: as one query component, or keeping the
    // characters that make up a URL.
    static QString escapeComponent(const QString &text, quint64 encoding);
    static QString escapeURLText(const QString &text, quint64 encoding);

    // ---- request hooks
    HttpRequest *requestFrom(const QUrl &url) override;
    virtual HttpRequest *customRequestFrom(const QUrl &url) { Q_UNUSED(url); return nullptr; }
    void customConfig(HttpRequest *request, const HttpHeaderList &headers) override;
    void requestStarted(HttpRequest *request) override;
    void setProgress(float progress) override;
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;

    // ---- archive
    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

private:
    void releaseLater(HttpRequest *request);
    void report(HttpRequest *request, int state, const QList<std::shared_ptr<BBSItem>> &results,
                const QString &error, float progress);

    QString m_scope;
    QString m_formatURLStr;
    quint64 m_urlEncode = DefaultURLEncode;
    QString m_searchText;
    QList<std::shared_ptr<BBSItem>> m_results;
    std::shared_ptr<BBSLink> m_linkInfo;
    bool m_isNextPage = false;
    QString m_mCurrentPageURL;
    ParserClassBlock m_parserClassBlock;
    ConfigBlock m_configBlock;
    RequestStateBlock m_requestStateBlock;
};
