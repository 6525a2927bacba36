// Bodies that write the tails the page writes after a post's body (the one before them, the
// owner's, their own), in every spelling, then a whole row: read as the page's tails name rows, no
// post is added, lost or replaced, wherever the body stands.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted; the page is read by the parser (its own
// queries and the shipped rule file) and judged post by post, and on the page as it is it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsTails : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsTails()
        : HostileRowsShapesTest({QStringLiteral("forged tails")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsTails)
#include "tst_hostile_rows_tails.moc"
