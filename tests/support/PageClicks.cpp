#include "PageClicks.h"

#include "platform/WebViewScrollView.h"
#include "screens/reader/VLWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <utility>

namespace {

// A loaded machine can keep the page's process from answering for seconds; each wait ends as soon
// as the answer comes.
constexpr int kPageAnswerMs = 60000;

QJsonObject pageAnswer(VLWebView *view, const QString &script)
{
    return QJsonDocument::fromJson(view->stringByEvaluatingJavaScript(script, kPageAnswerMs).toUtf8()).object();
}

} // namespace

namespace PageClicks {

bool clickInPage(VLWebView *view, const QString &selector, int clicks)
{
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    // The element scrolled to the middle of the view.
    const QString scrolled = view->stringByEvaluatingJavaScript(QStringLiteral("(function () { var e = document.querySelector(%1);"
                                                                               "if (!e) return 'none'; e.scrollIntoView({block: 'center'});"
                                                                               "return 'ok'; })()")
                                                                    .arg(quoted),
                                                                kPageAnswerMs);
    if (scrolled != QLatin1String("ok") || !view->inputWidget())
        return false;
    // A person clicks what the page shows once it has come to rest: the page stands where it stood
    // at the last look, and the view has heard of it (it reads the page's points from there).
    const QString standingScript = QStringLiteral("JSON.stringify({x: window.scrollX, y: window.scrollY})");
    QPointF last(-1, -1);
    const bool rest = QTest::qWaitFor([&] {
        const QJsonObject standing = pageAnswer(view, standingScript);
        const QPointF now(standing.value(QStringLiteral("x")).toDouble(), standing.value(QStringLiteral("y")).toDouble());
        const bool still = !standing.isEmpty() && now == last;
        last = now;
        return still && (view->scrollView()->contentOffset() - now).manhattanLength() < 1;
    }, kPageAnswerMs);
    if (!rest)
        return false;
    // Where the element lies, the same at two looks in a row (nothing above it still growing).
    const QString boxScript = QStringLiteral("(function () { var r = document.querySelector(%1).getBoundingClientRect();"
                                             "return JSON.stringify({x: r.left + r.width / 2, y: r.top + r.height / 2}); })()")
                                  .arg(quoted);
    QJsonObject box;
    QJsonObject previous;
    if (!QTest::qWaitFor([&] {
            previous = std::exchange(box, pageAnswer(view, boxScript));
            return !box.isEmpty() && box == previous;
        }, kPageAnswerMs))
        return false;
    const QPoint centre(qRound(box.value("x").toDouble()), qRound(box.value("y").toDouble()));
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(view->inputWidget(), Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

} // namespace PageClicks
