// Bodies that close their post early or write the owner's and the first reply's places: no post
// is added, lost or replaced, the owner stays the owner.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted; the page is read by the parser (its own
// queries and the shipped rule file) and judged post by post, and on the page as it is it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsOwner : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsOwner()
        : HostileRowsShapesTest({QStringLiteral("the owner's place")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsOwner)
#include "tst_hostile_rows_owner.moc"
