/*
 * Sends a picture's temporary file to the photo service and reads the picture's address out of the
 * reply. The file is checked, posted as multipart data with the login cookies, deleted, and only
 * then is the reply parsed. mImageServerURL is set on success alone, so a failed upload leaves its
 * former value.
 */
#include "services/BBSPostImageUpload.h"

#include "services/BBSLoginCenter.h"
#include "services/BBSPostImage.h"
#include "platform/HttpRequest.h"
#include "platform/Sites.h"
#include "services/morlanBBSUser.h"
#include "forum/parsers/morlanPostThreadParser.h"

#include <QFileInfo>

namespace BBSPostImageUpload {

namespace {

// Judges by the last suffix without regard to case, not by the content: "a.b.JPG" gives
// "image/jpeg".
QByteArray contentTypeOf(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("png"))
        return "image/png";
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return "image/jpeg";
    if (extension == QLatin1String("gif"))
        return "image/gif";
    return "application/octet-stream";
}

} // namespace

// Works once per saved file: the exchange is followed by deleting it, so a second call returns
// false at the first check until the picture is saved again.
bool upload(BBSPostImage &image, const QString &originRole)
{
    if (image.mImageLocalPath.isEmpty() || !QFileInfo::exists(image.mImageLocalPath))
        return false;
    HttpRequest request(QUrl(Sites::url(QStringLiteral("photoServer"), QStringLiteral("/photo?act=uploadphoto&watermark=1"))));
    request.setRequestMethod("POST");
    request.setAllowCompressedResponse(false);
    request.setUseCookieStore(false);
    request.setRequestCookies(BBSLoginCenter::loginCenter()->mLoginResCookie());
    request.setTimeoutSeconds(kTimeoutSeconds);
    request.setRequestHeader("Accept-Encoding", "sdch");
    request.setRequestHeader("Referer",
                             Sites::url(QStringLiteral("mainSite"), QStringLiteral("/new/includes/yui_insertPics_newStyle.asp?rowNum=0&pUrl=upload")).toUtf8());
    request.setRequestHeader("Origin", Sites::baseUrl(originRole).toUtf8());
    request.setRequestHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.addPostValue(QStringLiteral("gid"), QString(QLatin1String("")));
    request.addPostValue(QStringLiteral("app"), QStringLiteral("bbs"));
    request.addFile(image.mImageLocalPath, QFileInfo(image.mImageLocalPath).fileName(), contentTypeOf(image.mImageLocalPath),
                    QStringLiteral("file"));
    // Must come before removeLocalTemp(), since the request was given a path to the file.
    morlanBBSUser::runExchange(request);
    // The picture has gone up, or will not: its temporary file is not needed any more.
    image.removeLocalTemp();

    const QByteArray body = request.responseDataOrDownloadedFile();
    // Only an empty reply with a status other than 200 stops here. An error status that comes with
    // a body is still parsed, and the address found in it decides.
    if (request.responseStatusCode() != 200 && body.isEmpty())
        return false;
    const auto parser = morlanPostThreadParser::initWithGBKData(body);
    if (!parser)
        return false;
    const QString address = parser->parserPostImageResult();
    if (address.isEmpty()) {
        qWarning().noquote() << "update image error:" << request.responseString();
        return false;
    }
    image.mImageServerURL = address;
    return true;
}

} // namespace BBSPostImageUpload
