#include "PageClicks.h"

#include "screens/reader/VLWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace PageClicks {

bool clickInPage(VLWebView *view, const QString &selector, int clicks)
{
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    if (view->stringByEvaluatingJavaScript(QStringLiteral("(function () { var e = document.querySelector(%1); if (!e) return 'none';"
                                                          "e.scrollIntoView({block: 'center'}); return 'ok'; })()")
                                               .arg(quoted))
        != QLatin1String("ok"))
        return false;
    QTest::qWait(200);
    const QJsonObject box = QJsonDocument::fromJson(view->stringByEvaluatingJavaScript(
                                                        QStringLiteral("(function () { var r = document.querySelector(%1).getBoundingClientRect();"
                                                                       "return JSON.stringify({x: r.left + r.width / 2, y: r.top + r.height / 2}); })()")
                                                            .arg(quoted))
                                                        .toUtf8())
                                .object();
    if (box.isEmpty() || !view->inputWidget())
        return false;
    QTest::qWait(50);
    const QPoint centre(qRound(box.value("x").toDouble()), qRound(box.value("y").toDouble()));
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(view->inputWidget(), Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

} // namespace PageClicks
