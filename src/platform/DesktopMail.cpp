/*
 * Hands a mail to the desktop's mail program along one of two routes, chosen by whether there is
 * an attachment. Without one, mailtoUrl packs the recipients into the path and the rest into the
 * query; with one, the same fields become separate xdg-email arguments. canSendMail asks only
 * about the mailto: association and does not look for xdg-email.
 */
#include "platform/DesktopMail.h"

#include "platform/DesktopSchemeHandlers.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>


namespace DesktopMail {

bool canSendMail()
{
    return DesktopSchemeHandlers::hasHandler(QStringLiteral("mailto"));
}

QUrl mailtoUrl(const Mail &mail)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail.to.join(QLatin1Char(',')));
    // Each value escaped as one query component: "&", "#", "+" and "=" stay inside it.
    const auto escaped = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QStringList items;
    if (!mail.cc.isEmpty())
        items << QStringLiteral("cc=") + escaped(mail.cc.join(QLatin1Char(',')));
    if (!mail.bcc.isEmpty())
        items << QStringLiteral("bcc=") + escaped(mail.bcc.join(QLatin1Char(',')));
    // Null and empty differ here: an empty but non-null subject gives "subject=", a null one
    // leaves the item out. The body follows the same rule.
    if (!mail.subject.isNull())
        items << QStringLiteral("subject=") + escaped(mail.subject);
    if (!mail.body.isNull())
        items << QStringLiteral("body=") + escaped(mail.body);
    if (!items.isEmpty())
        url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

bool send(const Mail &mail)
{
    if (mail.attachmentPath.isEmpty())
        return QDesktopServices::openUrl(mailtoUrl(mail));
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return false;
    QStringList arguments;
    for (const QString &address : mail.cc)
        arguments << QStringLiteral("--cc") << address;
    for (const QString &address : mail.bcc)
        arguments << QStringLiteral("--bcc") << address;
    if (!mail.subject.isEmpty())
        arguments << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty())
        arguments << QStringLiteral("--body") << mail.body;
    arguments << QStringLiteral("--attach") << mail.attachmentPath;
    arguments << mail.to;
    // True means only that xdg-email started; how it ends is not seen.
    return QProcess::startDetached(program, arguments);
}

} // namespace DesktopMail
