// Bodies that flood the page with rows and tails of the rows' classes: no post is added, lost or
// replaced.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted; the page is read by the parser (its own
// queries and the shipped rule file) and judged post by post, and on the page as it is it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsFloods : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsFloods()
        : HostileRowsShapesTest({QStringLiteral("class floods")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsFloods)
#include "tst_hostile_rows_floods.moc"
