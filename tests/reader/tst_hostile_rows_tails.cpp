// Bodies that write the tail the page writes after a post's body, in every spelling and inside
// comments, scripts and the like, then a whole row: read as the page's own order reads them, no
// post is added or lost, wherever the body stands.
// Each shape goes into the sample thread's first page at floor 2, in the last post, in the last
// post of a page cut short, and in the owner's post; the page is read by the parser (its own
// queries and the shipped rule file) and shown by the reader in its template, and both are
// judged post by post.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsTails : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsTails()
        : HostileRowsShapesTest({QStringLiteral("forged tails"), QStringLiteral("wrapped rows")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsTails)
#include "tst_hostile_rows_tails.moc"
