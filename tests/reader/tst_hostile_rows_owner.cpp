// Bodies that flood the page with rows of the row's classes, close their post early, or write
// the owner's and the first reply's places: no post is added or lost, the owner stays the owner.
// Each shape goes into the sample thread's first page at floor 2, in the last post, in the last
// post of a page cut short, and in the owner's post; the page is read by the parser (its own
// queries and the shipped rule file) and shown by the reader in its template, and both are
// judged post by post.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsOwner : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsOwner()
        : HostileRowsShapesTest({QStringLiteral("class floods"), QStringLiteral("the owner's place")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsOwner)
#include "tst_hostile_rows_owner.moc"
