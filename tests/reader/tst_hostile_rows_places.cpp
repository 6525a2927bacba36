// Bodies that write rows claiming the page's own places (the next floor, no floor, a second owner,
// the page's end): no post is added, lost or replaced.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted; the page is read by the parser (its own
// queries and the shipped rule file) and judged post by post, and on the page as it is it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"

class TestHostileRowsPlaces : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsPlaces()
        : HostileRowsShapesTest({QStringLiteral("the page's own places")})
    {
    }
};

MOLAN_TEST_MAIN(TestHostileRowsPlaces)
#include "tst_hostile_rows_places.moc"
