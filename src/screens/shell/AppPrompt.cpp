/*
 * Tracks one app's known version and decides whether a newer one in the store waits for a prompt.
 * updateIfNeed() decides whether a lookup is due, update() sends it, and success and failure both
 * end in lookupEnded(), which records a newer version and then tells the delegate. m_mRequest
 * names the one live request, and a reply from another request is dropped. The fields survive a
 * restart through the two coder methods, whose keys must stay equal.
 */
#include "screens/shell/AppPrompt.h"

#include "screens/shell/AppUtils.h"
#include "platform/DesktopSchemeHandlers.h"
#include "platform/DeviceProfile.h"
#include "platform/HttpRequest.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "foundation/EXLib/UIKit-EX/NSDate+EX.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/Sites.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kVersionKey = QStringLiteral("version");

// Encodes reserved characters such as & and =, so that a value cannot split the query it is put
// into.
QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Stores whole seconds since the epoch, with earlier dates clamped to 0. An invalid date writes no
// key at all, which decodeDate() turns back into an invalid date.
void encodeDate(KeyedArchiver &coder, const QDateTime &date, const QString &key)
{
    if (date.isValid())
        coder.encodeObject(QVariant::fromValue<quint64>(quint64(std::max<qint64>(0, date.toSecsSinceEpoch()))), key);
}

QDateTime decodeDate(KeyedUnarchiver &coder, const QString &key)
{
    if (!coder.containsValueForKey(key))
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(coder.decodeInt64ForKey(key));
}

} // namespace

AppPrompt::AppPrompt() = default;

AppPrompt::~AppPrompt()
{
    cancel();
}

// The delegate and the running request are left out, as they have a meaning in this run alone.
void AppPrompt::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_appName, QStringLiteral("appName"));
    coder.encodeObject(m_appPushVersion, QStringLiteral("appPushVersion"));
    encodeDate(coder, m_lastPromptDate, QStringLiteral("lastPromptDate"));
    encodeDate(coder, m_lastUpdateDate, QStringLiteral("lastUpdateDate"));
    coder.encodeObject(m_appLastPromptVersion, QStringLiteral("appLastPromptVersion"));
    coder.encodeObject(m_appInfo, QStringLiteral("appInfo"));
    coder.encodeObject(m_inURLSchemes, QStringLiteral("inURLSchemes"));
    coder.encodeObject(m_appid, QStringLiteral("appid"));
    coder.encodeObject(m_appURL, QStringLiteral("appURL"));
    coder.encodeBool(m_isChanged, QStringLiteral("changed"));
    coder.encodeBool(m_canPrompt, QStringLiteral("canPrompt"));
    coder.encodeObject(m_promptMessage, QStringLiteral("promptMessage"));
    coder.encodeInteger(m_promptType, QStringLiteral("promptType"));
    coder.encodeInteger(m_prompDeviceTtype, QStringLiteral("prompDeviceTtype"));
}

void AppPrompt::initWithCoder(KeyedUnarchiver &coder)
{
    m_appName = coder.decodeStringForKey(QStringLiteral("appName"));
    m_appPushVersion = coder.decodeStringForKey(QStringLiteral("appPushVersion"));
    m_lastPromptDate = decodeDate(coder, QStringLiteral("lastPromptDate"));
    m_lastUpdateDate = decodeDate(coder, QStringLiteral("lastUpdateDate"));
    m_appLastPromptVersion = coder.decodeStringForKey(QStringLiteral("appLastPromptVersion"));
    m_appInfo = coder.decodeMapForKey(QStringLiteral("appInfo"));
    m_inURLSchemes = coder.decodeStringForKey(QStringLiteral("inURLSchemes"));
    m_appid = coder.decodeStringForKey(QStringLiteral("appid"));
    m_appURL = coder.decodeStringForKey(QStringLiteral("appURL"));
    m_isChanged = coder.decodeBoolForKey(QStringLiteral("changed"));
    m_canPrompt = coder.decodeBoolForKey(QStringLiteral("canPrompt"));
    m_promptMessage = coder.decodeStringForKey(QStringLiteral("promptMessage"));
    m_promptType = coder.decodeIntegerForKey(QStringLiteral("promptType"));
    // An archive without this key yields 0, which canPromptAtDate() treats as no device
    // restriction.
    m_prompDeviceTtype = coder.containsValueForKey(QStringLiteral("prompDeviceTtype"))
                             ? coder.decodeIntegerForKey(QStringLiteral("prompDeviceTtype"))
                             : 0;
}

// Only the step from true to false records the version. lookupEnded() then demands a store version
// above it, so the same version is not flagged again.
void AppPrompt::setIsChanged(bool changed)
{
    if (m_isChanged && !changed)
        m_appLastPromptVersion = getAppVersion();
    m_isChanged = changed;
}

QUrl AppPrompt::defaultAPPURL() const
{
    // The invalid URL is the signal by which update() refuses to start.
    if (m_appid.isEmpty())
        return {};
    // The two-value arg() fills both places in one pass. With chained calls, an escape such as %20
    // in the encoded id could be taken for a place marker.
    return QUrl(Sites::url(QStringLiteral("storeLookup"), QStringLiteral("/lookup?id=%1&country=%2")
                                                              .arg(queryValue(m_appid), queryValue(AppUtils::isoCountry()))),
                QUrl::StrictMode);
}

QUrl AppPrompt::appStorePageURL() const
{
    if (m_appid.isEmpty())
        return {};
    return QUrl(Sites::url(QStringLiteral("storeSite"), QStringLiteral("/app/id") + queryValue(m_appid)));
}

QUrl AppPrompt::appUserReviewURL() const
{
    return AppUtils::appUserReviewURL(m_appid);
}

QVariant AppPrompt::numberID() const
{
    if (m_appid.isEmpty())
        return {};
    return QVariant(m_appid.toLongLong());
}

// A null string means that no version is known; lookupEnded() and appExistInAppStore() test for
// null, so it must not become an empty string.
QString AppPrompt::getAppVersion() const
{
    const QVariant version = m_appInfo.value(kVersionKey);
    return version.isValid() ? version.toString() : QString();
}

void AppPrompt::setAppVersion(const QString &version)
{
    // A null version is ignored, so a known version cannot be wiped through this setter.
    if (version.isNull())
        return;
    m_appInfo.insert(kVersionKey, version);
}

bool AppPrompt::Installed() const
{
    const QUrl url(m_inURLSchemes);
    return !url.scheme().isEmpty() && DesktopSchemeHandlers::hasHandler(url.scheme());
}

bool AppPrompt::canPromptAtDate() const
{
    // Device types limit promoted apps alone: 1 needs a phone profile, 2 a tablet profile, other
    // values pass.
    if (m_promptType == 0) {
        if ((m_prompDeviceTtype == 1 && !DeviceProfile::isiPhone()) || (m_prompDeviceTtype == 2 && !DeviceProfile::isiPad()))
            return false;
    }
    if (!m_canPrompt)
        return false;
    // The pause is 604800 seconds, seven days, so an app prompted three days ago has to wait. An
    // app without a prompt date passes.
    if (m_lastPromptDate.isValid() && !NSDate_EX::expirationDay(m_lastPromptDate, kPromptPauseSeconds))
        return false;
    return true;
}

bool AppPrompt::updateIfNeed(AppPromptDelegate *delegate)
{
    m_delegate = delegate;
    if (updating())
        return true;
    // An installed promoted app needs no lookup, and the delegate is not called for it.
    if (m_promptType == 0 && Installed())
        return false;
    if (!m_isChanged) {
        if (m_lastUpdateDate.isValid() && !NSDate_EX::expirationDay(m_lastUpdateDate, kLookupPauseSeconds))
            return false;
        return update();
    }
    // A found version still waits, so the delegate is told without a new request. This happens
    // inside the call, before it returns false; callers must be ready for that.
    if (AppPromptDelegate *receiver = m_delegate.get())
        receiver->AppPromptUpdateDidFinished(this, Error());
    return false;
}

bool AppPrompt::update()
{
    const QUrl url = defaultAPPURL();
    if (!url.isValid())
        return false;
    // Drops a lookup still under way, so that one request at most can report.
    cancel();
    auto *request = new HttpRequest(url, this);
    request->setTimeoutSeconds(kLookupTimeoutSeconds);
    connect(request, &HttpRequest::finished, this, [this](HttpRequest *r) { lookupEnded(r, true); });
    connect(request, &HttpRequest::failed, this, [this](HttpRequest *r) { lookupEnded(r, false); });
    // Set before the start, because lookupEnded() accepts a reply only from the request held here.
    m_mRequest = request;
    request->startAsynchronous();
    return true;
}

bool AppPrompt::updating() const
{
    return m_mRequest && !m_mRequest->isFinished();
}

// Gives up the lookup without telling the delegate. The pointer is cleared and the signals are cut
// before the request is cancelled, so nothing it emits on the way out reaches lookupEnded().
void AppPrompt::cancel()
{
    if (!m_mRequest)
        return;
    HttpRequest *request = m_mRequest;
    m_mRequest = nullptr;
    request->disconnect(this);
    request->cancel();
    request->deleteLater();
}

void AppPrompt::lookupEnded(HttpRequest *request, bool succeeded)
{
    if (request != m_mRequest)
        return;
    if (succeeded) {
        QJsonParseError parseError;
        const QByteArray body = request->responseData();
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (!document.isObject()) {
            qWarning().noquote() << QStringLiteral("LOOK APP VERSION EEROR:%1 , %2")
                                        .arg(parseError.errorString(), QString::fromUtf8(body));
        } else {
            // A missing or empty result array gives undefined values and so an empty version,
            // which changes nothing.
            const QJsonValue first = document.object().value(QStringLiteral("results")).toArray().at(0);
            const QJsonValue version = first.toObject().value(kVersionKey);
            const QString storeVersion = version.isString() ? version.toString() : QString();
            const QString known = getAppVersion();
            if (!storeVersion.isEmpty()
                && (known.isNull() || NSString_filter::versionStringCompare(storeVersion, known) == 1)) {
                // Being newer than the known version is not enough; it must also beat the last
                // prompted one. With 1.2 known and 1.3 in the store, a last prompted 1.2 makes 1.3
                // known and flags the change, while a last prompted 1.3 moves just the lookup
                // date.
                if (m_appLastPromptVersion.isNull()
                    || NSString_filter::versionStringCompare(storeVersion, m_appLastPromptVersion) == 1) {
                    setAppVersion(storeVersion);
                    m_isChanged = true;
                    // Only this app's own update is prompted; promoted apps are looked up but wait.
                    m_canPrompt = m_promptType == 1;
                }
                // Reached only with a store version above the known one. Other replies and
                // failures leave the date alone, so the next updateIfNeed() may look up again.
                m_lastUpdateDate = QDateTime::currentDateTime();
            }
        }
    }
    const Error error = succeeded ? Error() : request->error();
    // Cleared before the delegate is called, so that updating() is already false there and a new
    // lookup may be started.
    m_mRequest = nullptr;
    request->deleteLater();
    if (AppPromptDelegate *receiver = m_delegate.get())
        receiver->AppPromptUpdateDidFinished(this, error);
}
