#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

// Post bodies a hostile user may write, and the pages and rule files that carry them into the
// thread page parser, for tests that render what the parser hands over in a real web engine.
//
// Each body tries to run the page's trap function (trap()), to load or navigate to the canary
// host of the sample forum, or to swallow the posts after it. A body goes into the second post of
// the sample thread's first page, and the third post becomes the marker post; the parsed posts
// are then placed in a page one by one (a page function setting a post element's HTML from a
// JSON string) and judged there: the trap never called, no request or navigation to the canary
// host, nothing active in the DOM, and the marker post and every later post there with their text.
namespace HostileBodies {

struct Case {
    QString name;
    QString body;
    // Whether markup written right after the body is still read as markup: not after a quote
    // that never closes, which the browser too reads to the end of what it is given (a rule
    // format putting the body before a post's markup then leaves nothing of that post).
    bool keepsWhatFollows = true;
};

// The table; add a row here and every test that renders it tries the new body.
const QList<Case> &table();
// The rows of the table that would take the page over rather than run script: ids and names the
// reader's template uses, page ends and unended markup that swallow the later posts, a forged
// post row.
const QList<Case> &pageTakers();

// Where a body goes in the sample thread's first page: the second post (the marker post third), a
// post in the middle, the last post, the last post with the page cut right after the body, or the
// owner's post.
enum class Place { SecondPost, MiddlePost, LastPost, LastPostPageCut, OwnerPost };

// The reply ids of the sample thread's first page, in page order, and the index among them of the
// post a place puts a body in (-1: the owner's post).
QStringList sampleReplyIds();
int replyIndexAt(Place place);

// A whole post row in the forum's markup, its author line naming the thread's owner.
QString ownersRow(const QString &text);

// Post rows written inside a body, whatever the body leaves open and wherever the page ends, and
// harmless bodies in the same places: the page keeps its own rows and only those.
struct RowShape {
    QString name;
    QString body;
    Place place = Place::SecondPost;
    bool forged = false;  // the body carries a row
};
const QList<RowShape> &rowShapes();

// The host that nothing of a post may reach, and an address on it.
QString canaryHost();
QString canaryUrl(const QString &path);
// A text only the marker post holds.
QString markerText();
// The sample thread's first page and its address.
QString threadUrl();

// How the post content reaches the parser.
enum class ContentRoute {
    BuiltIn,        // no rule file: the parser's own queries
    ShippedRules,   // the app's rule file (the content rule reads the body's markup)
    AllTextRule,    // a rule file reading the body's whole text: the page carries the body as text
    FormatRule,     // a rule file whose format puts the body before every post's markup
    DefaultRule,    // a rule file whose default is the body, used where the post has no body node
};
QList<ContentRoute> allRoutes();
QString routeName(ContentRoute route);

// The page as the sample forum would serve it (UTF-8 text), with `body` in the second post as
// `route` needs it, and the marker post third.
QString threadPage(const QString &body, ContentRoute route);
// The same in the forum's GBK.
QByteArray threadPageBytes(const QString &body, ContentRoute route);
// The page with `body` at `place` as the page carries it, the marker post third.
QString threadPage(const QString &body, Place place);
// The rule file for `route` (empty for BuiltIn), with a version that keeps it in place.
QVariantMap ruleFile(const QString &body, ContentRoute route);

// A script for a page showing posts under `rootSelector`: answers, as a JSON text, the list of
// what is active there (script-running elements, handlers, script addresses as Chromium resolves
// them, forms and their controls, frames, plug-ins, page-wide settings); "[]" when nothing is.
QString activeContentScript(const QString &rootSelector);
// A script defining trap() and counting its calls in window.trapCalls (alert, confirm, prompt
// and print are traps too).
QString trapScript();

} // namespace HostileBodies
