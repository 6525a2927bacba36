#include "DetailViewController.h"

#include "Sites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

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
    HDThreadViewController::viewDidLoad();
    setTitle(QStringLiteral("墨岚论坛"));
}

QString DetailViewController::getReplyJavascript(const QString &text) const
{
    // The quote's line breaks arrive as character references and stay line breaks.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("&amp;#13;&amp;#10;"), QLatin1String("&#13;&#10;"));
    const QByteArray array = QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact);
    // The array's one element, as a JSON string literal; "</" could close a script element.
    QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
    literal.replace(QLatin1String("</"), QLatin1String("<\\/"));
    return QStringLiteral("var t = document.getElementById(\"textAreaContainer\"); t.focus(); t.innerHTML = %1;")
        .arg(literal);
}

QString DetailViewController::getUrlVerifyReg() const
{
    const QString host = QRegularExpression::escape(Sites::host(QStringLiteral("forumServer")));
    return QStringLiteral("^https?://(?:(%1/m/post)|(%1/m/list))").arg(host);
}
