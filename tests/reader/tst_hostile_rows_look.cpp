// Bodies that write the reader's own author line and the owner's name classes: drawn as text
// of the post, never in the owner's look, by day and at night.
// Each shape goes into the sample thread's first page in the first reply, a post in the middle,
// the last post, the last post of a page cut short, and the owner's post, on the page as it is and
// with the posts before, after or around it deleted; the page is read by the parser (its own
// queries and the shipped rule file) and judged post by post, and on the page as it is it is also
// shown by the reader in its template and judged there.
#include "MolanTest.h"

#include "HostileRowsShapesTest.h"
#include "HostileTemplate.h"
#include "platform/Window.h"
#include "ReaderTestDriver.h"
#include "Screenshot.h"
#include "services/Settings.h"

class TestHostileRowsLook : public HostileRowsShapesTest {
    Q_OBJECT
public:
    TestHostileRowsLook()
        : HostileRowsShapesTest({QStringLiteral("the owner's look")})
    {
    }

protected:
    void judgeShown(const QString &page, const HostileRows::Layout &layout, const Undecidable &undecidable) override
    {
        HostileRowsShapesTest::judgeShown(page, layout, undecidable);
        if (QTest::currentTestFailed())
            return;
        keepPicture();
        // The same page in the other theme: each page is judged by day and at night.
        Settings *settings = Settings::defaultSetting();
        settings->setNight(!settings->night());
        QTRY_COMPARE_WITH_TIMEOUT(check()->probe().value(QStringLiteral("className")).toString(), settings->threadCssModel(), 60000);
        check()->verifyShownAgain(layout, undecidable);
        keepPicture();
    }

private:
    // What a reader sees of the second post holding the author line, once the page has drawn two
    // frames after scrolling to it.
    void keepPicture()
    {
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        if (!tag.contains(QLatin1String("with a link and a time, first reply")))
            return;
        WebView *view = check()->reader()->reader()->webView();
        QCOMPARE(HostileTemplate::answerOf(view, QStringLiteral(
                     "document.querySelectorAll('#postwrap > div.postcontent')[1].scrollIntoView(); window.scrollBy(0, -60);"
                     "window.drawn = 0; requestAnimationFrame(function () { requestAnimationFrame(function () {"
                     " window.drawn = 1; }); }); String(window.drawn)")),
                 QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(HostileTemplate::answerOf(view, QStringLiteral("String(window.drawn)")), QStringLiteral("1"),
                                  HostileTemplate::AnswerWaitMs);
        const bool night = Settings::defaultSetting()->night();
        Screenshot::keep(check()->reader()->window()->grab().toImage(),
                         QStringLiteral("owners-look-in-a-body-%1").arg(night ? QStringLiteral("night") : QStringLiteral("day")));
    }
};

MOLAN_TEST_MAIN(TestHostileRowsLook)
#include "tst_hostile_rows_look.moc"
