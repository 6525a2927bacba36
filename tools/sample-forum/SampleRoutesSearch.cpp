#include "SampleForum.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QUrlQuery>

// The forum search server for the search screens. "雪" is the common word: each scope ("全文"
// f=0, "标题" f=3, "作者" f=2) has its own results, 20 rows a page over four pages, each row
// linking a thread the forum serves. "冬天" keeps its two authored pages; any other words get the
// no-result page. "/bbs" reads its words as UTF-8; "/gbk/bbs", the route of a GBK scope, reads
// them as GBK escapes and answers only words that arrive so.

namespace {

const QString kSearch = QStringLiteral("search.molan.test");
constexpr int kRowsPerPage = 20;
constexpr int kPages = 4;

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

// The "q" words of the query, percent escapes read in the given charset.
QString words(const SampleRequest &request, bool gbk)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(rawQueryItem(request, QStringLiteral("q")).toLatin1());
    if (!gbk)
        return QString::fromUtf8(bytes);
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
    if (page < kPages)
        pages += QStringLiteral("<a href=\"%1?pn=%2&amp;s=0&amp;f=%3&amp;pid=&amp;q=雪\">下一页</a>")
                     .arg(path, QString::number(page + 1), QString::number(f));
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=gbk\">\n<title>雪 - 墨岚搜索</title>\n</head>\n<body>\n"
                          "<div class=\"topinfor\">找到相关结果约<span>%1</span>篇</div>\n"
                          "<div class=\"searchListOne\">\n<ul>\n%2</ul>\n</div>\n"
                          "<div class=\"long-pages\"><div class=\"pages\">%3</div></div>\n</body>\n</html>\n")
        .arg(QString::number(kRowsPerPage * kPages), rows, pages);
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
    if (q == QStringLiteral("雪") && page >= 1 && page <= kPages)
        return SampleResponse::gbkHtml(snowPage(number(request, QStringLiteral("f"), 0), page, request.path));
    if (!gbk && q == QStringLiteral("冬天")) {
        const QString file = QStringLiteral("bbs/winter-%1.html").arg(page);
        if (QFile::exists(QDir(SampleForum::siteDir()).filePath(kSearch + QLatin1Char('/') + file)))
            return sitePage(file);
    }
    return sitePage(QStringLiteral("bbs/none.html"));
}

} // namespace

void registerSampleForumSearchRoutes(SampleForum &forum)
{
    forum.addRoute(kSearch, QStringLiteral("/bbs"), [](const SampleRequest &request) { return answer(request, false); });
    forum.addRoute(kSearch, QStringLiteral("/gbk/bbs"), [](const SampleRequest &request) { return answer(request, true); });
}
