#include "screens/shell/VLMFMailComposeViewController.h"

#include "platform/AppPaths.h"
#include "platform/DesktopMail.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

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
        QSaveFile file(folder + QLatin1Char('/') + name);
        handedOver = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly)
                     && file.write(m_attachment) == m_attachment.size() && file.commit();
        mail.attachmentPath = file.fileName();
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
