/*
 * Sends requests as a forum client and waits for each answer in a nested event loop, so that a
 * test can read status and body in a straight line.
 */
#include "SampleForumClient.h"

#include "SampleResponse.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace SampleForumClient {

QByteArray loginCookies()
{
    return QByteArrayLiteral("sso=S-9527; user=w=plain&id=9527");
}

QNetworkRequest request(const QString &url, bool loggedIn)
{
    QNetworkRequest r{QUrl(url)};
    // A redirect comes back as its own answer instead of being followed, so its status can be
    // checked.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (loggedIn)
        r.setRawHeader("Cookie", loginCookies());
    return r;
}

Answer finished(QNetworkReply *reply)
{
    // A finished reply does not signal again; waiting for it would last the full 20 seconds.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The status reads as 0 when no HTTP answer came in time.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

Answer postForm(QNetworkAccessManager &nam, const QString &url, const QList<QPair<QString, QString>> &fields, bool gbk,
                bool loggedIn)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Only the value follows the gbk choice; names are always encoded as UTF-8. Encoding keeps
        // an '&' in a value, sent as %26, from splitting the field.
        body += QUrl::toPercentEncoding(name) + '='
                + (gbk ? SampleEncoding::toGbk(value).toPercentEncoding() : QUrl::toPercentEncoding(value));
    }
    QNetworkRequest r = request(url, loggedIn);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    return finished(nam.post(r, body));
}

} // namespace SampleForumClient
