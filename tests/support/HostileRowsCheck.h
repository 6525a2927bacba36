#pragma once

#include "HostileRows.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

class BBSParserCenter;
class BBSPost;
class ReaderTestDriver;

// What the page cannot tell apart from its own rows (see the README's "What it does not do").
struct Undecidable {
    // The writer's own post may be renamed and, on a page cut short, rows may stand in place of
    // the posts after it (its body writes its own tail).
    bool writer = false;
    // The reply ids of posts after the writer's whose ids rows in its body carry: on a page that
    // arrived whole, rows may stand in place of the posts after the writer's up to the last of them.
    QStringList guessed;
};

// Judges what the thread page parser and the reader's template make of a page carrying a shape
// of HostileRows, post by post against the sample thread's first page as it is with the same
// posts deleted: no post added, none lost, every post by its author (name, id, floor and reply id)
// with its own text, the owner's post unchanged, and no body drawn with the owner's look (the
// colour of the owner's name or the background of an author line, as the template computes them,
// by day or at night). Where the page cannot tell (Undecidable), the posts a body's rows may stand
// in place of are left unjudged; every post before the writer's, the writer's own (but for its
// text) and every post after those is judged all the same.
class HostileRowsCheck {
public:
    HostileRowsCheck();
    ~HostileRowsCheck();

    // The page read by the parser's own queries and by the shipped rule file.
    void verifyParsed(const QString &page, const HostileRows::Layout &layout, const Undecidable &undecidable);
    // The page served by the sample forum and shown by the reader in its template; answers what
    // the template showed (empty when it never rendered, which fails the test).
    QVariantMap verifyShown(const QString &page, const HostileRows::Layout &layout, const Undecidable &undecidable);
    // The template's probe again (after a theme change, say) judged the same way.
    void verifyShownAgain(const HostileRows::Layout &layout, const Undecidable &undecidable);
    ReaderTestDriver *reader() const { return m_reader.get(); }
    // The template's probe as it stands.
    QVariantMap probe() const;

private:
    struct Post {
        QString name;
        QString uid;       // null where the template shows none
        QString floor;
        QString replyId;
        QString text;    // how its text begins, blanks removed
        QString record;  // the whole record as the parser hands it over (null from the template)
    };
    static Post postOf(const BBSPost &post);
    // The replies of the page as it is, with the layout's posts deleted, as read with `center`, and
    // the writer's index among them (-1: the owner's post).
    QList<Post> reference(const HostileRows::Layout &layout, BBSParserCenter *center, int *writer) const;
    void verifyPosts(const QList<Post> &read, const HostileRows::Layout &layout, const Undecidable &undecidable,
                     BBSParserCenter *center, const QString &where);
    void verifyPost(const Post &post, const Post &want, bool writer, const Undecidable &undecidable, const QString &where);
    void verifyTemplate(const QVariantMap &shown, const HostileRows::Layout &layout, const Undecidable &undecidable);

    std::unique_ptr<BBSParserCenter> m_rules;
    std::unique_ptr<BBSParserCenter> m_bare;
    std::unique_ptr<ReaderTestDriver> m_reader;
    int m_served = 0;
};
