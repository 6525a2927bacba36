/*
 * Keeps the property-list rules that tell how to read forum pages, and applies them to parsed
 * HTML. Construction fills m_shell from the working copy or the built-in resource and then starts
 * an update check; a newer download replaces m_shell only after its bytes are on the disk. A
 * lookup walks a path through m_shell or a given container to a rule text, turns that into a
 * BBSNode and hands it to parserScope, which answers a text, a list of nodes or the rule's
 * default. Compiled patterns and parsed rules are cached per thread.
 */
#include "forum/parsers/BBSParserCenter.h"

#include "foundation/Common/AppInfo.h"
#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "forum/parsers/BBSRuleReads.h"
#include "forum/parsers/CheckedInteger.h"
#include "platform/HttpRequest.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/PropertyList.h"
#include "forum/parsers/PropertyListDescription.h"
#include "platform/Sites.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <cmath>
#include <optional>

namespace {

const QString kShellFile = QStringLiteral("shell.plist");
// The time of the last download that proved to be a complete rule file; backgroundUpdateConfig
// measures UpdateInterval from it.
const QString kCheckDateKey = QStringLiteral("_shell_update_keys_");
// Matcher steps (about milliseconds) one rule expression may take on one text.
constexpr int kRegexTimeLimit = 250;

// "version" as a 64-bit integer (a number, or a text read as an integer); absent when missing
// or when it is anything else, or a number outside 64 bits.
std::optional<qint64> versionOf(const QVariantMap &rules)
{
    const QVariant version = rules.value(QStringLiteral("version"));
    switch (version.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
        return version.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (version.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return version.toLongLong();
    case QMetaType::Double: {
        const double value = version.toDouble();
        // A cast from a double outside the 64-bit range is undefined, so the limit stays a little
        // under 2^63 (about 9.22e18). Inside it the fraction is cut off: 3.9 counts as 3.
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
            return std::nullopt;
        return static_cast<qint64>(value);
    }
    case QMetaType::QString: {
        bool fits = false;
        const qint64 value = CheckedInteger::leadingInteger(version.toString(), &fits);
        if (!fits)
            return std::nullopt;
        return value;
    }
    default:
        return std::nullopt;
    }
}

// The rule file at a path when it reads as a dictionary.
std::optional<QVariantMap> readRules(const QString &path)
{
    // As last saved, even before the disk has taken it.
    const QVariant rules = PropertyList::readFile(path);
    if (rules.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return rules.toMap();
}

// The working copy is written whole, off the calling thread; one the disk does not take is let go
// (the rules are fetched again). `done` hears how the write went, on the writer's thread.
void saveWorkingCopy(const QString &path, const QByteArray &bytes, const void *owner = nullptr,
                     std::function<void(const StoredFile::Written &)> done = {})
{
    StoredFileWriter::Save save;
    save.path = path;
    save.bytes = bytes;
    save.onFailure = StoredFileWriter::OnFailure::Drop;
    save.owner = owner;
    save.done = std::move(done);
    StoredFileWriter::shared().save(std::move(save));
}

QString workingCopyPath()
{
    return QDir(BBSParserCenter::getLocalCacheFolder()).filePath(kShellFile);
}

QString nodesDescription(const QList<HTMLNode> &nodes)
{
    if (nodes.isEmpty())
        return QStringLiteral("(\n)");
    QStringList parts;
    for (const HTMLNode &node : nodes)
        parts << QStringLiteral("    ") + node.description();
    return QStringLiteral("(\n%1\n)").arg(parts.join(QLatin1String(",\n")));
}

// The first match's group, or null when the expression does not match (or runs too long).
// A rule's pattern, compiled once per thread: a page asks the same few patterns for every row.
// (The rule file is small; the cache starts afresh should it ever grow large.)
const IcuRegex &rulePattern(const QString &pattern)
{
    // The returned reference is good only until the next call on this thread: an insertion may
    // move the entries, and the 513th distinct pattern empties the cache. Both callers use it
    // within one expression.
    thread_local QHash<QString, IcuRegex> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end()) {
        if (compiled.size() >= 512)
            compiled.clear();
        IcuRegex regex(pattern);
        regex.setTimeLimit(kRegexTimeLimit);
        it = compiled.insert(pattern, regex);
    }
    return *it;
}

QString captureOfFirstMatch(const QString &pattern, const QString &text, int group, bool *matched)
{
    const IcuRegex::Match match = rulePattern(pattern).match(text);
    *matched = match.hasMatch;
    return match.hasMatch ? match.captured(group) : QString();
}

bool matches(const QString &pattern, const QString &text)
{
    return rulePattern(pattern).match(text).hasMatch;
}

// A rule text read once per thread; every lookup still gets a rule of its own.
std::shared_ptr<BBSNode> parsedRule(const QString &text)
{
    if (text.isNull())
        return nullptr;
    thread_local QHash<QString, std::shared_ptr<const BBSNode>> parsed;
    auto it = parsed.find(text);
    if (it == parsed.end()) {
        if (parsed.size() >= 512)
            parsed.clear();
        it = parsed.insert(text, BBSNode::NodeFromPath(text));
    }
    // A copy is handed out because BBSNode has setters; changing a shared one would change the
    // rule for later lookups on this thread. Texts that are no rule are cached too, as null.
    return *it ? std::make_shared<BBSNode>(**it) : nullptr;
}

} // namespace

BBSParserCenter *BBSParserCenter::shareInstance()
{
    // Made once, under the language's guard for local statics; lives for the process.
    static BBSParserCenter *instance = [] {
        // The first call may come from a worker thread. The constructor then queues its update
        // check, and Qt moves that pending call along with the object, so it runs on the
        // application's thread.
        auto *center = new BBSParserCenter();
        if (QCoreApplication::instance() && center->thread() != QCoreApplication::instance()->thread())
            center->moveToThread(QCoreApplication::instance()->thread());
        return center;
    }();
    return instance;
}

BBSParserCenter::BBSParserCenter(QObject *parent)
    : QObject(parent)
{
    // Set before loadShell(), which ends in backgroundUpdateConfig(), where the flag is tested.
    m_isUpdating = false;
    loadShell();
}

BBSParserCenter::~BBSParserCenter()
{
    // A write of the working copy still on its way no longer reports here.
    StoredFileWriter::shared().forgetCallbacks(this);
}

QString BBSParserCenter::getLocalCacheFolder()
{
    const QString folder = AppPaths::documentsFile(QStringLiteral("config"));
    QDir().mkpath(folder);
    return folder;
}

// Picks the rules by version. With a working copy at 5 and a resource at 7 the resource is copied
// over it; at equal versions the working copy stays, and a missing version counts as 0. A working
// copy that does not read as a dictionary is replaced whatever the versions are.
void BBSParserCenter::loadShell()
{
    m_shell.clear();
    const QString working = workingCopyPath();
    const QString resource = AppPaths::resourceFile(kShellFile);
    const std::optional<QVariantMap> resourceRules = readRules(resource);
    const std::optional<QVariantMap> workingRules = readRules(working);
    const bool resourceIsNewer = resourceRules && workingRules
        && versionOf(*workingRules).value_or(0) < versionOf(*resourceRules).value_or(0);
    StoredFileWriter::shared().removeLeftovers(QFileInfo(working).path(), kShellFile);
    if (resourceRules && (!workingRules || resourceIsNewer)) {
        const StoredFile::Contents source = StoredFile::read(resource);
        if (source.outcome == StoredFile::Outcome::Read)
            saveWorkingCopy(working, source.bytes);
    }
    // Read again because a copy may just have been saved above; readFile answers the saved rules
    // even while the write is under way. If this yields nothing, the resource rules are used
    // straight from memory.
    if (const std::optional<QVariantMap> rules = readRules(working))
        m_shell = *rules;
    if (m_shell.isEmpty() && resourceRules)
        m_shell = *resourceRules;
    backgroundUpdateConfig();
}

qint64 BBSParserCenter::currentVersion() const
{
    return versionOf(m_shell).value_or(0);
}

void BBSParserCenter::backgroundUpdateConfig()
{
    // The rest runs on the application's thread, where m_isUpdating is tested and set without a
    // lock. Another thread only queues the call and returns at once.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QMetaObject::invokeMethod(this, &BBSParserCenter::backgroundUpdateConfig, Qt::QueuedConnection);
        return;
    }
    if (m_isUpdating)
        return;
    // From here each way out has to clear the flag again, here or in finishUpdate; left set, it
    // would block later checks for as long as the object lives.
    m_isUpdating = true;

    UserDefaults &defaults = UserDefaults::standard();
    const QVariant stored = defaults.objectForKey(kCheckDateKey);
    if (stored.isValid()) {
        if (stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid()) {
            // A date in the future (a clock set back, a hostile value) counts as due.
            const qint64 age = stored.toDateTime().secsTo(QDateTime::currentDateTimeUtc());
            if (age >= 0 && age < UpdateInterval) {
                m_isUpdating = false;
                return;
            }
        } else {
            defaults.removeObjectForKey(kCheckDateKey);
            defaults.synchronize();
        }
    }

    const QString path = QStringLiteral("/apps/%1/shell.plist").arg(AppInfo::bundleIdentifier());
    auto *request = new HttpRequest(QUrl(Sites::url(QStringLiteral("makerServer"), path)), this);
    // Both figures are tested: the announced total stops an oversized file early, the received
    // count stops one whose size was not announced or was wrong.
    connect(request, &HttpRequest::downloadProgress, this, [](HttpRequest *running, qint64 received, qint64 total) {
        if (received > MaximumDownloadSize || total > MaximumDownloadSize)
            running->cancel();
    });
    connect(request, &HttpRequest::finished, this, &BBSParserCenter::finishUpdate);
    connect(request, &HttpRequest::failed, this, &BBSParserCenter::finishUpdate);
    request->startAsynchronous();
}

void BBSParserCenter::finishUpdate(HttpRequest *request)
{
    // Called from the request's own signal, so the object must outlive this call; deleteLater()
    // frees it once control is back in the event loop.
    request->deleteLater();
    const QByteArray data = request->error().isNull() ? request->responseData() : QByteArray();
    if (data.isEmpty() || data.size() > MaximumDownloadSize) {
        m_isUpdating = false;
        return;
    }
    QString readError;
    const QVariant downloaded = PropertyList::read(data, &readError);
    if (!downloaded.isValid()) {
        qWarning().noquote() << QStringLiteral("Get id(%1) failed!").arg(AppInfo::bundleIdentifier());
        m_isUpdating = false;
        return;
    }
    const QVariantMap rules = downloaded.toMap();
    const std::optional<qint64> version = versionOf(rules);
    const bool complete = downloaded.typeId() == QMetaType::QVariantMap && rules.contains(QStringLiteral("topic"))
        && rules.contains(QStringLiteral("content")) && version;
    if (!complete) {
        // Not a rule file: nothing changes and the server is asked again next time.
        m_isUpdating = false;
        return;
    }
    // The date is stored for a complete file even when it is not newer, so the server is left
    // alone until UpdateInterval has passed. The failures above leave the date as it was.
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(QDateTime::currentDateTimeUtc(), kCheckDateKey);
    defaults.synchronize();
    if (*version <= currentVersion()) {
        m_isUpdating = false;
        return;
    }
    // Written over the old copy in one step, off the window's thread; the new rules are taken
    // once they are on the disk, and a failed write keeps the rules we have.
    saveWorkingCopy(workingCopyPath(), data, this, [this, rules](const StoredFile::Written &written) {
        // The writer calls back on its own thread; the queued call brings the change of m_shell
        // back to this object's thread. m_isUpdating stays set until then, so no second download
        // can start during the write.
        QMetaObject::invokeMethod(this, [this, rules, ok = written.ok] {
            if (ok) {
                qCInfo(lcMolan).noquote() << "UPDATE SHELL SUCCESS!";
                m_shell = rules;
            }
            m_isUpdating = false;
        }, Qt::QueuedConnection);
    });
}

// Each step takes one "/component": a key in a dictionary, an index in a list. In {topic: {rows:
// [a, b]}} the path "/topic/rows/1" gives b, and "/topic/rows/2" gives an invalid value. A path
// without a leading slash returns the container itself.
QVariant BBSParserCenter::objectForPath(const QString &path, const QVariant &container)
{
    QVariant current = container;
    QString rest = path;
    while (rest.startsWith(QLatin1Char('/'))) {
        rest.remove(0, 1);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const QString component = slash < 0 ? rest : rest.left(slash);
        // The slash stays at the front of the rest, since the loop goes on only while there is
        // one. A trailing slash therefore asks for one more component with an empty name.
        rest = slash < 0 ? QString() : rest.mid(slash);
        if (current.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = current.toMap();
            // "*" answers the values as a list in key order, as QVariantMap is sorted, so a
            // following index counts through the sorted keys.
            current = component == QLatin1String("*") ? QVariant(map.values()) : map.value(component);
        } else if (current.typeId() == QMetaType::QVariantList) {
            const QVariantList list = current.toList();
            bool fits = false;
            const qint64 index = CheckedInteger::leadingInteger(component, &fits);
            current = (fits && index >= 0 && index < list.size()) ? list.at(index) : QVariant();
        }
        // Any other object selects itself.
        if (!current.isValid())
            return QVariant();
        if (rest.isEmpty())
            return current;
    }
    return current;
}

QString BBSParserCenter::stringForPathContainer(const QString &path, const QVariant &container)
{
    const QVariant object = objectForPath(path, container);
    if (!object.isValid())
        return QString();
    if (object.typeId() == QMetaType::QString)
        return object.toString();
    return PropertyListDescription::describe(object);
}

QString BBSParserCenter::stringForPath(const QString &path) const
{
    return stringForPathContainer(path, m_shell);
}

QVariantList BBSParserCenter::itemsForPathContainer(const QString &path, const QVariant &container)
{
    const QVariant object = objectForPath(path, container);
    return object.typeId() == QMetaType::QVariantList ? object.toList() : QVariantList();
}

QVariantList BBSParserCenter::itemsForPath(const QString &path) const
{
    return itemsForPathContainer(path, m_shell);
}

std::shared_ptr<BBSNode> BBSParserCenter::nodeForPathContainer(const QString &path, const QVariant &container)
{
    return parsedRule(stringForPathContainer(path, container));
}

std::shared_ptr<BBSNode> BBSParserCenter::nodeForPath(const QString &path) const
{
    return nodeForPathContainer(path, m_shell);
}

// No conversion takes place: the number 5 gives a null string, not "5".
QString BBSParserCenter::valideString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Gives a null node for a missing rule or a scope other than these. "self.url" is among them
// because it has no node to start from; parserScope deals with it before coming here.
HTMLNode BBSParserCenter::startOf(const HTMLNode &current, const std::shared_ptr<BBSNode> &node, const HTMLNode &body)
{
    if (!node)
        return HTMLNode();
    const QString scope = node->scope();
    if (scope.isNull() || scope == QLatin1String("body"))
        return body;
    if (scope == QLatin1String("self"))
        return current;
    return HTMLNode();
}

// Answers the node a rule points at without reading its text. Rules for a list or for the page
// address have no single node and give a null one.
HTMLNode BBSParserCenter::nodeOfRule(const HTMLNode &current, const std::shared_ptr<BBSNode> &node, const HTMLNode &body)
{
    if (!node || node->isListScope() || node->scope() == QLatin1String("self.url"))
        return HTMLNode();
    const HTMLNode start = startOf(current, node, body);
    const QString xpath = node->xpath();
    if (start.isNull() || xpath.isNull())
        return HTMLNode();
    return xpath == QLatin1String("./") ? start : start.nodeForXPath(xpath);
}

// The stages run in a fixed order: start node, XPath, text, regex, integer operation, format. With
// regex "tid=(\d+)", option "++" and format "t-%@.html", the attribute "a?tid=41" becomes "41",
// then "42", then "t-42.html". A failure up to the regex stage ends in the rule's default.
BBSRuleValue BBSParserCenter::parserScope(const HTMLNode &current, const std::shared_ptr<BBSNode> &node,
                                          const HTMLNode &body, const QString &url, const NodeHook &customNode,
                                          BBSRuleReads *reads)
{
    // A hook may change the tree: what it hands back is read afresh (the node it was given, found
    // before, may come from `reads`).
    BBSRuleReads *textReads = customNode ? nullptr : reads;
    // With no rule, or with neither node nor address to work on, even the default is withheld and
    // the value is empty.
    if (!node || (current.isNull() && body.isNull() && url.isNull()))
        return BBSRuleValue();
    // A default comes back as it is: no expression, operation or format touches it.
    auto defaults = [&] {
        if (!node->defaultValue().isNull())
            return BBSRuleValue::fromText(node->defaultValue());
        if (!node->value().isNull())
            return BBSRuleValue::fromText(node->value());
        if (!node->values().isEmpty())
            return BBSRuleValue::fromTexts(node->values());
        return BBSRuleValue();
    };

    const QString scope = node->scope();
    BBSRuleValue result;
    if (scope == QLatin1String("self.url")) {
        if (url.isNull())
            return defaults();
        result = BBSRuleValue::fromText(url);
    } else {
        const HTMLNode start = startOf(current, node, body);
        const QString xpath = node->xpath();
        if (start.isNull() || xpath.isNull())
            return defaults();
        if (node->isListScope()) {
            const auto nodes = start.nodesForXPath(xpath);
            // Only an absent list falls back to the default; one that is present but empty is kept
            // as the result.
            if (!nodes)
                return defaults();
            result = BBSRuleValue::fromNodes(*nodes);
        } else {
            HTMLNode target;
            if (xpath == QLatin1String("./")) {
                target = start;
            } else if (const HTMLNode *found = reads ? reads->target(start, xpath) : nullptr) {
                target = *found;
            } else {
                target = start.nodeForXPath(xpath);
                // What the XPath gave is kept before the hook runs, so reads receives the found
                // node and not the hook's replacement.
                if (reads)
                    reads->keepTarget(start, xpath, target);
            }
            if (target && customNode)
                target = customNode(target);
            if (target.isNull())
                return defaults();
            // Stays null for an unknown or missing getscope, or for "attr" without a key, and so
            // leads to the default.
            QString text;
            if (node->isAttrScope())
                text = node->key().isNull() ? QString() : target.getAttributeNameAllowPartial(node->key(), true);
            else if (node->isAllTextScope()) {
                if (const QString *read = textReads ? textReads->allText(target) : nullptr) {
                    text = *read;
                } else {
                    text = target.allContents();
                    if (textReads)
                        textReads->keepAllText(target, text);
                }
            }
            else if (node->isTextScope())
                text = target.contents();
            else if (node->isHtmlScope())
                text = target.XMLString();
            if (text.isNull())
                return defaults();
            result = BBSRuleValue::fromText(text);
        }
    }

    if (result.isText()) {
        QString text = result.text();
        if (!node->regex().isNull()) {
            bool fits = true;
            const qint64 group = node->capture().isNull()
                ? 1
                : CheckedInteger::leadingInteger(node->capture(), &fits);
            bool matched = false;
            // A capture that is no number or lies outside 0 to 1000 is passed as -1. Without the
            // range test the cast to int could turn 4294967297 into group 1.
            const QString captured = captureOfFirstMatch(
                node->regex(), text, (fits && group >= 0 && group <= 1000) ? static_cast<int>(group) : -1, &matched);
            // Without a match, a rule with match "0" goes on with the whole text; others end in
            // the default.
            if (matched)
                text = captured;
            else if (node->isNeedMatch())
                return defaults();
            if (text.isNull())
                return defaults();
            // Tests the text left by the regex step, and only in rules that have a regex.
            if (!node->matchregex().isNull() && !matches(node->matchregex(), text))
                return defaults();
        }
        if (NSString_filter::isOnlyNumber(text))
            text = node->optionHandle(text);
        result = BBSRuleValue::fromText(text);
    }

    const QString format = node->format();
    if (!format.isNull() && format.contains(QLatin1String("%@"))) {
        // Literal substitution: the format is a template, never a printf format.
        const QString filled = result.isText() ? result.text() : nodesDescription(result.nodes());
        // Only the first "%@" is replaced, and the inserted text is not searched again. A list
        // becomes plain text here.
        QString text = format;
        text.replace(text.indexOf(QLatin1String("%@")), 2, filled);
        result = BBSRuleValue::fromText(text);
    }
    return result;
}

BBSRuleValue BBSParserCenter::parserPathContainerCurrentNodeBodyUrlCustomNode(const QString &path,
                                                                              const QVariant &container,
                                                                              const HTMLNode &current,
                                                                              const HTMLNode &body,
                                                                              const QString &url,
                                                                              const NodeHook &customNode) const
{
    // An invalid container selects the rules in m_shell; a valid one is searched instead, even if
    // the path is not found there.
    const std::shared_ptr<BBSNode> node =
        container.isValid() ? nodeForPathContainer(path, container) : nodeForPath(path);
    return parserScope(current, node, body, url, customNode);
}

BBSRuleValue BBSParserCenter::parserPathContainerCurrentNodeBodyUrl(const QString &path, const QVariant &container,
                                                                    const HTMLNode &current, const HTMLNode &body,
                                                                    const QString &url) const
{
    return parserPathContainerCurrentNodeBodyUrlCustomNode(path, container, current, body, url, {});
}
