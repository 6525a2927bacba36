#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop's mail program stands in for a mail composer: an address alone goes out as a
// mailto: URL through QDesktopServices; a mail with an attachment through "xdg-email --attach".
// The desktop can send mail when it knows a handler for mailto: (a mimeapps.list entry).
namespace DesktopMail {

struct Mail {
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    QString attachmentPath;  // a file to attach; empty for none
};

bool canSendMail();
// A mailto: URL of the mail (each query value escaped on its own; the attachment is not part of it).
QUrl mailtoUrl(const Mail &mail);
// Hands the mail to the mail program; false when it could not be started.
bool send(const Mail &mail);

} // namespace DesktopMail
