/*
 * Turns share requests from several entry points into one ShareContent, shows a sheet offering
 * copy and mail, and carries out the choice. Every request that goes ahead passes through
 * shareSDKWithViewTitle, which stores the prepared content in m_lastShared; the sheet's answer
 * comes back as a button index and works on that stored content. Mail results return through the
 * composer's delegate call, where m_shareComposer tells a shared mail from a plain picture mail.
 * The remaining code keeps the list of authorised accounts in a property list and saves or mails
 * downloaded pictures.
 */
#include "screens/shell/BBSShareCenter.h"

#include "platform/ActionSheet.h"
#include "platform/StoredFileWriter.h"
#include "screens/shell/AppContext.h"
#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "platform/BarButtonItem.h"
#include "platform/HttpRequest.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/Sites.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

// These names go to shareFinished, which compares against them to choose the success message.
const QString kCopyTarget = QStringLiteral("copy");
const QString kMailTarget = QStringLiteral("mail");
const QString kMailSignature = QStringLiteral("\r\n      [发自iPad客户端-青梧书坊]");

// The values are positions in the list of titles given to the sheet in shareSDKWithViewTitle; both
// must change together, or a button runs the other's action.
enum SheetButton { CopyButton = 0, MailButton = 1 };

// A picture to share, read from its file: only a regular file, never more than a mail could carry
// (a pipe or a device in its place gives nothing and never blocks).
constexpr qint64 kMaximumPictureBytes = 64 * 1024 * 1024;

QByteArray pictureFileBytes(const QString &path)
{
    return StoredFile::read(path, kMaximumPictureBytes).bytes;
}

// Encodes in memory. A null image cannot be saved, so it gives empty bytes.
QByteArray pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? data : QByteArray();
}

// The platform's rectangle text "{{x, y}, {w, h}}"; the zero rectangle when it is not one.
QRect rectFromString(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\s*\\{\\s*\\{\\s*(-?[\\d.]+)\\s*,\\s*(-?[\\d.]+)\\s*\\}\\s*,\\s*\\{\\s*(-?[\\d.]+)\\s*,\\s*(-?[\\d.]+)\\s*\\}\\s*\\}\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QRect();
    return QRectF(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                  match.captured(4).toDouble()).toRect();
}

} // namespace

BBSShareCenter *BBSShareCenter::shared()
{
    static BBSShareCenter *instance = new BBSShareCenter;
    return instance;
}

QString BBSShareCenter::makerSiteUrl()
{
    return Sites::baseUrl(QStringLiteral("makerSite"));
}

bool BBSShareCenter::isHTMLContent(const QString &content)
{
    // A plain text test, no parsing: "<br/>" passes, while "<b>x</b>" does not, because it lacks
    // "/>".
    return content.contains(QLatin1Char('<')) && content.contains(QStringLiteral("/>"));
}

BBSShareCenter::ShareContent BBSShareCenter::prepare(const QString &title, const QString &content,
                                                     const QString &description, const QString &url,
                                                     const QImage &image, bool isGif, const QString &imagePath,
                                                     int mediaType, bool isHTML)
{
    ShareContent shared;
    shared.content = content;
    shared.isHTML = isHTML;
    bool hasPicture = false;
    // The picture sources have an order: an image in memory wins over a path, and an animated
    // file's bytes are read now. Any other path is only remembered here and read or fetched when a
    // mail is made. hasPicture says that a source was given, not that its bytes could be read.
    if (!image.isNull()) {
        shared.image = image;
        shared.kind = 1;
        hasPicture = true;
    } else if (imagePath.isEmpty()) {
        shared.kind = mediaType;
    } else if (isGif) {
        shared.imageFile = pictureFileBytes(imagePath);
        shared.imageName = QFileInfo(imagePath).fileName();
        shared.kind = 7;
        hasPicture = true;
    } else {
        shared.imagePath = imagePath;
        shared.imageName = QFileInfo(imagePath).fileName();
        shared.kind = mediaType;
        hasPicture = true;
    }
    // Type 0 leaves the choice to this rule, which replaces the kind set above. Content with a
    // picture or link gives 2, a picture alone 1, anything else 0. So a link without content stays
    // 0, and an animated file sent with type 0 becomes 2 or 1 instead of 7.
    if (mediaType == 0) {
        const bool hasContent = !content.isEmpty();
        if (hasContent && (hasPicture || !url.isEmpty()))
            shared.kind = 2;
        else if (hasPicture)
            shared.kind = 1;
        else
            shared.kind = 0;
    }
    // Title and description fall back on each other through the content: with content "Hi" and
    // neither of them given, both become "Hi". With a title alone, the description repeats it.
    shared.title = !title.isEmpty() ? title : !content.isEmpty() ? content : QStringLiteral("墨岚之家");
    shared.description = !description.isEmpty() ? description
                         : !content.isEmpty()   ? content
                         : !title.isEmpty()     ? title
                                                : QString(QLatin1String(""));
    // Null becomes empty here, while the content field keeps the null, so the two can still be
    // told apart.
    shared.defaultContent = content.isNull() ? QString(QLatin1String("")) : content;
    shared.url = !url.isEmpty() ? url : makerSiteUrl();
    return shared;
}

void BBSShareCenter::shareSDKWithView(QObject *sender, const QRect &rect, const QString &content, const QString &url,
                                      const QImage &image)
{
    // Null and empty content differ here: null passes type 1 and the kind stays a picture, whereas
    // any other content, even empty, passes 0 and lets prepare choose.
    shareSDKWithViewIsGif(sender, rect, content, url, image, false, QString(), content.isNull() ? 1 : 0);
}

void BBSShareCenter::shareSDKWithViewIsGif(QObject *sender, const QRect &rect, const QString &content,
                                           const QString &url, const QImage &image, bool isGif,
                                           const QString &imagePath, int mediaType)
{
    shareSDKWithViewTitle(sender, rect, QString(), content, QString(), url, image, isGif, imagePath, mediaType,
                          isHTMLContent(content));
}

void BBSShareCenter::shareSDKWithViewTitle(QObject *sender, const QRect &rect, const QString &title,
                                           const QString &content, const QString &description, const QString &url,
                                           const QImage &image, bool isGif, const QString &imagePath, int mediaType,
                                           bool isHTML)
{
    // Must be stored before the sheet is shown, since the buttons act on m_lastShared. A later
    // share replaces it.
    m_lastShared = prepare(title, content, description, url, image, isGif, imagePath, mediaType, isHTML);
    auto *sheet = new ActionSheet(QString(), this, QStringLiteral("取消"), QString(),
                                  {QStringLiteral("复制"), QStringLiteral("邮件")});
    // The anchor is tried from the most exact to the least: a bar button item, a rectangle inside
    // the sender's widget, then the widget alone. A sender of another type, or none, reaches
    // showInView as null.
    if (auto *item = qobject_cast<BarButtonItem *>(sender))
        sheet->showFromBarButtonItem(item, true);
    else if (auto *view = qobject_cast<QWidget *>(sender); view && !rect.isNull())
        sheet->showFromRect(rect, view, true);
    else
        sheet->showInView(qobject_cast<QWidget *>(sender));
}

void BBSShareCenter::delayShareSDKWithView(QObject *sender, const QRect &rect, const QString &title,
                                           const QString &content, const QString &url, const QImage &image)
{
    // Without a picture both texts must be non-null; empty ones pass. The overload without a title
    // hands on a null one, so it goes ahead only with a picture.
    if (image.isNull() && (title.isNull() || content.isNull()))
        return;
    // Any non-null text or link makes it type 2; a bare picture is type 1. As the type is not 0,
    // prepare does not choose the kind itself.
    const int mediaType = (!url.isNull() || !content.isNull() || !title.isNull()) ? 2 : 1;
    // The sender may be destroyed during the wait; the guarded pointer then turns null and the
    // sheet appears without an anchor. The lambda copies the values behind the reference
    // parameters, so the caller's own objects need not outlive this call.
    QPointer<QObject> anchor(sender);
    QTimer::singleShot(kDelayedShareMs, this, [=, this] {
        // A picture held in memory is one frame: never an animated one.
        shareSDKWithViewTitle(anchor, rect, title, content, QString(), url, image, false, QString(), mediaType,
                              isHTMLContent(content));
    });
}

void BBSShareCenter::shareSDKNotification(const Notification &notification)
{
    const QVariantMap info = notification.userInfo;
    const QString path = info.value(QStringLiteral("path")).toString();
    const bool isGif = info.value(QStringLiteral("gif")).toBool();
    QObject *sender = info.value(QStringLiteral("sender")).value<QObject *>();
    const QString url = info.value(QStringLiteral("url")).toString();
    const QString content = info.value(QStringLiteral("content")).toString();
    const QRect rect = rectFromString(info.value(QStringLiteral("rect")).toString());
    // Only a QImage counts as a picture; with any other object the share relies on "path".
    const QImage image = notification.object.metaType().id() == QMetaType::QImage ? notification.object.value<QImage>()
                                                                                   : QImage();
    const bool hasPicture = !image.isNull() || !path.isEmpty();
    // The animated flag matters only with a picture: without one the type is 2. An image in memory
    // flagged as animated passes 7, yet prepare gives it kind 1, because the image comes first
    // there.
    const int mediaType = hasPicture ? (isGif ? 7 : 1) : 2;
    shareSDKWithViewIsGif(sender, rect, content, url, image, isGif, path, mediaType);
}

void BBSShareCenter::actionSheetClickedButtonAtIndex(ActionSheet *, int buttonIndex)
{
    // An index other than these two does nothing.
    if (buttonIndex == CopyButton)
        copyShared();
    else if (buttonIndex == MailButton)
        mailShared();
}

void BBSShareCenter::copyShared()
{
    const ShareContent &shared = m_lastShared;
    // The link goes on a line of its own, unless the text already contains it; with empty text the
    // link stands alone.
    QString text = shared.defaultContent;
    if (!shared.url.isEmpty() && !text.contains(shared.url))
        text = text.isEmpty() ? shared.url : text + QLatin1Char('\n') + shared.url;
    // The clipboard takes ownership of the data, so it is not deleted here. Only an image in
    // memory is copied along; a picture known by file or path leaves just the text and link.
    auto *data = new QMimeData;
    data->setText(text);
    if (!shared.image.isNull())
        data->setImageData(shared.image);
    QApplication::clipboard()->setMimeData(data);
    shareFinished(true, kCopyTarget, Error());
}

void BBSShareCenter::mailShared()
{
    const ShareContent &shared = m_lastShared;
    if (!VLMFMailComposeViewController::canSendMail()) {
        // No mail program: a failure without a description of its own.
        shareFinished(false, kMailTarget, Error(QStringLiteral("BBSShareErrorDomain"), 1));
        return;
    }
    auto *composer = new VLMFMailComposeViewController(this);
    composer->setMailComposeDelegate(this);
    composer->setSubject(shared.title);
    composer->setMessageBody(shared.defaultContent, shared.isHTML);
    // At most one picture is attached, in the same order of preference as in prepare: image in
    // memory, animated file bytes, then path.
    if (!shared.image.isNull()) {
        composer->addAttachmentData(pngData(shared.image), QStringLiteral("image/png"), QStringLiteral("image.png"));
    } else if (!shared.imageFile.isEmpty()) {
        composer->addAttachmentData(shared.imageFile, QStringLiteral("image/gif"), shared.imageName);
    } else if (!shared.imagePath.isEmpty()) {
        // A picture by address is fetched for the mail (the wait has its limit); one by path read.
        QByteArray data;
        if (shared.imagePath.startsWith(QLatin1String("http"))) {
            HttpRequest request{QUrl(shared.imagePath)};
            request.setTimeoutSeconds(kPictureTimeoutSeconds);
            if (request.startSynchronous())
                data = request.responseData();
        } else {
            data = pictureFileBytes(shared.imagePath);
        }
        // The type comes from the bytes, not from the name. A picture that could not be read or
        // fetched is left out, and the mail still opens with its text.
        if (!data.isEmpty())
            composer->addAttachmentData(data, QMimeDatabase().mimeTypeForData(data).name(), shared.imageName);
    }
    // Remembered before present(), so that a result arriving from within that call is already
    // recognised as belonging to the share.
    m_shareComposer = composer;
    composer->present();
}

void BBSShareCenter::shareFinished(bool success, const QString &target, const Error &error)
{
    if (!success) {
        // The log gets the code and the localized description. The user sees a description only if
        // userInfo holds one, otherwise the general failure text.
        qWarning().noquote() << QStringLiteral("分享失败,错误码:%1,错误描述:%2").arg(error.code).arg(error.localizedDescription());
        const QString description = error.userInfo.value(Error::descriptionKey()).toString();
        statusMessage(description.isEmpty() ? QStringLiteral("分享失败！") : description);
        return;
    }
    qCInfo(lcMolan).noquote() << QStringLiteral("分享成功");
    statusMessage(target == kCopyTarget   ? QStringLiteral("复制成功")
                  : target == kMailTarget ? QStringLiteral("邮件发送成功")
                                          : QStringLiteral("分享成功"));
}

void BBSShareCenter::statusMessage(const QString &text)
{
    // Without a current AppContext the message is dropped.
    if (AppContext *app = AppContext::current())
        app->popAppMessageStatusBar(text);
}

// ---- authorised accounts

QString BBSShareCenter::authListCachePath()
{
    return QStringLiteral("%1/authListCache.plist").arg(AppPaths::temporaryDir());
}

QString BBSShareCenter::platformDisplayName(int type)
{
    // Names that are localisation keys stay keys: the app carries no translation of them.
    switch (type) {
    case 1: return QStringLiteral("TEXT_SINA_WEIBO");
    case 2: return QStringLiteral("TEXT_TENCENT_WEIBO");
    case 3: return QStringLiteral("TEXT_SOHO_WEIBO");
    case 4: return QStringLiteral("TEXT_NETEASE_WEIBO");
    case 5: return QStringLiteral("TEXT_DOUBAN");
    case 6: return QStringLiteral("TEXT_QZONE");
    case 7: return QStringLiteral("TEXT_RENREN");
    case 8: return QStringLiteral("TEXT_KAIXIN");
    case 10: return QStringLiteral("Facebook");
    case 11: return QStringLiteral("Twitter");
    case 14: return QStringLiteral("Google+");
    case 16: return QStringLiteral("LinkedIn");
    case 25: return QStringLiteral("Instapaper");
    case 27: return QStringLiteral("TEXT_YOUDAO_NOTE");
    // Numbers without a case, such as 9, end here, as does 0, which is what a user info without
    // "type" reads as.
    default: return QStringLiteral("TEXT_UNKNOWN");
    }
}

void BBSShareCenter::userInfoUpdateHandler(const QVariantMap &userInfo)
{
    const QString path = authListCachePath();
    const QVariant stored = PropertyList::readFile(path);
    // Anything but a list counts as an empty one, so the save below then replaces the file's
    // contents with this single account.
    QVariantList list = stored.metaType().id() == QMetaType::QVariantList ? stored.toList() : QVariantList();
    const int type = userInfo.value(QStringLiteral("type")).toInt();
    const QString nickname = userInfo.value(QStringLiteral("user")).toMap().value(QStringLiteral("nickname")).toString();
    bool found = false;
    // Entries are matched by platform number, one per platform. toMap() gives a copy, so the
    // changed map has to be assigned back through the reference. The entry's other keys, such as
    // its title, stay as they were.
    for (QVariant &entry : list) {
        QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("type")).toInt() == type) {
            map.insert(QStringLiteral("username"), nickname);
            entry = map;
            found = true;
            break;
        }
    }
    // A platform not yet listed gets a new entry: type 10 is stored with the title "Facebook" and
    // the nickname as "username".
    if (!found)
        list.append(QVariantMap{{QStringLiteral("title"), platformDisplayName(type)},
                                {QStringLiteral("type"), type},
                                {QStringLiteral("username"), nickname}});
    QString error;
    const QByteArray xml = PropertyList::toXml(list, &error);
    // Empty output means the list could not be written as XML; returning here leaves the stored
    // file as it is.
    if (xml.isEmpty()) {
        qWarning().noquote() << "authListCache.plist:" << error;
        return;
    }
    // Whole, off the window's thread; a failed write is told once and tried again.
    StoredFileWriter::shared().save({path, xml});
}

// ---- pictures

void BBSShareCenter::saveImageToPhotoAlbum(const QImage &image)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The milliseconds keep pictures saved within the same second from sharing a name.
    const QString path = QStringLiteral("%1/IMG_%2.png").arg(folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz")));
    // Downloaded bytes that are not a readable picture arrive here as a null image.
    if (image.isNull()) {
        NLBaseAlert::ShowTipMessage(QStringLiteral("图片无法读取"));
        return;
    }
    // The order counts: an empty location must stop before mkpath, and the folder has to exist
    // before the image is saved into it. mkpath also succeeds when the folder is already there.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !image.save(path, "PNG")) {
        NLBaseAlert::ShowTipMessage(QStringLiteral("无法写入图片文件夹 %1").arg(folder));
        return;
    }
    NLBaseAlert::ShowTipMessage(QStringLiteral("图片已经保存到相册！"));
}

void BBSShareCenter::sendImageFromEmail(const QImage &image)
{
    if (!VLMFMailComposeViewController::canSendMail()) {
        NLBaseAlert::ShowTipMessage(QStringLiteral("你不能发送邮件,请检查你的配置"));
        return;
    }
    // This composer is not stored in m_shareComposer, so its result is reported by the tips at the
    // end of the delegate method and not by shareFinished.
    auto *composer = new VLMFMailComposeViewController(this);
    composer->setMailComposeDelegate(this);
    composer->setSubject(QString(QLatin1String("")));
    // The signature starts with a line break of its own, so two breaks stand before it and leave
    // room for typing.
    composer->setMessageBody(QStringLiteral("\r\n%1").arg(kMailSignature), false);
    composer->addAttachmentData(pngData(image), QStringLiteral("image/png"), QStringLiteral("image.png"));
    composer->present();
}

void BBSShareCenter::mailComposeControllerDidFinishWithResult(VLMFMailComposeViewController *controller, Result result,
                                                              const Error &error)
{
    // The null test is needed because m_shareComposer is null when no shared mail is open, and a
    // null controller would otherwise match it.
    if (controller && controller == m_shareComposer) {
        m_shareComposer = nullptr;
        if (result == Result::Sent)
            shareFinished(true, kMailTarget, Error());
        else if (result == Result::Failed)
            shareFinished(false, kMailTarget, error);
        // A result other than sent or failed ends without a message, here as well as below.
        return;
    }
    if (result == Result::Failed)
        NLBaseAlert::ShowTipMessage(QStringLiteral("发送失败，请检查你的配置"));
    else if (result == Result::Sent)
        NLBaseAlert::ShowTipMessage(QStringLiteral("发送完成!"));
}

void BBSShareCenter::WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error)
{
    if (error) {
        NLBaseAlert::ShowTipMessage(QStringLiteral("下载图片失败！"));
        return;
    }
    if (!request)
        return;
    const QVariantMap info = request->userInfo();
    // The key's presence is checked first, because a missing value would read as 0 and save the
    // picture unasked.
    if (!info.contains(QStringLiteral("use")))
        return;
    // The request carries its purpose: 1 mails the downloaded picture, 0 saves it, and other
    // numbers do nothing.
    const int use = info.value(QStringLiteral("use")).toInt();
    if (use == 1)
        sendImageFromEmail(QImage::fromData(result));
    else if (use == 0)
        saveImageToPhotoAlbum(QImage::fromData(result));
}
