/*
 * Keeps the review flag and refreshes it from the server's property list. A question to
 * isInReview() answers at once from the flag and at most starts a request; the answer arrives
 * later in handleAnswer(), which replaces flag and server version together and posts the change.
 * resetConf() opens the next period by allowing one more request.
 */
#include "services/ReviewSwitch.h"

#include "foundation/Common/AppInfo.h"
#include "platform/AppLog.h"
#include "platform/HttpRequest.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "foundation/Common/ReviewState.h"
#include "platform/Sites.h"

#include <QDebug>
#include <QVariantMap>

namespace {
const QString kReviewChange = QStringLiteral("APP_REVIEW_CHANGE");
// The platform's default for a plain URL load.
constexpr double kConfTimeoutSeconds = 60.0;
} // namespace

ReviewSwitch::ReviewSwitch(QObject *parent) : QObject(parent)
{
}

ReviewSwitch *ReviewSwitch::shared()
{
    // Never released; from its first use on, the foundation's review checks ask it.
    static ReviewSwitch *instance = [] {
        // The provider and resetter capture this pointer for good, so the instance must outlive
        // every review check.
        auto *created = new ReviewSwitch;
        ReviewState::setProvider([created] { return created->isInReview(); });
        ReviewState::setResetter([created] { created->resetConf(); });
        return created;
    }();
    return instance;
}

bool ReviewSwitch::isInReview()
{
    // Set even if the request later fails, so a failure is not retried before resetConf().
    if (m_asked)
        return m_review;
    const QString running = AppInfo::version();
    if (!m_serverVersion.isNull() && m_serverVersion != running)
        return false;
    // Null marks the version as unknown while the request runs, so the comparison above cannot use
    // an old answer.
    m_serverVersion = QString();
    requestConf();
    m_asked = true;
    return m_review;
}

void ReviewSwitch::resetConf()
{
    m_asked = false;
    m_review = true;
}

void ReviewSwitch::requestConf()
{
    const QString path = QStringLiteral("/apps/%1/conf.plist").arg(AppInfo::bundleIdentifier());
    auto *request = new HttpRequest(QUrl(Sites::url(QStringLiteral("makerServer"), path)), this);
    request->setTimeoutSeconds(kConfTimeoutSeconds);
    // Taken when the request starts, so the answer is judged against the version that asked.
    const QString runningVersion = AppInfo::version();
    connect(request, &HttpRequest::finished, this, [this, runningVersion](HttpRequest *done) {
        handleAnswer(done->responseData(), runningVersion);
        done->deleteLater();
    });
    // No answer, or an error page: review mode stays as it is.
    connect(request, &HttpRequest::failed, this, [](HttpRequest *done) { done->deleteLater(); });
    request->startAsynchronous();
}

void ReviewSwitch::handleAnswer(const QByteArray &data, const QString &runningVersion)
{
    if (data.isEmpty())
        return;
    const QVariant list = PropertyList::read(data);
    if (list.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap conf = list.toMap();
    // Both keys are needed; an answer with just one leaves flag and version untouched.
    if (!conf.contains(QStringLiteral("review")) || !conf.contains(QStringLiteral("review_v")))
        return;
    m_serverVersion = conf.value(QStringLiteral("review_v")).toString();
    // With "review" true and "review_v" 2.1, a running 2.1 is in review and a running 2.0 is not.
    m_review = conf.value(QStringLiteral("review")).toBool() && m_serverVersion == runningVersion;
    qCDebug(lcMolan).noquote() << QStringLiteral("review status change..");
    NotificationCenter::defaultCenter().postNotification(kReviewChange);
}
