#pragma once

#include "platform/AlertViewDelegate.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class AlertView;
class QByteArray;
class ViewController;

// One shared object: the rating prompt (a launch counter in user defaults; at 1000 the user is
// asked to rate the app in the store), openers that hand mail, map and web addresses to the
// desktop, and locale helpers. Made on first use, never freed. Main thread only.
class AppUtils : public QObject, public AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRatingAlertTag = 20934;
    static constexpr qint64 kLaunchesBeforeRating = 1000;
    static constexpr int kRatingAlertDelayMs = 300;

    static AppUtils *sharedAppUtils();

    // ---- rating
    void ShowRatingInfo(const QString &appID);
    void ShowRatingInfoMessage(const QString &appID, const QString &message);
    void showRatingAlert(const QString &message);
    AlertView *mAlert() const;
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;
    // The store's review page of an app.
    static QUrl appUserReviewURL(const QString &appID);

    // ---- product
    QString productName();
    QString productVersion();
    void oneTimeInit();

    // ---- openers
    void openApplicationWithUrlStr(const QString &text);
    void openSafariWithUrl(const QString &text);
    void sendCCMailWithAddressStr(const QString &to, const QString &cc, const QString &subject, const QString &body);
    void sendHtmlCCMailWithAddressStr(const QString &to, const QString &cc, const QString &subject,
                                      const QString &htmlBody);
    bool canUseMailComposer() const;
    // `controller` must also be a VLMFMailComposeDelegate; it hears how the mail went.
    bool sendComposerMailForController(ViewController *controller, const QStringList &toAddresses,
                                       const QStringList &ccAddresses, const QStringList &bccAddresses,
                                       const QString &mailBodyStr, bool isHTML, const QByteArray &attachmentData,
                                       const QString &attachmentMimeType, const QString &attachmentFileName,
                                       const QString &mailSubject);
    void openMapsWithAddressStr(const QString &address, const QString &city, const QString &state, const QString &zip);
    void openMapsWithLatitude(double latitude, double longitude);
    void openMapsAtStartingAddress(const QString &srcAddress, const QString &srcCity, const QString &srcState,
                                   const QString &srcZip, const QString &dstAddress, const QString &dstCity,
                                   const QString &dstState, const QString &dstZip);
    static QString buildMapUrlStr(const QString &address, const QString &city, const QString &state, const QString &zip);
    void placeCallWithPhoneNumStr(const QString &number);
    void sendSmsTextMsgWithPhoneNumStr(const QString &number);
    static QString cleanUpUSPhoneNumberStr(const QString &text);

    // ---- locale
    static QString isoCountry();
    static QString isoLanguage();
    static QString displayCountry();
    static QString displayLanguage();
    static QString displayLanguage(const QString &code);
    static QLocale englishLocale();
    static QString englishCountry();
    static QString englishLanguage();
    static bool isLocaleMetric();

    // ---- URLs
    // The path (required) as a URL relative to the base (optional); each has its escapes taken
    // out and put back in UTF-8. Invalid on any failure.
    static QUrl createNSUrlForPathStr(const QString &path, const QString &base = QString());
    // Reads the document at the address and names the charset its text was read in; true when a
    // non-empty text was read without error. Waits at most kDocumentTimeoutSeconds.
    static bool getStringEncoding(QString *encoding, const QString &path);
    static constexpr double kDocumentTimeoutSeconds = 25;

private:
    AppUtils() = default;
    void openUrl(const QUrl &url);

    QString m_productName;
    QString m_productVersion;
    QString m_appID;
    QPointer<AlertView> m_mAlert;
};
