// Bodies that wrap tails and whole rows in comments, scripts, text areas, attribute values and the
// like, closed or never closed: read as the page's tails name rows, no post is added, lost or
// replaced, and no post swallows the ones after it.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted; the page is read by the parser (its own
// queries and the shipped rule file) and judged post by post, and on the page as it is it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsWrapped : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsWrapped()
        : HostileRowsShapesTest({QStringLiteral("wrapped rows")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsWrapped)
#include "tst_hostile_rows_wrapped.moc"
