// Bodies that open a construct and never close it (a quote after "=" with no name before it, after
// a run of "=" or after a value, then a comment; a declaration, a processing instruction, CDATA, a
// comment ended by "--!>", a script or style self-closed, the body's end), then write rows and
// tails of the forum's markup: no post is added, lost or replaced, and nothing the body opens
// reaches the posts after it.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted; the page is read by the parser (its own
// queries and the shipped rule file) and judged post by post, and on the page as it is it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsOpenersRows : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsOpenersRows()
        : HostileRowsShapesTest({QStringLiteral("opened constructs before rows")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsOpenersRows)
#include "tst_hostile_rows_openers_rows.moc"
