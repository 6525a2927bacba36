#pragma once

#include "forum/parsers/BBSNode.h"
#include "forum/parsers/BBSRuleValue.h"
#include "forum/html/HTMLNode.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class BBSRuleReads;
class HttpRequest;

// The store of the page-extraction rules: the rule file "shell.plist" (a dictionary whose
// "version", "topic" and "content" hold nested dictionaries and lists of rule texts), looked up by
// slash paths, evaluated against page trees, and replaced by a newer file that the maker's server
// publishes. A working copy lives in Documents/config; the app's resources hold the first one.
//
// The rule file comes from a server, so it is untrusted: regular expressions run with a time
// limit, formats take the result literally, integer operations are checked, XPath has an
// operation limit, a download has a size limit, and a version that is not a 64-bit integer is
// refused. Main thread only.
class BBSParserCenter : public QObject {
    Q_OBJECT
public:
    // Takes a node and answers the node to read from (the thread page cleans post bodies so).
    using NodeHook = std::function<HTMLNode(const HTMLNode &)>;

    // Seconds between two checks of the server's file.
    static constexpr int UpdateInterval = 600;
    // A rule file larger than this is no rule file.
    static constexpr qint64 MaximumDownloadSize = 2 * 1024 * 1024;

    // The shared store, made once for the process.
    static BBSParserCenter *shareInstance();

    // Loads the rule file and asks the server for a newer one (loadShell).
    explicit BBSParserCenter(QObject *parent = nullptr);
    ~BBSParserCenter() override;

    // Documents/config, made when missing.
    static QString getLocalCacheFolder();
    // Reads the working copy (brought up to the resource copy first when that is newer, or when
    // the working copy is missing or broken), then asks the server for a newer one.
    void loadShell();
    // "version" of the rules held, 0 when absent or unreadable.
    qint64 currentVersion() const;
    // Asks the maker's server for its rule file unless a check succeeded less than
    // UpdateInterval seconds ago or one is under way.
    void backgroundUpdateConfig();

    QVariantMap mShell() const { return m_shell; }
    bool isUpdating() const { return m_isUpdating; }

    // The object at a slash path in a container ("/a/b", "/list/0", "/dict/*/0"); an invalid
    // QVariant when there is none. A path that does not start with "/" answers the container.
    static QVariant objectForPath(const QString &path, const QVariant &container);
    // That object when it is a text, else its description text; null when there is none.
    static QString stringForPathContainer(const QString &path, const QVariant &container);
    QString stringForPath(const QString &path) const;
    // That object when it is a list, else empty.
    static QVariantList itemsForPathContainer(const QString &path, const QVariant &container);
    QVariantList itemsForPath(const QString &path) const;
    // The rule text at the path, parsed; null when there is no text or it is no rule.
    static std::shared_ptr<BBSNode> nodeForPathContainer(const QString &path, const QVariant &container);
    std::shared_ptr<BBSNode> nodeForPath(const QString &path) const;
    // The argument when it is a text, else null.
    static QString valideString(const QVariant &value);

    // The value of a rule against a page: `current` is the row a "self" rule starts from, `body`
    // the page body, `url` the page address. Nothing for a null rule. With `reads`, a query or a
    // whole text the caller's earlier rules read is not read again (see BBSRuleReads).
    static BBSRuleValue parserScope(const HTMLNode &current, const std::shared_ptr<BBSNode> &node,
                                    const HTMLNode &body, const QString &url, const NodeHook &customNode = {},
                                    BBSRuleReads *reads = nullptr);
    // The node a rule that reads one node reads from (before any hook); null for other rules or
    // when the page has none.
    static HTMLNode nodeOfRule(const HTMLNode &current, const std::shared_ptr<BBSNode> &node, const HTMLNode &body);
    // The rule at `path` (inside `container` when it is valid, else in the rule file) evaluated.
    BBSRuleValue parserPathContainerCurrentNodeBodyUrlCustomNode(const QString &path, const QVariant &container,
                                                                 const HTMLNode &current, const HTMLNode &body,
                                                                 const QString &url,
                                                                 const NodeHook &customNode) const;
    BBSRuleValue parserPathContainerCurrentNodeBodyUrl(const QString &path, const QVariant &container,
                                                       const HTMLNode &current, const HTMLNode &body,
                                                       const QString &url) const;

private:
    // Where a rule's XPath starts: the page body, the current row, or nothing.
    static HTMLNode startOf(const HTMLNode &current, const std::shared_ptr<BBSNode> &node, const HTMLNode &body);
    void finishUpdate(HttpRequest *request);

    QVariantMap m_shell;
    bool m_isUpdating = false;
};
