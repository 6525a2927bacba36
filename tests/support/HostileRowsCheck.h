#pragma once

#include "HostileRows.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

class BBSParserCenter;
class ReaderTestDriver;

// Judges what the thread page parser and the reader's template make of a page carrying a shape
// of HostileRows, post by post against the sample thread's first page as it is: no post added,
// none lost, every post by its author with its own text, the owner's post unchanged, and no
// body drawn with the owner's look (the colour of the owner's name or the background of an
// author line, as the template computes them, by day or at night). Where the page cannot tell
// (the shape's undecidable places), the writer's own post may be renamed and, after the last
// post of a cut page, rows may follow; every other post is judged all the same.
class HostileRowsCheck {
public:
    // Reads the sample thread's first page as it is: the reference.
    HostileRowsCheck();
    ~HostileRowsCheck();

    // The page read by the parser's own queries and by the shipped rule file.
    void verifyParsed(const QString &page, HostileRows::Place place, bool undecidable) const;
    // The page served by the sample forum and shown by the reader in its template; answers what
    // the template showed (empty when it never rendered, which fails the test).
    QVariantMap verifyShown(const QString &page, HostileRows::Place place, bool undecidable);
    // The template's probe again (after a theme change, say) judged the same way.
    void verifyShownAgain(HostileRows::Place place, bool undecidable);
    ReaderTestDriver *reader() const { return m_reader.get(); }
    // The template's probe as it stands.
    QVariantMap probe() const;

private:
    struct Post {
        QString name;
        QString uid;
        QString text;  // how its text begins, blanks removed
    };
    void verifyPosts(const QList<Post> &read, HostileRows::Place place, bool undecidable, const QString &where) const;
    void verifyTemplate(const QVariantMap &shown, HostileRows::Place place, bool undecidable) const;

    std::unique_ptr<BBSParserCenter> m_rules;
    std::unique_ptr<BBSParserCenter> m_bare;
    std::unique_ptr<ReaderTestDriver> m_reader;
    QList<Post> m_posts;   // the replies of the page as it is
    int m_served = 0;
};
