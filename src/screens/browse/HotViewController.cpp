/*
 * Gives the hot threads tab its address and its titles, each taken from an extraction rule through
 * ruleValue with a built-in fallback.
 */
#include "screens/browse/HotViewController.h"

#include "forum/parsers/BBSNode.h"
#include "forum/parsers/BBSParserCenter.h"
#include "platform/Sites.h"

HotViewController::HotViewController(QObject *parent) : TopicViewController(parent)
{
    setTitle(QStringLiteral("热帖"));
}

QString HotViewController::ruleValue(const QString &path, const QString &fallback)
{
    const std::shared_ptr<BBSNode> node = BBSParserCenter::shareInstance()->nodeForPath(path);
    const QString value = node ? node->value() : QString();
    return value.isEmpty() ? fallback : value;
}

void HotViewController::viewDidLoad()
{
    // Must come before the base's viewDidLoad, so that the address is already in place when the
    // base sets itself up.
    setTopicURL(ruleValue(QStringLiteral("/topic/hot/url"), Sites::url(QStringLiteral("forumServer"), QStringLiteral("/hotArticle.jsp"))));
    TopicViewController::viewDidLoad();
}

QString HotViewController::navTitleViewText()
{
    return ruleValue(QStringLiteral("/topic/hot/name"), QStringLiteral("墨岚热帖"));
}
