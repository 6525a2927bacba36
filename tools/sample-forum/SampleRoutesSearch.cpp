#include "SampleForum.h"
#include "SampleSearch.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QUrlQuery>

#include <algorithm>
#include <optional>

// The forum search server for the search screens: "/bbs?pn=<page>&s=0&f=<scope>&pid=&q=<words>"
// finds the sample forum's own threads (SampleSearch) by their full text (f=0, the title and the
// first post), their titles (f=3) or their authors (f=2), 20 a page, in the markup of the forum's
// search pages: a row a thread (its title and summary with the words marked, its board, author,
// date and replies), the page links, and the forum's own page when nothing is found. "/bbs" reads
// the words as UTF-8 percent escapes, or as GBK ones when they are no UTF-8 (a form of a GBK
// page); "/gbk/bbs", the route of a GBK scope, reads them as GBK only.
// Two word sets keep authored answers: "雪" the common word, each scope with its own 20 rows a
// page over four pages, each row linking a thread the forum serves; "冬天" its two hand-written
// pages.

namespace {

const QString kSearch = QStringLiteral("search.molan.test");
constexpr int kRowsPerPage = 20;
constexpr int kSnowPages = 4;
// The page links around the current page: so many before it and after it.
constexpr int kLinksBefore = 4;
constexpr int kLinksAfter = 5;
// A summary shows so many characters of the first post, from a little before the first word.
constexpr int kSummaryLength = 80;
constexpr int kSummaryLead = 20;

const char *const kServedThreads[] = {
    "http://bbs.molan.test/post-free-4508816-1.shtml",
    "http://bbs.molan.test/post-travel-4512378-1.shtml",
    "http://bbs.molan.test/post-reader-7000000-1.shtml",
};

QString rawQueryItem(const SampleRequest &request, const QString &key)
{
    const auto items = QUrlQuery(request.rawQuery).queryItems(QUrl::FullyEncoded);
    for (const auto &item : items) {
        if (item.first == key)
            return item.second;
    }
    return QString();
}

// The "q" words of the query as the forum reads a query: "+" is a space, and the percent escapes
// are UTF-8 unless they are no UTF-8, then GBK; on the GBK route GBK only. A null text for bytes
// of neither.
QString words(const SampleRequest &request, bool gbk)
{
    QByteArray escaped = rawQueryItem(request, QStringLiteral("q")).toLatin1();
    escaped.replace('+', ' ');
    const QByteArray bytes = QByteArray::fromPercentEncoding(escaped);
    if (!gbk) {
        auto utf8 = QStringDecoder(QStringConverter::Utf8);
        const QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
    }
    auto decoder = QStringDecoder("GB18030");
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

int number(const SampleRequest &request, const QString &key, int fallback)
{
    bool ok = false;
    const int n = rawQueryItem(request, key).toInt(&ok);
    return ok ? n : fallback;
}

QString scopeName(int f)
{
    switch (f) {
    case 3: return QStringLiteral("标题");
    case 2: return QStringLiteral("作者");
    default: return QStringLiteral("全文");
    }
}

// The search page's head and the forum's search box holding the words.
QString pageHead(const QString &query)
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=gbk\">\n<title>%1 - 墨岚搜索</title>\n</head>\n<body>\n"
                          "<div class=\"search-box\"><form action=\"/bbs\"><input name=\"q\" value=\"%1\"></form></div>\n")
        .arg(query.toHtmlEscaped());
}

// The forum's page for words nothing was found for.
QString noResultPage(const QString &query)
{
    return pageHead(query)
        + QStringLiteral("<div class=\"topinfor\">找到相关结果约<span>0</span>篇</div>\n<div class=\"searchListOne\">\n<ul>\n"
                         "  <li><h3><a href=\"http://search.molan.test/bbs?pn=1&amp;s=0&amp;f=0&amp;pid=&amp;q=\">抱歉，没有找到与“%1”"
                         "相关的帖子，欢迎您搜索其他关键词</a></h3><p class=\"source\"><a href=\"http://bbs.molan.test/\">墨岚社区</a> "
                         "<a>墨岚搜索</a> <span></span> <span>0</span></p></li>\n</ul>\n</div>\n</body>\n</html>\n")
              .arg(query.toHtmlEscaped());
}

// `text` escaped, each place that holds one of the words marked as the forum marks it.
QString marked(const QString &text, const QStringList &words)
{
    QList<bool> inWord(text.size(), false);
    for (const QString &word : words) {
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0 && !word.isEmpty();
             at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive))
            std::fill(inWord.begin() + at, inWord.begin() + at + word.size(), true);
    }
    QString html;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && inWord.at(end) == inWord.at(i))
            ++end;
        const QString part = text.mid(i, end - i).toHtmlEscaped();
        html += inWord.at(i) ? QStringLiteral("<em>%1</em>").arg(part) : part;
        i = end;
    }
    return html;
}

// A piece of the first post: from a little before the first word it holds, else its start.
QString summaryOf(const QString &text, const QStringList &words)
{
    qsizetype first = -1;
    for (const QString &word : words) {
        const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    const qsizetype from = first > kSummaryLead ? first - kSummaryLead : 0;
    QString piece = text.mid(from, kSummaryLength);
    if (from > 0)
        piece.prepend(QStringLiteral("..."));
    if (from + kSummaryLength < text.size())
        piece.append(QStringLiteral("..."));
    return piece;
}

// The words as the page's own links carry them: escaped in the route's charset.
QString escapedWords(const QString &query, bool gbk)
{
    const QByteArray bytes = gbk ? SampleEncoding::toGbk(query) : query.toUtf8();
    return QString::fromLatin1(bytes.toPercentEncoding());
}

QString pageLink(const SampleRequest &request, int page, int f, const QString &query, bool gbk)
{
    return QStringLiteral("%1?pn=%2&s=0&f=%3&pid=&q=%4").arg(request.path).arg(page).arg(f).arg(escapedWords(query, gbk)).toHtmlEscaped();
}

QString resultRow(const SampleSearch::Hit &hit, const QStringList &words)
{
    const QString author = hit.authorId.isEmpty()
        ? QStringLiteral("<a>%1</a>").arg(hit.author.toHtmlEscaped())
        : QStringLiteral("<a href=\"http://my.molan.test/u/%1\">%2</a>").arg(hit.authorId.toHtmlEscaped(), hit.author.toHtmlEscaped());
    return QStringLiteral("  <li>\n    <h3><a href=\"%1\" target=\"_blank\">%2</a></h3>\n"
                          "    <p class=\"source\"><a href=\"%3\">%4</a> %5 <span>%6</span> <span>回复：%7</span></p>\n"
                          "    <div class=\"summary\"><p>%8</p></div>\n  </li>\n")
        .arg(hit.url(), marked(hit.title, words), hit.boardUrl(), hit.boardName.toHtmlEscaped(), author,
             hit.postedAt().left(16).toHtmlEscaped(), QString::number(hit.repliesNow()), marked(summaryOf(hit.text, words), words));
}

// Page `page` of what the forum finds for the words in scope f; none past the last page.
std::optional<QString> resultPage(const SampleRequest &request, const QString &query, int f, int page, bool gbk)
{
    const QStringList words = SampleSearch::wordsOf(query);
    const QList<SampleSearch::Hit> hits = SampleSearch::find(words, SampleSearch::scopeOf(f));
    const int pages = int((hits.size() + kRowsPerPage - 1) / kRowsPerPage);
    if (page < 1 || page > pages)
        return std::nullopt;
    QString rows;
    for (qsizetype i = qsizetype(page - 1) * kRowsPerPage; i < qMin(hits.size(), qsizetype(page) * kRowsPerPage); ++i)
        rows += resultRow(hits.at(i), words);
    QString links;
    if (page > 1)
        links += QStringLiteral("<a href=\"%1\">上一页</a>").arg(pageLink(request, page - 1, f, query, gbk));
    for (int p = qMax(1, page - kLinksBefore); p <= qMin(pages, page + kLinksAfter); ++p)
        links += p == page ? QStringLiteral("<span class=\"current\">%1</span>").arg(p)
                           : QStringLiteral("<a href=\"%1\">%2</a>").arg(pageLink(request, p, f, query, gbk)).arg(p);
    if (page < pages)
        links += QStringLiteral("<a href=\"%1\">下一页</a>").arg(pageLink(request, page + 1, f, query, gbk));
    return pageHead(query)
        + QStringLiteral("<div class=\"topinfor\">找到相关结果约<span>%1</span>篇</div>\n"
                         "<div class=\"searchListOne\">\n<ul>\n%2</ul>\n</div>\n"
                         "<div class=\"long-pages\"><div class=\"pages\">%3</div></div>\n</body>\n</html>\n")
              .arg(QString::number(hits.size()), rows, links);
}

// Page `page` of the results for "雪" in scope f: rows titled after their scope, page and place.
QString snowPage(int f, int page, const QString &path)
{
    QString rows;
    for (int i = 1; i <= kRowsPerPage; ++i) {
        const int n = (page - 1) * kRowsPerPage + i;
        const QString link = QString::fromLatin1(kServedThreads[n % 3]);
        rows += QStringLiteral("  <li>\n    <h3><a href=\"%1\" target=\"_blank\">%2第%3条：<em>雪</em>后的小城 %4</a></h3>\n"
                               "    <p class=\"source\"><a href=\"http://bbs.molan.test/list-free-1.shtml\">杂谈</a> "
                               "<a>踏雪%5</a> <span>2026-12-%6 08:%7</span> <span>回复：%8</span></p>\n"
                               "    <div class=\"summary\"><p>第%4页的第%9条，%2范围。</p></div>\n  </li>\n")
                    .arg(link, scopeName(f), QString::number(n), QString::number(page), QString::number(f * 100 + n),
                         QString::number(10 + page).rightJustified(2, QLatin1Char('0')),
                         QString::number(i).rightJustified(2, QLatin1Char('0')), QString::number(n % 7),
                         QString::number(i));
    }
    QString pages = QStringLiteral("<span class=\"current\">%1</span>").arg(page);
    if (page < kSnowPages)
        pages += QStringLiteral("<a href=\"%1?pn=%2&amp;s=0&amp;f=%3&amp;pid=&amp;q=雪\">下一页</a>")
                     .arg(path, QString::number(page + 1), QString::number(f));
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=gbk\">\n<title>雪 - 墨岚搜索</title>\n</head>\n<body>\n"
                          "<div class=\"topinfor\">找到相关结果约<span>%1</span>篇</div>\n"
                          "<div class=\"searchListOne\">\n<ul>\n%2</ul>\n</div>\n"
                          "<div class=\"long-pages\"><div class=\"pages\">%3</div></div>\n</body>\n</html>\n")
        .arg(QString::number(kRowsPerPage * kSnowPages), rows, pages);
}

SampleResponse sitePage(const QString &relativePath)
{
    QFile file(QDir(SampleForum::siteDir()).filePath(kSearch + QLatin1Char('/') + relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return SampleResponse::notFound();
    return SampleResponse::gbkHtml(QString::fromUtf8(file.readAll()));
}

SampleResponse answer(const SampleRequest &request, bool gbk)
{
    const QString q = words(request, gbk);
    const int page = number(request, QStringLiteral("pn"), 1);
    const int f = number(request, QStringLiteral("f"), 0);
    if (q == QStringLiteral("雪") && page >= 1 && page <= kSnowPages)
        return SampleResponse::gbkHtml(snowPage(f, page, request.path));
    if (!gbk && q == QStringLiteral("冬天")) {
        const QString file = QStringLiteral("bbs/winter-%1.html").arg(page);
        if (QFile::exists(QDir(SampleForum::siteDir()).filePath(kSearch + QLatin1Char('/') + file)))
            return sitePage(file);
    }
    if (const std::optional<QString> found = resultPage(request, q, f, page, gbk))
        return SampleResponse::gbkHtml(*found);
    return SampleResponse::gbkHtml(noResultPage(q));
}

} // namespace

void registerSampleForumSearchRoutes(SampleForum &forum)
{
    forum.addRoute(kSearch, QStringLiteral("/bbs"), [](const SampleRequest &request) { return answer(request, false); });
    forum.addRoute(kSearch, QStringLiteral("/gbk/bbs"), [](const SampleRequest &request) { return answer(request, true); });
}
