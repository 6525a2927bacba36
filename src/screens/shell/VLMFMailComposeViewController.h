#pragma once

#include "platform/Error.h"
#include "platform/WeakDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

class VLMFMailComposeViewController;

// What the mail composer tells its owner when the mail has left (or could not).
class VLMFMailComposeDelegate {
public:
    enum class Result { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };
    virtual ~VLMFMailComposeDelegate() = default;
    virtual void mailComposeControllerDidFinishWithResult(VLMFMailComposeViewController *controller, Result result,
                                                          const Error &error) = 0;
};

// The app's mail composer. On a desktop the mail program composes: presenting hands the mail to
// it (an attachment is written to the temporary folder under its file name and attached through
// xdg-email; a mail without one goes out as a mailto: address), and the delegate hears on the
// next turn whether the hand-over worked. The composer deletes itself after it has reported.
class VLMFMailComposeViewController : public QObject {
    Q_OBJECT
public:
    explicit VLMFMailComposeViewController(QObject *parent = nullptr);

    // The desktop knows a mail program.
    static bool canSendMail();

    VLMFMailComposeDelegate *mailComposeDelegate() const { return m_delegate.get(); }
    void setMailComposeDelegate(VLMFMailComposeDelegate *delegate) { m_delegate = delegate; }
    void setToRecipients(const QStringList &addresses) { m_to = addresses; }
    void setCcRecipients(const QStringList &addresses) { m_cc = addresses; }
    void setBccRecipients(const QStringList &addresses) { m_bcc = addresses; }
    void setSubject(const QString &subject) { m_subject = subject; }
    void setMessageBody(const QString &body, bool isHTML);
    void addAttachmentData(const QByteArray &data, const QString &mimeType, const QString &fileName);

    QStringList toRecipients() const { return m_to; }
    QString subject() const { return m_subject; }
    QString messageBody() const { return m_body; }
    bool isHTML() const { return m_isHTML; }
    QString attachmentMimeType() const { return m_attachmentMimeType; }
    QString attachmentFileName() const { return m_attachmentFileName; }

    // Hands the mail to the mail program.
    void present();

private:
    WeakDelegate<VLMFMailComposeDelegate> m_delegate;
    QStringList m_to;
    QStringList m_cc;
    QStringList m_bcc;
    QString m_subject;
    QString m_body;
    bool m_isHTML = false;
    QByteArray m_attachment;
    QString m_attachmentMimeType;
    QString m_attachmentFileName;
};
