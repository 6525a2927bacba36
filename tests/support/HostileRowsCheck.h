#pragma once

#include "HostileRows.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class BBSParserCenter;
class ReaderTestDriver;

// Judges what the thread page parser and the reader's template make of a page carrying a shape
// of HostileRows, post by post against the sample thread's first page as it is with the same
// posts deleted: no post added, none lost, every post by its author (name, id, floor and reply id)
// with its own text, the owner's post unchanged, and no body drawn with the owner's look (the
// colour of the owner's name or the background of an author line, as the template computes them,
// by day or at night). Where the page cannot tell (the shape's undecidable places), the writer's
// own post may be renamed and, after the last post of a cut page, rows may follow; every other
// post is judged all the same.
class HostileRowsCheck {
public:
    HostileRowsCheck();
    ~HostileRowsCheck();

    // The page read by the parser's own queries and by the shipped rule file.
    void verifyParsed(const QString &page, const HostileRows::Layout &layout, bool undecidable);
    // The page served by the sample forum and shown by the reader in its template; answers what
    // the template showed (empty when it never rendered, which fails the test).
    QVariantMap verifyShown(const QString &page, const HostileRows::Layout &layout, bool undecidable);
    // The template's probe again (after a theme change, say) judged the same way.
    void verifyShownAgain(const HostileRows::Layout &layout, bool undecidable);
    ReaderTestDriver *reader() const { return m_reader.get(); }
    // The template's probe as it stands.
    QVariantMap probe() const;

private:
    struct Post {
        QString name;
        QString uid;       // null where the template shows none
        QString floor;
        QString replyId;
        QString text;  // how its text begins, blanks removed
    };
    // The replies of the page as it is, with the layout's posts deleted, and the writer's index
    // among them (-1: the owner's post).
    const QList<Post> &reference(const HostileRows::Layout &layout, int *writer);
    void verifyPosts(const QList<Post> &read, const HostileRows::Layout &layout, bool undecidable, const QString &where);
    void verifyTemplate(const QVariantMap &shown, const HostileRows::Layout &layout, bool undecidable);

    std::unique_ptr<BBSParserCenter> m_rules;
    std::unique_ptr<BBSParserCenter> m_bare;
    std::unique_ptr<ReaderTestDriver> m_reader;
    QHash<QString, QList<Post>> m_references;  // by layout name
    int m_served = 0;
};
