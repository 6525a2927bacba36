/*
 * Counts launches towards a rating prompt, builds addresses for web pages, mail, maps, calls and
 * messages, and answers questions about the product, the locale and a document's charset. Rating
 * runs from ShowRatingInfoMessage through a delayed alert to the button handler, with the app id
 * kept in the object between those steps and the counter and rated flag kept in user defaults. The
 * openers build a text or URL that ends in openUrl, which drops what the desktop can not open;
 * composer mail is the exception and is presented in the app. Text addresses pass through
 * createNSUrlForPathStr first, while mailto URLs skip it.
 */
#include "screens/shell/AppUtils.h"

#include "platform/AlertView.h"
#include "foundation/Common/AppInfo.h"
#include "platform/DelayedPerform.h"
#include "platform/DesktopBrowser.h"
#include "platform/DesktopSchemeHandlers.h"
#include "platform/DeviceProfile.h"
#include "platform/HttpCharset.h"
#include "platform/HttpRequest.h"
#include "platform/Sites.h"
#include "platform/UserDefaults.h"
#include "screens/shell/VLMFMailComposeViewController.h"
#include "platform/ViewController.h"

#include <QMutex>
#include <QRegularExpression>

namespace {

const QString kStartupKey = QStringLiteral("APP_STARTUP");
const QString kRatedKey = QStringLiteral("APP_RATED");
const QString kRatedVersionKey = QStringLiteral("APP_REATEVERSION");
const QString kReviewPath = QStringLiteral(
    "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?pageNumber=0&sortOrdering=1&type=Purple+Software&mt=8&id=%1");

// Escapes taken out, then put back in UTF-8 (an already escaped text stays as it was).
QUrl reEscaped(const QString &text)
{
    // Unescaping first keeps an escape from being escaped twice: "a%20b" and "a b" both become "a
    // b" here and give the same URL.
    const QString plain = QUrl::fromPercentEncoding(text.toUtf8());
    return QUrl(plain, QUrl::TolerantMode);
}

// "\n" becomes "\r\n", and a doubled "\r" that makes is taken back.
QString mailLineEnds(QString body)
{
    // A body that already has mail line ends comes out unchanged: "a\r\nb" first becomes
    // "a\r\r\nb", and the second replacement restores "a\r\nb".
    body.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    body.replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    return body;
}

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl mailtoUrl(const QString &to, const QString &cc, const QString &subject, const QString &body)
{
    // Each value is escaped on its own: an "&" or "#" in the subject or body stays in it.
    QString text = QStringLiteral("mailto:") + queryValue(to) + QLatin1Char('?');
    // Only a null cc leaves the field out; an empty one still yields "cc=&".
    if (!cc.isNull())
        text += QStringLiteral("cc=") + queryValue(cc) + QLatin1Char('&');
    text += QStringLiteral("subject=") + queryValue(subject) + QStringLiteral("&body=") + queryValue(body);
    // Callers hand this URL straight to openUrl. The unescaping in createNSUrlForPathStr would
    // turn "%26" back into a bare "&" and cut the body short there.
    return QUrl(text, QUrl::StrictMode);
}

} // namespace

AppUtils *AppUtils::sharedAppUtils()
{
    // The lock covers only the creation of the object, so two first callers can not make two; it
    // does not guard the members afterwards.
    static QMutex lock;
    static AppUtils *instance = nullptr;
    QMutexLocker locker(&lock);
    if (!instance)
        instance = new AppUtils;
    return instance;
}

// ---- rating

void AppUtils::ShowRatingInfo(const QString &appID)
{
    ShowRatingInfoMessage(appID, QStringLiteral("如果你喜欢青梧书坊，来鼓励我们升级做得更好吧！"));
}

// Each call counts as one launch until the app is marked as rated. From a stored 0, the first 1000
// calls raise the counter to 1000 and return; call 1001 finds 1000, resets it and schedules the
// alert.
void AppUtils::ShowRatingInfoMessage(const QString &appID, const QString &message)
{
    if (appID.isNull())
        return;
    // Kept for the button handler, which runs after this call has returned and needs the id for
    // the review page.
    m_appID = appID;
    UserDefaults &defaults = UserDefaults::standard();
    if (defaults.boolForKey(kRatedKey))
        return;
    const qint64 launches = defaults.integerForKey(kStartupKey);
    if (launches < kLaunchesBeforeRating) {
        defaults.setInteger(launches + 1, kStartupKey);
        defaults.synchronize();
        return;
    }
    // Reset before the alert is shown, so a user who declines is asked again only after another
    // full round of counted launches.
    defaults.setInteger(0, kStartupKey);
    defaults.synchronize();
    // The lambda holds its own copy of the message, because the caller's reference may be gone
    // when the delay ends.
    DelayedPerform::perform(this, QStringLiteral("showRatingAlert"), kRatingAlertDelayMs,
                            [this, message] { showRatingAlert(message); });
}

AlertView *AppUtils::mAlert() const
{
    return m_mAlert;
}

void AppUtils::showRatingAlert(const QString &message)
{
    // One rating alert at a time. The pointer is a QPointer, so it also reads as null once the
    // alert object has been destroyed.
    if (m_mAlert)
        return;
    auto *alert = new AlertView(QString(), message, this, QStringLiteral("下次再说"), {QStringLiteral("评分")});
    alert->setTag(kRatingAlertTag);
    m_mAlert = alert;
    alert->show();
}

void AppUtils::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    if (!alertView || alertView->tag() != kRatingAlertTag)
        return;
    // Index 1 is taken as the rating button. Any other index leaves the rated flag unset, so
    // counting goes on from the 0 stored before the alert.
    if (buttonIndex == 1) {
        openUrl(appUserReviewURL(m_appID));
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setObject(productVersion(), kRatedVersionKey);
        defaults.setBool(true, kRatedKey);
        defaults.synchronize();
    }
    m_mAlert = nullptr;
}

QUrl AppUtils::appUserReviewURL(const QString &appID)
{
    // The invalid URL returned for an empty id is ignored by openUrl.
    if (appID.isEmpty())
        return {};
    return QUrl(Sites::url(QStringLiteral("storeSite"), kReviewPath.arg(QString::fromLatin1(QUrl::toPercentEncoding(appID)))));
}

// ---- product

QString AppUtils::productName()
{
    // A null string means "not read yet"; the name is then kept until oneTimeInit clears it.
    // productVersion works the same way.
    if (m_productName.isNull())
        m_productName = AppInfo::displayName();
    return m_productName;
}

QString AppUtils::productVersion()
{
    if (m_productVersion.isNull())
        m_productVersion = AppInfo::version();
    return m_productVersion;
}

void AppUtils::oneTimeInit()
{
    m_productName = QString();
    m_productVersion = QString();
}

// ---- openers

void AppUtils::openUrl(const QUrl &url)
{
    if (url.isValid() && DesktopSchemeHandlers::canOpenUrl(url))
        DesktopBrowser::open(url);
}

void AppUtils::openApplicationWithUrlStr(const QString &text)
{
    if (text.isEmpty())
        return;
    openUrl(createNSUrlForPathStr(text));
}

void AppUtils::openSafariWithUrl(const QString &text)
{
    if (text.isEmpty())
        return;
    // Only a text without a scheme of its own is taken as a web address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    openApplicationWithUrlStr(scheme.match(text).hasMatch() ? text : QStringLiteral("http://") + text);
}

void AppUtils::sendCCMailWithAddressStr(const QString &to, const QString &cc, const QString &subject, const QString &body)
{
    if (to.isNull() || subject.isNull() || body.isNull())
        return;
    openUrl(mailtoUrl(to, cc, subject, mailLineEnds(body)));
}

void AppUtils::sendHtmlCCMailWithAddressStr(const QString &to, const QString &cc, const QString &subject,
                                            const QString &htmlBody)
{
    if (to.isNull() || subject.isNull() || htmlBody.isNull())
        return;
    // The HTML goes as it is: its own line ends are markup, not mail lines.
    openUrl(mailtoUrl(to, cc, subject, htmlBody));
}

bool AppUtils::canUseMailComposer() const
{
    return VLMFMailComposeViewController::canSendMail();
}

bool AppUtils::sendComposerMailForController(ViewController *controller, const QStringList &toAddresses,
                                             const QStringList &ccAddresses, const QStringList &bccAddresses,
                                             const QString &mailBodyStr, bool isHTML, const QByteArray &attachmentData,
                                             const QString &attachmentMimeType, const QString &attachmentFileName,
                                             const QString &mailSubject)
{
    // A null controller, or one that is not a mail delegate, gives null here and the call returns
    // false. A true result means the composer was presented, not that the mail was sent.
    auto *delegate = dynamic_cast<VLMFMailComposeDelegate *>(controller);
    if (!canUseMailComposer() || !delegate)
        return false;
    auto *composer = new VLMFMailComposeViewController(controller);
    composer->setMailComposeDelegate(delegate);
    // An attachment needs its data, type and name together; if one is empty the mail is presented
    // without it.
    if (!attachmentData.isEmpty() && !attachmentMimeType.isEmpty() && !attachmentFileName.isEmpty())
        composer->addAttachmentData(attachmentData, attachmentMimeType, attachmentFileName);
    composer->setToRecipients(toAddresses);
    composer->setCcRecipients(ccAddresses);
    composer->setBccRecipients(bccAddresses);
    composer->setMessageBody(mailBodyStr, isHTML);
    composer->setSubject(mailSubject);
    composer->present();
    return true;
}

void AppUtils::openMapsWithAddressStr(const QString &address, const QString &city, const QString &state, const QString &zip)
{
    const QString place = buildMapUrlStr(address, city, state, zip);
    if (place.isNull())
        return;
    openApplicationWithUrlStr(Sites::url(QStringLiteral("mapService"), QStringLiteral("/maps?q=") + place));
}

void AppUtils::openMapsWithLatitude(double latitude, double longitude)
{
    // Fixed notation with six decimals avoids exponents, and arg() writes a "." as decimal point
    // here whatever the locale, so the only comma is the one between the values: 31.2304 becomes
    // "31.230400".
    openApplicationWithUrlStr(Sites::url(QStringLiteral("mapService"), QStringLiteral("/maps?ll=%1,%2")
                                                                           .arg(latitude, 0, 'f', 6)
                                                                           .arg(longitude, 0, 'f', 6)));
}

void AppUtils::openMapsAtStartingAddress(const QString &srcAddress, const QString &srcCity, const QString &srcState,
                                         const QString &srcZip, const QString &dstAddress, const QString &dstCity,
                                         const QString &dstState, const QString &dstZip)
{
    const QString start = buildMapUrlStr(srcAddress, srcCity, srcState, srcZip);
    const QString destination = buildMapUrlStr(dstAddress, dstCity, dstState, dstZip);
    // Both ends are needed for a route.
    if (start.isNull() || destination.isNull())
        return;
    openApplicationWithUrlStr(Sites::url(QStringLiteral("mapService"),
                                         QStringLiteral("/maps?daddr=%1&saddr=%2").arg(destination, start)));
}

// "1 Main St", "Big Rapids", "MI" and "49307" give "1+Main+St+Big+Rapids,+MI+49307". A null
// address, city or state gives a null result, which callers test for; a null zip is simply left
// out.
QString AppUtils::buildMapUrlStr(const QString &address, const QString &city, const QString &state, const QString &zip)
{
    if (address.isNull() || city.isNull() || state.isNull())
        return {};
    QString text = QStringLiteral("%1+%2,+%3").arg(address, city, state);
    text.replace(QLatin1Char(' '), QLatin1Char('+'));
    if (!zip.isNull())
        text = QStringLiteral("%1+%2").arg(text, zip);
    return text;
}

void AppUtils::placeCallWithPhoneNumStr(const QString &number)
{
    // Only a phone places calls.
    if (!DeviceProfile::isiPhone())
        return;
    const QString clean = cleanUpUSPhoneNumberStr(number);
    // Length is checked again after cleaning: "#1234567" passes the 8-character test in
    // cleanUpUSPhoneNumberStr but comes back as 7 characters and is not dialled.
    if (clean.size() > 7)
        openApplicationWithUrlStr(QStringLiteral("tel:") + clean);
}

void AppUtils::sendSmsTextMsgWithPhoneNumStr(const QString &number)
{
    if (!DeviceProfile::isiPhone())
        return;
    const QString clean = cleanUpUSPhoneNumberStr(number);
    if (clean.size() > 7)
        openApplicationWithUrlStr(QStringLiteral("sms:") + clean);
}

// "555-123-4567x89" has its "x" at index 12, so it is cut to "555-123-4567". An "x" before index
// 11 is left in place, and a text under 8 characters gives a null string.
QString AppUtils::cleanUpUSPhoneNumberStr(const QString &text)
{
    if (text.isNull() || text.size() < 8)
        return {};
    QString clean = text;
    clean.remove(QLatin1Char('#'));
    clean.remove(QLatin1Char('*'));
    clean = clean.trimmed();
    // An extension: "x" somewhere past the number itself.
    const qsizetype extension = clean.indexOf(QLatin1Char('x'), 11);
    if (extension >= 0)
        clean = clean.left(extension);
    return clean;
}

// ---- locale

QString AppUtils::isoCountry()
{
    return QLocale::territoryToCode(QLocale().territory());
}

QString AppUtils::isoLanguage()
{
    return QLocale::languageToCode(QLocale().language());
}

QString AppUtils::displayCountry()
{
    return QLocale().nativeTerritoryName();
}

QString AppUtils::displayLanguage()
{
    return QLocale().nativeLanguageName();
}

QString AppUtils::displayLanguage(const QString &code)
{
    const QLocale::Language language = QLocale::codeToLanguage(code);
    // A code Qt does not know maps to AnyLanguage and gives a null string rather than the name of
    // some default language.
    return language == QLocale::AnyLanguage ? QString() : QLocale(language).nativeLanguageName();
}

QLocale AppUtils::englishLocale()
{
    return QLocale(QLocale::English);
}

QString AppUtils::englishCountry()
{
    return QLocale::territoryToString(QLocale().territory());
}

QString AppUtils::englishLanguage()
{
    return QLocale::languageToString(QLocale().language());
}

bool AppUtils::isLocaleMetric()
{
    const QLocale locale;
    // The territory is tested as well, so a United Kingdom locale counts as not metric whatever
    // measurement system Qt reports for it.
    return locale.measurementSystem() == QLocale::MetricSystem && locale.territory() != QLocale::UnitedKingdom;
}

// ---- URLs

QUrl AppUtils::createNSUrlForPathStr(const QString &path, const QString &base)
{
    if (path.isEmpty())
        return {};
    const QUrl relative = reEscaped(path);
    if (!relative.isValid())
        return {};
    if (base.isEmpty())
        return relative;
    const QUrl baseUrl = reEscaped(base);
    if (!baseUrl.isValid())
        return {};
    const QUrl resolved = baseUrl.resolved(relative);
    return resolved.isValid() ? resolved : QUrl();
}

// Blocks the caller while the document is fetched. The output is written only on success, and a
// null pointer may be passed to learn just whether text can be read.
bool AppUtils::getStringEncoding(QString *encoding, const QString &path)
{
    const QUrl url = createNSUrlForPathStr(path);
    // No base is given here, so an address without a scheme could not be fetched and is refused
    // before any request is made.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    HttpRequest request(url);
    request.setTimeoutSeconds(kDocumentTimeoutSeconds);
    if (!request.startSynchronous())
        return false;
    const QString text = request.responseString();
    if (text.isEmpty())
        return false;
    if (encoding) {
        // The charset the text was read in: the declared one, else UTF-8 or GB18030 by the bytes.
        QByteArray charset = HttpCharset::charsetOfContentType(request.responseHeader("Content-Type"));
        if (charset.isEmpty()) {
            const QByteArray body = request.responseData();
            // Bytes that are not valid UTF-8 are replaced while decoding, so they do not survive
            // the round trip and the body counts as GB18030; plain ASCII survives and counts as
            // UTF-8.
            charset = QString::fromUtf8(body).toUtf8() == body ? QByteArray("UTF-8") : QByteArray("GB18030");
        }
        *encoding = QString::fromLatin1(charset);
    }
    return true;
}
