/*
 * Takes script-running elements and attributes out of a parsed post body, changing the tree in
 * place. sanitize() first removes whole elements by tag name, then passes the node and the
 * elements its query finds through cleanAttributes(). That drops event handlers and asks
 * isScriptURL() about ordinary attributes. The URL test works on a normalised scheme, so blanks,
 * control characters and letter case do not change its answer. No state is kept between calls.
 */
#include "BBSPostBodySanitizer.h"

#include "HTMLNode.h"

#include <QString>
#include <QStringList>

namespace {

const QStringList &activeElements()
{
    static const QStringList names = {
        QStringLiteral("script"), QStringLiteral("style"),  QStringLiteral("iframe"),   QStringLiteral("frame"),
        QStringLiteral("frameset"), QStringLiteral("object"), QStringLiteral("embed"),  QStringLiteral("applet"),
        QStringLiteral("meta"),   QStringLiteral("base"),   QStringLiteral("link"),     QStringLiteral("svg"),
        QStringLiteral("math"),   QStringLiteral("template"), QStringLiteral("portal"),
    };
    return names;
}

// The browser drops blanks and control characters inside a URL's scheme ("java\tscript:").
QString normalisedScheme(const QString &value)
{
    // The longest prefix tested against this text is "livescript:", 11 characters, so 32 kept ones
    // are enough and a long data: picture is not copied whole.
    QString compact;
    compact.reserve(qMin<qsizetype>(value.size(), 32));
    for (const QChar c : value) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format)
            continue;
        compact.append(c.toLower());
        if (compact.size() >= 32 || c == QLatin1Char(':'))
            break;
    }
    return compact;
}

// The reader's own placeholder link (see the picture pass): its tap handler is ours.
bool isReaderPlaceholderHandler(const HTMLNode &element, const QString &attribute, const QString &value)
{
    // All four conditions must hold together; the same onclick text on another tag, class or link
    // target is removed like other handlers.
    return attribute == QLatin1String("onclick") && value == QLatin1String("displayImage(this);")
        && element.tagName() == QLatin1String("a") && element.getAttributeNamed(QStringLiteral("class")) == QLatin1String("append")
        && element.getAttributeNamed(QStringLiteral("href")).startsWith(QLatin1String("http://showimg/"));
}

void cleanAttributes(const HTMLNode &element)
{
    // The loop walks this copy, so removing attributes from the element does not disturb it.
    // Removal uses the key as spelled, not the lower-cased name used for the tests.
    const QVariantMap attributes = element.allAttributeInfo();
    const bool picture = element.tagName() == QLatin1String("img") || element.tagName() == QLatin1String("video")
        || element.tagName() == QLatin1String("source");
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        const QString name = it.key().toLower();
        const QString value = it.value().toString();
        bool remove = false;
        if (name.startsWith(QLatin1String("on")))
            remove = !isReaderPlaceholderHandler(element, name, value);
        else if (name == QLatin1String("srcdoc"))
            remove = true;
        else if (name == QLatin1String("style"))
            remove = value.contains(QLatin1String("expression"), Qt::CaseInsensitive)
                || value.contains(QLatin1String("javascript:"), Qt::CaseInsensitive);
        else
            remove = BBSPostBodySanitizer::isScriptURL(value, picture && name == QLatin1String("src"));
        if (remove)
            element.removeAttributeForName(it.key());
    }
}

} // namespace

bool BBSPostBodySanitizer::isScriptURL(const QString &value, bool pictureSource)
{
    const QString scheme = normalisedScheme(value);
    if (scheme.startsWith(QLatin1String("javascript:")) || scheme.startsWith(QLatin1String("vbscript:"))
        || scheme.startsWith(QLatin1String("livescript:")))
        return true;
    // With pictureSource, "data:image/png;base64,..." passes because "image/" follows the first
    // colon. The same value in an href, or "data:text/html" anywhere, counts as script.
    if (scheme.startsWith(QLatin1String("data:")))
        return !(pictureSource && normalisedScheme(value.mid(value.indexOf(QLatin1Char(':')) + 1)).startsWith(QLatin1String("image/")));
    return false;
}

void BBSPostBodySanitizer::sanitize(const HTMLNode &node)
{
    if (node.isNull())
        return;
    // Elements go before attributes, so the attribute pass spends no work on subtrees that are
    // dropped anyway.
    for (const QString &name : activeElements())
        node.removeChildWithTags(name);
    cleanAttributes(node);
    if (const auto elements = node.nodesForXPath(QStringLiteral("//*"))) {
        for (const HTMLNode &element : *elements)
            cleanAttributes(element);
    }
}
