#include "forum/parsers/morlanContentParser.h"

#include "forum/parsers/BBSParserCenter.h"
#include "forum/parsers/BBSNode.h"
#include "forum/parsers/BBSPatternCache.h"
#include "forum/parsers/BBSPostBodySanitizer.h"
#include "forum/parsers/BBSPostItems.h"
#include "forum/parsers/BBSRuleReads.h"
#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSVideoRewriter.h"
#include "forum/html/HTMLParser.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NumberText.h"
#include "forum/parsers/PostBodyAside.h"
#include "forum/parsers/PostRowLayout.h"
#include "platform/Sites.h"
#include "foundation/Common/Utility.h"
#include "forum/Model/morlanBBSLink.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>

#include <functional>

namespace {

const QString kForumRole = QStringLiteral("forumServer");
const QString kMobileRole = QStringLiteral("mobileForumServer");
// How the forum's pages mark their post rows: the class token of every row and the one the
// owner's row adds, a reply row's id and its author's id, and the report link of the tail the page
// writes after each body, naming the row by the same two ids (the owner's post by reply id 0); a
// page that arrived whole ends with its html element.
const PostRowFacts kRowFacts{u"atl-item", u"host-item", u"replyid", u"_hostid",
                             u"reportme", u"replyid",   u"authorid", u"html"};
// The attribute that marks the rows the page wrote itself; its value is new for every page, so
// that no body can write it.
const QString kOwnRow = QStringLiteral("data-own-row");

// The fixed fields of the interaction trace that follow the time stamp (69 characters with the
// commas); the forum reads the stamp from the first field.
const QString kTraceTail = QStringLiteral(",2:reply:00,ipad:0:0:0,w1024h768x,c0r0s0t0u0,molan:read,v1:thread:pc0");

// Group `group` of the first match of `pattern` in `text`, or a null text.
QString capture(const QString &text, const QString &pattern, int group)
{
    if (text.isEmpty())
        return QString();
    const IcuRegex::Match match = BBSPatternCache::regex(pattern).match(text);
    return match.hasMatch ? match.captured(group) : QString();
}

// The forum's mobile site's web pages ("/web/…"): download prompts, never part of a post.
bool isMobileWebLink(const QString &href)
{
    const QUrl url(href.trimmed(), QUrl::TolerantMode);
    const QString host = Sites::host(kMobileRole);
    return !host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0
        && url.path().startsWith(QLatin1String("/web/"));
}

// A rule that hands over the markup of the node it found as it stands: no expression cuts it, no
// format wraps it, no default replaces it.
bool isMarkupOfNode(const std::shared_ptr<BBSNode> &rule)
{
    return rule && rule->isHtmlScope() && rule->regex().isNull()
        && (rule->format().isNull() || !rule->format().contains(QLatin1String("%@")))
        && rule->defaultValue().isNull() && rule->value().isNull() && rule->values().isEmpty();
}

std::shared_ptr<BBSPost> makePost(const QString &userId, const QString &date, const QString &name,
                                  const QString &content)
{
    auto post = std::make_shared<BBSPost>();
    post->setRpUserID(userId);
    post->setRpDateString(date);
    post->setRpUserName(name);
    post->setMContentString(content);
    return post;
}

// A reply's floor and reply id as its row carries them (a report names the post by them); a row
// that carries none leaves them unset.
void takeRowIds(BBSPost &post, const HTMLNode &row)
{
    const QString floor = row.getAttributeNamed(QStringLiteral("id")).trimmed();
    const QString replyId = row.getAttributeNamed(QStringLiteral("replyid")).trimmed();
    if (!floor.isEmpty())
        post.setMFloor(floor);
    if (!replyId.isEmpty())
        post.setMReplyID(replyId);
}

// The rows of the page, each standing on its own: a row a post wrote inside its body stays that
// body's content (never a post, never the owner's), and rows that a post's broken markup nested
// inside it are put back beside it. The rows the page's source marks as its own are its rows; a
// page read without marks (one not laid out as the forum's) falls back to what the tree shows.
QList<HTMLNode> pageRows(const QList<HTMLNode> &found, const QString &mark,
                         const std::function<HTMLNode(const HTMLNode &)> &bodyOf)
{
    QList<HTMLNode> rows;
    if (mark.isEmpty()) {
        rows = BBSPostItems::withoutItemsInBodies(found, bodyOf);
    } else {
        for (const HTMLNode &row : found) {
            if (row.getAttributeNamed(kOwnRow) == mark)
                rows.append(row);
        }
    }
    BBSPostItems::separateNested(rows);
    return rows;
}

} // namespace

std::shared_ptr<HTMLParser> morlanContentParser::readDocument(const QString &text, Error *error)
{
    const std::optional<PostRowSlices> slices = PostRowLayout::ownSlices(text, kRowFacts);
    if (!slices) {
        // Not the forum's layout: no row is known for the page's own, and the tree will tell.
        return BBSContentParser::readDocument(text, error);
    }
    QList<HTMLNode> rows;
    std::shared_ptr<HTMLParser> parser = HTMLParser::initWithStringSlices(text, slices->rows, slices->end, &rows);
    m_rowMark = QString::number(QRandomGenerator::system()->generate64(), 36);
    for (const HTMLNode &row : std::as_const(rows)) {
        if (!row.isNull())
            row.addAttribute(kOwnRow, m_rowMark);
    }
    return parser;
}

BBSRuleValue morlanContentParser::rule(const QString &path, const QVariant &container, const HTMLNode &current) const
{
    BBSParserCenter *center = parserCenter();
    if (!center)
        return BBSRuleValue();
    return center->parserPathContainerCurrentNodeBodyUrl(path, container, current, body(), mHtmlUrl());
}

QString morlanContentParser::ruleText(const QString &path, const QVariant &container, const HTMLNode &current) const
{
    const BBSRuleValue value = rule(path, container, current);
    return value.isText() ? value.text() : QString();
}

void morlanContentParser::postContentXMLFilter(const HTMLNode &node)
{
    if (node.isNull())
        return;
    node.removeChildWithTags(QStringLiteral("iframe"));
    node.removeChildWithTags(QStringLiteral("style"));
    for (const HTMLNode &link : node.findChildTags(QStringLiteral("a"))) {
        if (isMobileWebLink(link.getAttributeNamed(QStringLiteral("href"))))
            link.parent().removeHTMLChild(link);
    }
    handleContentNode(node);
    // Last, so that nothing the passes left behind (flash objects, player scripts) stays.
    sanitizeContentNode(node);
}

std::optional<QList<std::shared_ptr<BBSPost>>> morlanContentParser::getAllPost()
{
    if (!m_posts)
        m_posts = getAllPostFromNewVersion(body());
    return m_posts;
}

QList<std::shared_ptr<BBSPost>> morlanContentParser::getAllPostFromNewVersion(const HTMLNode &body)
{
    QList<std::shared_ptr<BBSPost>> posts;
    if (!body.isNull()) {
        posts = postsFromRules(body);
        if (posts.isEmpty() && !m_owner)
            posts = postsFromPage(body);
    }
    // The bodies' video sites were asked while the rows were read; a page read twice asks
    // nothing the second time, so their answers are in before the posts are handed out.
    waitForVideoAnswers();
    makeRetAction();
    return posts;
}

QList<std::shared_ptr<BBSPost>> morlanContentParser::postsFromRules(const HTMLNode &body)
{
    QList<std::shared_ptr<BBSPost>> posts;
    BBSParserCenter *center = parserCenter();
    if (!center)
        return posts;
    bool cleanedNodeRead = false;
    HTMLNode cleanedNode;
    const BBSParserCenter::NodeHook clean = [this, &cleanedNodeRead, &cleanedNode](const HTMLNode &node) {
        postContentXMLFilter(node);
        cleanedNodeRead = !node.isNull();
        cleanedNode = node;
        return node;
    };
    bool ownerSeen = false;
    QString firstAuthor, firstId, firstDate;
    const QString url = mHtmlUrl();
    for (const QVariant &container : center->itemsForPath(QStringLiteral("/content/posters"))) {
        // Each row rule is looked up once for the page, not once per row.
        const auto rowRule = [&container](const QString &path) {
            return BBSParserCenter::nodeForPathContainer(path, container);
        };
        const std::shared_ptr<BBSNode> contentRule = rowRule(QStringLiteral("/item/content"));
        const QList<HTMLNode> rowNodes = pageRows(rule(QStringLiteral("/path"), container).nodes(), m_rowMark,
                                                  [&](const HTMLNode &row) {
                                                      return BBSParserCenter::nodeOfRule(row, contentRule, body);
                                                  });
        const std::shared_ptr<BBSNode> firstAuthorRule = rowRule(QStringLiteral("/item/firstauthor"));
        const std::shared_ptr<BBSNode> firstIdRule = rowRule(QStringLiteral("/item/firstauthorid"));
        const std::shared_ptr<BBSNode> firstDateRule = rowRule(QStringLiteral("/item/firstdate"));
        const std::shared_ptr<BBSNode> authorRule = rowRule(QStringLiteral("/item/author"));
        const std::shared_ptr<BBSNode> authorIdRule = rowRule(QStringLiteral("/item/authorid"));
        const std::shared_ptr<BBSNode> dateRule = rowRule(QStringLiteral("/item/date"));
        // The fields of a row read the same info block: each query and its text are read once.
        BBSRuleReads reads;
        const auto textOf = [&body, &url, &reads](const std::shared_ptr<BBSNode> &node, const HTMLNode &row) {
            const BBSRuleValue value = BBSParserCenter::parserScope(row, node, body, url, {}, &reads);
            return value.isText() ? value.text() : QString();
        };
        // The markup of a cleaned body is safe as it stands; whatever else the rule builds (its
        // text forms, a format, a default, a cut by an expression) is cleaned as markup last.
        const bool markupOfCleanedNode = isMarkupOfNode(contentRule);
        // The video sites the bodies need are asked side by side before the first body is read.
        QList<HTMLNode> bodies;
        QList<bool> bodyAsks;
        if (asksVideoSites()) {
            for (const HTMLNode &row : rowNodes)
                bodies.append(BBSParserCenter::nodeOfRule(row, contentRule, body));
            bodyAsks = BBSVideoRewriter(*this).fetchAhead(bodies);
        }
        // A body found inside its own row stays that row's body while the rows before it are
        // cleaned: it is not looked for again.
        const bool bodyInRow = contentRule && contentRule->scope() == QLatin1String("self");
        // A row whose body waits for a video site's answer is read after the rows that wait for
        // none, and its post keeps its place: the page reads on while the sites answer. Only
        // once the owner is known, and only when every field of a row is read inside the row,
        // so that no row's reading depends on which rows were cleaned before it.
        const auto readInRow = [](const std::shared_ptr<BBSNode> &rule) {
            return !rule || rule->scope() == QLatin1String("self");
        };
        const bool rowsReadAlone = bodyInRow && readInRow(authorRule) && readInRow(authorIdRule) && readInRow(dateRule);
        QList<std::shared_ptr<BBSPost>> rowPosts(rowNodes.size());
        qsizetype lastCleanedRow = -1;
        qint64 videosOfLastCleanedRow = 0;
        const auto readRow = [&](qsizetype index) {
            const HTMLNode &row = rowNodes.at(index);
            cleanedNodeRead = false;
            cleanedNode = HTMLNode();
            reads = BBSRuleReads();
            if (bodyInRow && index < bodies.size() && !bodies.at(index).isNull())
                reads.keepTarget(row, contentRule->xpath(), bodies.at(index));
            const BBSRuleValue contentValue = BBSParserCenter::parserScope(row, contentRule, body, url, clean, &reads);
            QString content = contentValue.isText() ? contentValue.text() : QString();
            if (cleanedNodeRead && index > lastCleanedRow) {
                // What the video pass of the last body in page order counted stays the page's.
                lastCleanedRow = index;
                videosOfLastCleanedRow = isAdVideo();
            }
            if (!content.isEmpty() && !(markupOfCleanedNode && cleanedNodeRead))
                content = BBSPostBodySanitizer::sanitizedHtml(content, placeholderIds());
            reads = BBSRuleReads();   // the body's clean-up has changed the tree
            const PostBodyAside aside(cleanedNode, row);
            bool ownerRow = false;
            if (!ownerSeen) {
                firstAuthor = textOf(firstAuthorRule, row);
                firstId = textOf(firstIdRule, row);
                firstDate = textOf(firstDateRule, row);
                ownerRow = !firstAuthor.isEmpty();
                ownerSeen = ownerRow;
            }
            const QString author = textOf(authorRule, row);
            if (!author.isEmpty()) {
                rowPosts[index] = makePost(textOf(authorIdRule, row), textOf(dateRule, row), author, content);
                takeRowIds(*rowPosts[index], row);
            } else if (ownerRow) {
                m_owner = makePost(firstId, firstDate, firstAuthor, content);
            }
            // A row without an author that is not the owner's gives nothing: a post without a
            // name cannot be quoted, answered or blocked.
        };
        QList<qsizetype> waiting;
        for (qsizetype index = 0; index < rowNodes.size(); ++index) {
            if (rowNodes.at(index).isNull())
                continue;
            if (rowsReadAlone && ownerSeen && bodyAsks.value(index) && videoAnswersOut())
                waiting.append(index);
            else
                readRow(index);
        }
        for (const qsizetype index : std::as_const(waiting))
            readRow(index);
        if (!waiting.isEmpty() && lastCleanedRow >= 0)
            setIsAdVideo(videosOfLastCleanedRow);
        for (const std::shared_ptr<BBSPost> &post : std::as_const(rowPosts)) {
            if (post)
                posts.append(post);
        }
    }
    return posts;
}

QList<std::shared_ptr<BBSPost>> morlanContentParser::postsFromPage(const HTMLNode &body)
{
    QList<std::shared_ptr<BBSPost>> posts;
    const auto found = body.nodesForXPath(QStringLiteral("//div[contains(@class,'atl-item')]"));
    if (!found)
        return posts;
    const QString contentPath = QStringLiteral("//div[contains(@class,'bbs-content')]");
    const QList<HTMLNode> rows =
        pageRows(*found, m_rowMark, [&contentPath](const HTMLNode &row) { return row.nodeForXPath(contentPath); });
    if (asksVideoSites()) {
        QList<HTMLNode> bodies;
        for (const HTMLNode &row : rows)
            bodies.append(row.nodeForXPath(contentPath));
        BBSVideoRewriter(*this).fetchAhead(bodies);
    }
    for (const HTMLNode &row : rows) {
        auto post = std::make_shared<BBSPost>();
        const HTMLNode content = row.nodeForXPath(contentPath);
        if (!content.isNull()) {
            postContentXMLFilter(content);
            post->setMContentString(content.XMLString());
        }
        const PostBodyAside aside(content, row);
        bool isOwner = false;
        HTMLNode info = row.nodeForXPath(QStringLiteral("//div[contains(@class,'atl-info')]"));
        if (info.isNull()) {
            info = body.nodeForXPath(QStringLiteral("//div[@class='atl-head']//div[contains(@class,'atl-info')]"));
            isOwner = true;
        }
        if (info.isNull())
            continue;
        const QString text = info.allContents();
        const QString name = capture(text, QStringLiteral("(作者|楼主|楼主啊)：(\\S+)\\s+"), 2);
        if (!name.isNull())
            post->setRpUserName(name);
        const QString date = capture(text, QStringLiteral("\\s+时间：(\\S+\\s\\S+)"), 1);
        if (!date.isNull())
            post->setRpDateString(date);
        const HTMLNode user = info.nodeForXPath(QStringLiteral("//a[@uid]"));
        if (!user.isNull())
            post->setRpUserID(user.getAttributeNamed(QStringLiteral("uid")));
        if (isOwner) {
            m_owner = post;
        } else {
            takeRowIds(*post, row);
            posts.append(post);
        }
    }
    return posts;
}

QString morlanContentParser::getPostsTitleAndPostsReplyInfo(quint64 *views, quint64 *replies)
{
    const HTMLNode page = body();
    if (page.isNull())
        return QString();
    QString title = ruleText(QStringLiteral("/content/info/title"), QVariant());
    QString access = ruleText(QStringLiteral("/content/info/access"), QVariant());
    QString reply = ruleText(QStringLiteral("/content/info/reply"), QVariant());

    const HTMLNode head = page.nodeForXPath(QStringLiteral("//div[@id='post_head']//div[@class='atl-info']"));
    if (!head.isNull()) {
        const QString text = head.allContents().remove(QLatin1Char('\n'));
        const IcuRegex::Match match =
            BBSPatternCache::regex(QStringLiteral("(点击|访问数)：\\s*(\\d+)\\s+(回复|回复数)：\\s*(\\d+)")).match(text);
        if (match.hasMatch) {
            if (access.isEmpty())
                access = match.captured(2);
            if (reply.isEmpty())
                reply = match.captured(4);
        }
    }
    if (title.isEmpty()) {
        const HTMLNode titleNode = page.nodeForXPath(QStringLiteral("//div[@id='post_head']//span[@class='s_title']"));
        if (!titleNode.isNull())
            title = titleNode.allContents();
    }
    // The leading digits only; a count the page does not give leaves its pointer untouched.
    const auto leading = [](const QString &text, quint64 *out) {
        const QString digits = capture(text.trimmed(), QStringLiteral("^(\\d+)"), 1);
        bool ok = false;
        const quint64 value = digits.toULongLong(&ok);
        if (ok && out)
            *out = value;
    };
    leading(access, views);
    leading(reply, replies);
    return title.isEmpty() ? QString() : title;
}

std::shared_ptr<BBSLink> morlanContentParser::getLinkInfo()
{
    auto link = std::make_shared<morlanBBSLink>();
    link->setCurrentPage(1);
    link->setTotalPage(1);
    link->setOldPageURL(mHtmlUrl());
    const HTMLNode page = body();
    BBSParserCenter *center = parserCenter();
    if (page.isNull())
        return link;

    bool haveTotal = false;
    bool haveCurrent = false;
    if (center) {
        for (const QVariant &container : center->itemsForPath(QStringLiteral("/content/nextLink/totalPage"))) {
            const QString text = ruleText(QStringLiteral("/path"), container);
            if (!text.isNull()) {
                link->setTotalPage(NumberText::leadingInteger(text));
                haveTotal = true;
                break;
            }
        }
        for (const QVariant &container : center->itemsForPath(QStringLiteral("/content/nextLink/currentPage"))) {
            const QString text = ruleText(QStringLiteral("/path"), container);
            if (!text.isNull()) {
                link->setCurrentPage(NumberText::leadingInteger(text));
                haveCurrent = true;
                break;
            }
        }
    }
    if (haveTotal && haveCurrent)
        return link;

    const HTMLNode form = page.nodeForXPath(QStringLiteral("//div[@class='atl-pages']/form"));
    if (form.isNull())
        return link;
    if (!haveCurrent) {
        const HTMLNode strong = form.nodeForXPath(QStringLiteral("/strong"));
        if (!strong.isNull())
            link->setCurrentPage(NumberText::leadingInteger(strong.allContents()));
    }
    if (!haveTotal) {
        const QString pages = capture(form.getAttributeNamed(QStringLiteral("onsubmit")), QStringLiteral(",\\s*(\\d+)\\);"), 1);
        if (!pages.isEmpty())
            link->setTotalPage(pages.toLongLong());
    }
    return link;
}

QString morlanContentParser::getReplyURL()
{
    return Sites::url(kForumRole, QStringLiteral("/api?method=bbs.ice.reply"));
}

std::optional<QVariantMap> morlanContentParser::getReplyParams()
{
    makeRetAction();
    QVariantMap params;
    const HTMLNode page = body();
    const HTMLNode menu = page.isNull()
        ? HTMLNode()
        : page.nodeForXPath(QStringLiteral("//div[@id='post_head']/div[contains(@class,'atl-menu')]"));
    if (!menu.isNull()) {
        const auto take = [&](const QString &field, const QString &attribute) {
            const QString value = menu.getAttributeNamed(attribute);
            if (!value.isNull())
                params.insert(field, value);
        };
        take(QStringLiteral("params.item"), QStringLiteral("js_blockid"));
        take(QStringLiteral("params.appBlock"), QStringLiteral("js_blockid"));
        take(QStringLiteral("params.artId"), QStringLiteral("js_postid"));
        take(QStringLiteral("params.postId"), QStringLiteral("js_postid"));
        take(QStringLiteral("params.preUrl"), QStringLiteral("js_activityurl"));
        take(QStringLiteral("params.preTitle"), QStringLiteral("js_title"));
        take(QStringLiteral("params.preUserId"), QStringLiteral("_host"));
        take(QStringLiteral("params.preUserName"), QStringLiteral("js_activityusername"));
        take(QStringLiteral("params.prePostTime"), QStringLiteral("js_posttime"));
        take(QStringLiteral("params.appId"), QStringLiteral("js_appid"));
    }
    params.insert(QStringLiteral("params.sourceName"), QStringLiteral("墨岚论坛"));
    params.insert(QStringLiteral("params.bScore"), QStringLiteral("true"));
    params.insert(QStringLiteral("params.bWeiBo"), QStringLiteral("false"));
    params.insert(QStringLiteral("params.type"), QStringLiteral("3"));
    params.insert(QStringLiteral("params.action"), m_retAction);
    return params;
}

bool morlanContentParser::isInnerItem(const QString &address) const
{
    const QString host = Sites::host(kForumRole);
    if (host.isEmpty() || address.isEmpty())
        return false;
    return BBSPatternCache::regex(IcuRegex::escape(host) + QStringLiteral("/\\w+-\\w+-\\d+-\\d+\\.shtml")).contains(address);
}

QString morlanContentParser::random3Text()
{
    return QStringLiteral("%1").arg(Utility::randomZeroTo(899), 3, 10, QLatin1Char('0'));
}

QString morlanContentParser::datetime13()
{
    return QString::number(QDateTime::currentSecsSinceEpoch()) + random3Text();
}

void morlanContentParser::makeRetAction()
{
    if (m_retAction.isNull())
        m_retAction = datetime13() + kTraceTail;
}
