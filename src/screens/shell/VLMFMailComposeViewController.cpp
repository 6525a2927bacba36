#include "screens/shell/VLMFMailComposeViewController.h"

#include "platform/AppPaths.h"
#include "platform/DesktopMail.h"
#include "platform/StoredFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {
// A picture shared by mail is never larger than a picture the app can fetch.
constexpr qint64 kMaximumAttachmentBytes = 64 * 1024 * 1024;
} // namespace

VLMFMailComposeViewController::VLMFMailComposeViewController(QObject *parent) : QObject(parent)
{
}

bool VLMFMailComposeViewController::canSendMail()
{
    return DesktopMail::canSendMail();
}

void VLMFMailComposeViewController::setMessageBody(const QString &body, bool isHTML)
{
    m_body = body;
    m_isHTML = isHTML;
}

void VLMFMailComposeViewController::addAttachmentData(const QByteArray &data, const QString &mimeType, const QString &fileName)
{
    m_attachment = data;
    m_attachmentMimeType = mimeType;
    m_attachmentFileName = fileName;
}

void VLMFMailComposeViewController::present()
{
    DesktopMail::Mail mail;
    mail.to = m_to;
    mail.cc = m_cc;
    mail.bcc = m_bcc;
    mail.subject = m_subject;
    mail.body = m_body;
    bool handedOver = true;
    if (!m_attachment.isEmpty() && !m_attachmentFileName.isEmpty()) {
        // The mail program reads the attachment after we have returned: it stays in the
        // temporary folder, named as the mail names it.
        const QString name = QFileInfo(m_attachmentFileName).fileName();
        const QString folder = AppPaths::temporaryDir() + QStringLiteral("/mail-") + QString::number(quintptr(this), 16);
        // Whole before the mail program is started, every write checked (a full disk gives no
        // empty attachment).
        mail.attachmentPath = folder + QLatin1Char('/') + name;
        handedOver = QDir().mkpath(folder)
                     && StoredFileWriter::shared().writeOneRunFile(mail.attachmentPath, m_attachment, {}, kMaximumAttachmentBytes).ok;
    }
    handedOver = handedOver && DesktopMail::send(mail);
    QTimer::singleShot(0, this, [this, handedOver] {
        if (VLMFMailComposeDelegate *delegate = m_delegate.get()) {
            const Error error = handedOver ? Error()
                                           : Error(QStringLiteral("VLMailComposeErrorDomain"), 1,
                                                   {{Error::descriptionKey(), QStringLiteral("邮件程序无法启动")}});
            delegate->mailComposeControllerDidFinishWithResult(
                this, handedOver ? VLMFMailComposeDelegate::Result::Sent : VLMFMailComposeDelegate::Result::Failed, error);
        }
        deleteLater();
    });
}
