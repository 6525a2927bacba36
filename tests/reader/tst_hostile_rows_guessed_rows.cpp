// Bodies that write rows with the ids of the posts after them among other rows, each after the
// owner's tail: after a row of ids they made up and its tail, the rows of every post after them or
// of the page's last, rows guessed in bulk around a later post's ids. On a page that arrived whole
// such rows stand in place of the posts after the writer's up to the last they name, and the
// writer's post ends where the first starts; every post before the writer's reads as on the page
// without the body, and so does every post after the last named. On a page cut short the body
// changes no other post.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted, and into the first reply and the middle post
// of the page cut short in its last post; the page is read by the parser (its own queries and the
// shipped rule file) and judged post by post, and on the pages without deleted posts it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsGuessedRows : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsGuessedRows()
        : HostileRowsShapesTest({QStringLiteral("guessed ids among rows")})
    {
    }

protected:
    QList<HostileRows::Layout> layouts() const override
    {
        return HostileRows::layouts() + HostileRows::cutAfterLayouts();
    }
};

MOLAN_TEST_MAIN(TestHostileRowsGuessedRows)
#include "tst_hostile_rows_guessed_rows.moc"
