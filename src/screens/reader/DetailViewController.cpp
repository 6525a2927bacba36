/*
 * Gives the forum reader its fixed title and passes the reply page's two questions, the text area
 * script and the address rule, on to ReplyWebViewController.
 */
#include "screens/reader/DetailViewController.h"

#include "screens/reader/ReplyWebViewController.h"

DetailViewController::DetailViewController(QObject *parent)
    : HDThreadViewController(parent)
{
}

DetailViewController::~DetailViewController()
{
    m_lastVerifyCode.clear();
}

void DetailViewController::viewDidLoad()
{
    // The base builds the top bar here, so the title set next reaches it too.
    HDThreadViewController::viewDidLoad();
    setTitle(QStringLiteral("墨岚论坛"));
}

QString DetailViewController::getReplyJavascript(const QString &text) const
{
    return ReplyWebViewController::textAreaScript(text);
}

QString DetailViewController::getUrlVerifyReg() const
{
    return ReplyWebViewController::forumUrlVerifyReg();
}
