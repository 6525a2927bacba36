#pragma once

// A test's own requests to the sample forum, made as a browser or the app would make them and
// answered whole: what the forum writes is read back as it was sent.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace SampleForumClient {

struct Answer {
    int status = 0;
    QByteArray body;
};

// The cookies the passport gives the sample login account plain (user 9527).
QByteArray loginCookies();

// A request that does not follow redirects (a form's answer is looked at as sent), with plain's
// cookies when `loggedIn`.
QNetworkRequest request(const QString &url, bool loggedIn);

// Waits for `reply` to finish (20 s at the most) and answers its status and body.
Answer finished(QNetworkReply *reply);

// A form post: UTF-8 fields for the API, GBK ones for the forum's mobile forms.
Answer postForm(QNetworkAccessManager &nam, const QString &url, const QList<QPair<QString, QString>> &fields, bool gbk,
                bool loggedIn = true);

} // namespace SampleForumClient
