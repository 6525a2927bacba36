// Bodies that write rows aimed at the page's order: lower and far floors, copies of rows before
// them, long runs of rows with their tails over the floors after them: no post is added, lost or
// replaced.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted; the page is read by the parser (its own
// queries and the shipped rule file) and judged post by post, and on the page as it is it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsOrder : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsOrder()
        : HostileRowsShapesTest({QStringLiteral("the page's order")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsOrder)
#include "tst_hostile_rows_order.moc"
