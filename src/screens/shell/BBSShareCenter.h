#pragma once

#include "platform/ActionSheetDelegate.h"
#include "platform/Error.h"
#include "screens/shell/VLMFMailComposeViewController.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantMap>

class ActionSheet;
class HttpRequest;
struct Notification;

// The application delegate's door to sharing and pictures. A desktop has no social platforms:
// the share sheet offers copying and mail (the platforms' keys stay configuration). Pictures
// fetched for the user are saved into the Pictures folder or mailed through the desktop's mail
// program. The outcome goes to the delegate's status message line or a tip. Main thread only.
class BBSShareCenter : public QObject, public ActionSheetDelegate, public VLMFMailComposeDelegate {
    Q_OBJECT
public:
    // What is shared, once the sheet's rules have filled the gaps. Kinds: 0 text, 1 picture,
    // 2 text with a link or picture, 7 animated picture file.
    struct ShareContent {
        QString content;         // null when none was given
        QString defaultContent;  // the content, else empty
        QImage image;
        QByteArray imageFile;    // an animated picture file's bytes
        QString imagePath;       // a picture by path or web address
        QString imageName;
        QString title;
        QString description;
        QString url;             // the link
        int kind = 0;
        bool isHTML = false;
    };

    static constexpr int kDelayedShareMs = 1000;
    // How long a picture shared by its web address may take to come for a mail.
    static constexpr double kPictureTimeoutSeconds = 25;

    static BBSShareCenter *shared();

    // The maker's web site: the link of a share without one.
    static QString makerSiteUrl();
    // Content with both "<" and "/>" is HTML.
    static bool isHTMLContent(const QString &content);
    // The sheet's rules: the picture, the kind, the title, description, content and link.
    static ShareContent prepare(const QString &title, const QString &content, const QString &description,
                                const QString &url, const QImage &image, bool isGif, const QString &imagePath,
                                int mediaType, bool isHTML);

    void shareSDKWithView(QObject *sender, const QRect &rect, const QString &content, const QString &url,
                          const QImage &image);
    void shareSDKWithViewIsGif(QObject *sender, const QRect &rect, const QString &content, const QString &url,
                               const QImage &image, bool isGif, const QString &imagePath, int mediaType);
    void shareSDKWithViewTitle(QObject *sender, const QRect &rect, const QString &title, const QString &content,
                               const QString &description, const QString &url, const QImage &image, bool isGif,
                               const QString &imagePath, int mediaType, bool isHTML);
    void delayShareSDKWithView(QObject *sender, const QRect &rect, const QString &title, const QString &content,
                               const QString &url, const QImage &image);
    void delayShareSDKWithView(QObject *sender, const QRect &rect, const QString &content, const QString &url,
                               const QImage &image)
    {
        delayShareSDKWithView(sender, rect, QString(), content, url, image);
    }
    // The share request notification ("vl_share_sdk_notification").
    void shareSDKNotification(const Notification &notification);
    // The content of the sheet shown last.
    ShareContent lastShared() const { return m_lastShared; }

    // A platform account the user authorised: user info "type" (platform number) and "user"
    // (a dictionary with "nickname"). Kept in the temporary folder's "authListCache.plist".
    void userInfoUpdateHandler(const QVariantMap &userInfo);
    static QString authListCachePath();
    static QString platformDisplayName(int type);

    // Pictures.
    void saveImageToPhotoAlbum(const QImage &image);
    void sendImageFromEmail(const QImage &image);
    void WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error);

    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override;
    void mailComposeControllerDidFinishWithResult(VLMFMailComposeViewController *controller, Result result,
                                                  const Error &error) override;

private:
    BBSShareCenter() = default;
    void copyShared();
    void mailShared();
    void shareFinished(bool success, const QString &target, const Error &error);
    static void statusMessage(const QString &text);

    ShareContent m_lastShared;
    QPointer<VLMFMailComposeViewController> m_shareComposer;
};
