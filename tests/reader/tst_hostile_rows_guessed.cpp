// Bodies that write a row with the ids of a post after them, as a body guessing them (reply ids
// rise with time, authors are known) or copying them by an edit writes them, after the tails of the
// posts before it (the owner's, its writer's earlier posts', every earlier post's, in any order),
// before them, or after its own tail: on a page that arrived whole such a row stands in place of
// the posts after the writer's up to the one it names, and the writer's post ends where it starts;
// every post before the writer's reads as on the page without the body, and so does every post
// after the one named. On a page cut short the body changes no other post, unless it writes its
// own tail (see the README).
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted, and into the first reply and the middle post
// of the page cut short in its last post; the page is read by the parser (its own queries and the
// shipped rule file) and judged post by post, and on the pages without deleted posts it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsGuessed : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsGuessed()
        : HostileRowsShapesTest({QStringLiteral("guessed ids")})
    {
    }

protected:
    QList<HostileRows::Layout> layouts() const override
    {
        return HostileRows::layouts() + HostileRows::cutAfterLayouts();
    }
};

MOLAN_TEST_MAIN(TestHostileRowsGuessed)
#include "tst_hostile_rows_guessed.moc"
