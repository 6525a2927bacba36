#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;
struct Error;

// The one client of the ad feed that stands in for the ad networks' SDKs: the feed host is the
// "adFeed" role of the sites table; with none configured there are no ads. Every answer arrives
// on the main thread.
namespace AdFeed {

using Query = QList<QPair<QString, QString>>;
using Answer = std::function<void(const QJsonObject &answer, const Error &error)>;

// The feed address of `path` with the query, or an empty URL when no feed is configured.
QUrl url(const QString &path, const Query &query = Query());
// Asks the feed for a JSON object; `answer` gets it, or an error (no feed, a failed request, an
// answer that is no JSON object, or one carrying "error"). The request lives under `owner`.
void fetch(QObject *owner, const QString &path, const Query &query, Answer answer);
// Requests a tracking address (an impression or a click) and forgets the answer. Only web
// addresses with a host are requested, without the shared cookie store: no cookie is sent and
// none the answer sets is kept.
void hit(const QUrl &address);
// A valid http or https address.
bool isWebAddress(const QUrl &address);
// Opens a landing address in the desktop browser; only web addresses with a host are opened
// (a refusal of the desktop is told to the user). Answers whether it was opened.
bool openLanding(const QUrl &address);

} // namespace AdFeed
