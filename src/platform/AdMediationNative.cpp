/*
 * Fetches batches of native ads from the feed and reports their impressions and clicks. setUp()
 * must come before loadAd(), since the query is built from the key and type stored at that moment.
 * The answer becomes a list of shared info objects, or a failure code, for the delegate. From then
 * on each info object reports for itself, without the loader.
 */
#include "platform/AdMediationNative.h"

#include "platform/AdFeed.h"
#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// The feed's own failure: its "error" entry, when that is a number.
int failureCode(const Error &error)
{
    constexpr qint64 kFeedAnsweredError = 3;
    if (error.domain == QLatin1String("AdFeed") && error.code == kFeedAnsweredError) {
        bool isNumber = false;
        // The number is read from the error's description text: "12" gives 12, while "no ads"
        // fails to parse and falls through to -1.
        const int code = error.userInfo.value(Error::descriptionKey()).toString().toInt(&isNumber);
        if (isNumber)
            return code;
    }
    return -1;
}
} // namespace

void AdMediationNativeInfo::attachToView(QWidget *view)
{
    if (!view)
        return;
    // Views destroyed since the last call have turned null; dropping them keeps the list from
    // growing with dead entries.
    m_countedViews.removeAll(nullptr);
    if (m_countedViews.contains(view))
        return;
    m_countedViews << view;
    AdFeed::hit(impression);
}

void AdMediationNativeInfo::clickAd()
{
    AdFeed::hit(click);
}

AdMediationNativeLoader *AdMediationNativeLoader::sharedLoader()
{
    static AdMediationNativeLoader *loader = new AdMediationNativeLoader;
    return loader;
}

void AdMediationNativeLoader::setUp(const QString &appKey, AdMediationNativeDelegate *delegate, int nativeType)
{
    m_appKey = appKey;
    m_delegate = delegate;
    m_nativeType = nativeType;
}

void AdMediationNativeLoader::loadAd()
{
    const AdFeed::Query query{{QStringLiteral("key"), m_appKey}, {QStringLiteral("type"), QString::number(m_nativeType)}};
    AdFeed::fetch(this, QStringLiteral("/mg/native"), query, [this](const QJsonObject &answer, const Error &error) {
        AdMediationNativeDelegate *delegate = m_delegate.get();
        if (!delegate)
            return;
        if (error) {
            delegate->requestNativeAdFail(failureCode(error));
            return;
        }
        // A missing or non-array "ads" is a failure, but an empty array passes and is delivered as
        // a success with an empty list.
        if (!answer.value(QStringLiteral("ads")).isArray()) {
            delegate->requestNativeAdFail(-1);
            return;
        }
        QList<AdMediationNativeInfoPtr> ads;
        for (const QJsonValue &item : answer.value(QStringLiteral("ads")).toArray()) {
            const QJsonObject object = item.toObject();
            auto ad = std::make_shared<AdMediationNativeInfo>();
            ad->contextDic = object.value(QStringLiteral("context")).toObject().toVariantMap();
            ad->impression = QUrl(object.value(QStringLiteral("impression")).toString());
            ad->click = QUrl(object.value(QStringLiteral("click")).toString());
            ads << ad;
        }
        delegate->requestNativeAdSuccess(ads);
    });
}
