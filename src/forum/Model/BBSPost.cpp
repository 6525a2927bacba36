/*
 * Holds one post and derives its plain forms from the stored HTML body. setMContentString rewrites
 * the body on the way in, so contentText, contentData and referContent all work from the rewritten
 * text. contentText converts to plain text, shortens it and filters control characters, and
 * referContent wraps that result as a quote. Archiving covers the poster and post fields alone.
 */
#include "forum/Model/BBSPost.h"

#include "forum/html/HTMLParser.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "foundation/Common/Utility.h"

#include <QTextDocumentFragment>

namespace {

// Counted in UTF-16 units: a text of 100 stays whole, one of 101 becomes its first 99 and "...",
// 102 in all.
constexpr qsizetype WholeTextLimit = 100;
constexpr qsizetype CutTextLength = 99;

// The body as plain text: the rich-text reader's conversion, which keeps line structure and
// decodes entities; pictures leave object markers, which are dropped.
QString plainTextOfHtml(const QString &html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    if (!text.isEmpty())
        return text;
    // Markup the rich-text reader shows nothing of (a title, say): the text of the whole document.
    const auto document = HTMLParser::initWithString(html);
    return document ? document->doc().allContents() : QString();
}

} // namespace

BBSPost::BBSPost()
    : m_mPostID(Utility::UUID())
{
}

void BBSPost::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeBool(m_bRootWirter, QStringLiteral("bRootWirter"));
    coder.encodeObject(m_rpUserID, QStringLiteral("rpUserID"));
    coder.encodeObject(m_rpUserName, QStringLiteral("rpUserName"));
    coder.encodeObject(m_rpDateString, QStringLiteral("rpDateString"));
    coder.encodeObject(m_rpUserVCardImageUrl, QStringLiteral("rpUserVCardImageUrl"));
    coder.encodeObject(m_rpUserMainPageUrl, QStringLiteral("rpUserMainPageUrl"));
    coder.encodeObject(m_mFloor, QStringLiteral("mFloor"));
    coder.encodeObject(m_mReplyID, QStringLiteral("mReplyID"));
    coder.encodeObject(m_rpUserAccount, QStringLiteral("rpUserAccount"));
    coder.encodeObject(m_rpPostID, QStringLiteral("rpPostID"));
}

void BBSPost::initWithCoder(KeyedUnarchiver &coder)
{
    // A post read back is the archived record only: no body and no local identifier.
    m_mPostID.clear();
    m_bRootWirter = coder.decodeBoolForKey(QStringLiteral("bRootWirter"));
    m_rpUserID = coder.decodeStringForKey(QStringLiteral("rpUserID"));
    m_rpUserName = coder.decodeStringForKey(QStringLiteral("rpUserName"));
    m_rpDateString = coder.decodeStringForKey(QStringLiteral("rpDateString"));
    m_rpUserVCardImageUrl = coder.decodeStringForKey(QStringLiteral("rpUserVCardImageUrl"));
    m_rpUserMainPageUrl = coder.decodeStringForKey(QStringLiteral("rpUserMainPageUrl"));
    m_mFloor = coder.decodeStringForKey(QStringLiteral("mFloor"));
    m_mReplyID = coder.decodeStringForKey(QStringLiteral("mReplyID"));
    // The last two keys may be missing from an archive; their fields then keep the value they had.
    if (coder.containsValueForKey(QStringLiteral("rpUserAccount")))
        m_rpUserAccount = coder.decodeStringForKey(QStringLiteral("rpUserAccount"));
    if (coder.containsValueForKey(QStringLiteral("rpPostID")))
        m_rpPostID = coder.decodeStringForKey(QStringLiteral("rpPostID"));
}

void BBSPost::setMContentString(const QString &html)
{
    if (html.isNull()) {
        // An absent body stays null, which contentText and contentData test to tell it from an
        // empty one.
        m_mContentString = QString();
        return;
    }
    QString copy = html;
    // The match is case-sensitive and runs over the raw HTML, tags and link addresses included:
    // "Android phone" becomes "* phone", while "android" stays.
    m_mContentString = copy.replace(QStringLiteral("Android"), QStringLiteral("*"));
}

QString BBSPost::contentText() const
{
    if (m_mContentString.isNull())
        return QString();
    const QString text = plainTextOfHtml(m_mContentString);
    // The length is measured before filtering, so a text cut here may end up shorter than the
    // limit.
    if (text.size() <= WholeTextLimit)
        return NSString_filter::filterControlString(text);
    // Never cut between the two halves of a surrogate pair.
    qsizetype length = CutTextLength;
    // If the 99th unit is the first half of an emoji, the cut moves back to 98 units. The index is
    // in range because the text has at least 101 units here.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return NSString_filter::filterControlString(text.left(length)) + QStringLiteral("...");
}

QByteArray BBSPost::contentData() const
{
    if (m_mContentString.isNull())
        return QByteArray();
    return m_mContentString.toUtf8();
}

QString BBSPost::referContent() const
{
    // Without a body this gives "[quote][/quote]". The text goes in through a single arg call, so
    // a "%1" written in the post is not expanded.
    return QStringLiteral("[quote]%1[/quote]").arg(contentText());
}
