// The verification-code panel against the sample forum's image-code service and code check.
#include "platform/HttpRequest.h"
#include "MolanTest.h"
#include "PendingSteps.h"
#include "AppNetwork.h"
#include "platform/RunLoopWait.h"
#include "SampleCaptcha.h"
#include "SampleForum.h"
#include "Screenshot.h"
#include "services/Settings.h"
#include "screens/account/VLAscView.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QUrlQuery>

namespace {

// Builds the panel's requests against the sample forum and counts every call back.
class PanelDelegate : public VLAscViewHandleDelegate {
public:
    bool needSubmit = true;
    // Counts each time the panel asks for a request, even for an event answered with null, so zero
    // proves that the panel never asked.
    int built = 0;
    int pictures = 0;
    int checks = 0;
    int errors = 0;
    // Started by the first request built and never restarted, so checkedAt and pictureAskedAt
    // share one origin and can be subtracted.
    QElapsedTimer clock;
    qint64 checkedAt = -1;   // when the last check answer was read
    qint64 pictureAskedAt = -1; // when the last picture request was built

    // Hands the panel a new request for a picture or a check and keeps no pointer to it; any other
    // event gets null.
    HttpRequest *VLAscViewStartHttpRequestEvent(VLAscView *, int event) override
    {
        ++built;
        if (!clock.isValid())
            clock.start();
        // Overwritten by each picture request, so after a rejected code it holds the time of the
        // refetch, not of the first fetch.
        if (event == VLAscView::GetCodeEvent)
            pictureAskedAt = clock.elapsed();
        if (event == VLAscView::GetCodeEvent)
            return new HttpRequest(QUrl(QStringLiteral("http://vcode.molan.test/services/ImageCodeService?_r=1")));
        if (event == VLAscView::SubmitCodeEvent) {
            QUrl url(QStringLiteral("http://www.molan.test/new/includes/fn_CheckVKCode_call.asp"));
            QUrlQuery query;
            // QUrlQuery takes its values already percent-encoded. Encoding first keeps a typed
            // "%41" as "%2541" on the wire; unencoded, it would be read as the letter A.
            query.addQueryItem(QStringLiteral("vk_code"), QString::fromUtf8(QUrl::toPercentEncoding(typed)));
            url.setQuery(query);
            return new HttpRequest(url);
        }
        return nullptr;
    }
    bool VLAscViewHandleGetVerityCodeRequest(VLAscView *view, HttpRequest *request) override
    {
        // Counted before the data is loaded, so the count tells that an answer came, not that its
        // picture could be read.
        ++pictures;
        return view->loadVerityImageData(request->responseData());
    }
    bool VLAscViewHandleSubmitVerityCodeRequest(VLAscView *, HttpRequest *request) override
    {
        ++checks;
        checkedAt = clock.elapsed();
        // The return value is the verdict on the code: the answer has to contain "success" in
        // lower case, as the match is case-sensitive.
        return request->responseString().contains(QStringLiteral("success"));
    }
    void VLAscViewHandleRequestError(VLAscView *, HttpRequest *, const QString &) override { ++errors; }
    bool VLAscViewAutoGetCode(VLAscView *) override { return true; }
    bool VLAscViewNeedSubmit(VLAscView *) override { return needSubmit; }

    QString typed;
};

struct PanelFixture {
    QWidget window;
    VLAscView *panel = nullptr;
    PanelDelegate delegate;

    PanelFixture()
    {
        window.resize(768, 600);
        window.setStyleSheet(QStringLiteral("background: #d8dde6;"));
        panel = VLAscView::loadFromNib();
        if (!panel)
            return;
        // The window now owns the panel and deletes it with its other children.
        panel->setParent(&window);
        panel->setGeometry(window.rect());
        panel->setDelegate(&delegate);
        window.show();
    }
    // Sets both the field and the delegate's copy, because the check request is built from the
    // copy and not from the field.
    void type(const QString &code)
    {
        delegate.typed = code;
        panel->mTextField()->setText(code);
    }
};

// Counts what reached the forum since init() cleared its log, whereas the delegate's counters tell
// what the panel did on its side.
int imageRequests()
{
    return int(TestEnvironment::forum().requestsTo(QStringLiteral("vcode.molan.test")).size());
}

int checkRequests()
{
    return int(TestEnvironment::forum().requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/new/includes/fn_CheckVKCode_call.asp")).size());
}

} // namespace

class TestVLAscView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    // Runs before each test and each data row. A failed check leaves a test early, so a fault it
    // had set could otherwise spoil the next one.
    void init()
    {
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
    }

    void refreshShowsThePictureAndKeepsItsCookie()
    {
        PanelFixture f;
        QVERIFY(f.panel);
        f.panel->refrush();
        // Read without waiting: the state has to change within refrush() itself, before any answer
        // can arrive.
        QCOMPARE(f.panel->state(), int(VLAscView::GetCodeEvent));
        QTRY_COMPARE_WITH_TIMEOUT(f.delegate.pictures, 1, 10000);
        // Retried because the delegate counts the picture inside its callback, before the panel
        // has its return value.
        QTRY_VERIFY(f.panel->mStateLabel()->text().isEmpty());
        QVERIFY(!f.panel->mImageLabel()->pixmap().isNull());
        QCOMPARE(f.panel->mImageLabel()->pixmap().size(), QSize(90, 36));
        QTRY_VERIFY(QFileInfo::exists(VLAscView::verityImagePath()));   // written off the window's thread
        QCOMPARE(f.panel->verityCookies().size(), 1);
        QCOMPARE(f.panel->verityCookies().first().name(), SampleCaptcha::cookieName());
        QVERIFY(!f.panel->isDownloading());
    }

    void screenshots_data() { Screenshot::addDayAndNightRows(); }
    void screenshots()
    {
        const Screenshot::Theme theme;
        PanelFixture f;
        QVERIFY(f.panel);
        f.panel->refrush();
        QTRY_COMPARE_WITH_TIMEOUT(f.delegate.pictures, 1, 10000);
        f.panel->mTextField()->setText(QStringLiteral("12"));
        f.panel->setStateText(QStringLiteral("提交验证失败"));
        QTRY_COMPARE(f.panel->mStateLabel()->text(), QStringLiteral("提交验证失败"));
        const QImage picture = f.window.grab().toImage();
        Screenshot::keep(picture, QStringLiteral("captcha-panel-") + theme.name());
        // The box is drawn over a dimmed screen.
        QVERIFY(picture.pixelColor(5, 5) != QColor(0xd8, 0xdd, 0xe6));
    }

    void emptySubmitDoesNothing()
    {
        PanelFixture f;
        f.type(QStringLiteral("  \t"));
        f.panel->submit();
        QTest::keyClick(f.panel->mTextField(), Qt::Key_Return);
        // Lets anything the two attempts may have started come out before the counter is read;
        // checking at once could miss a late request.
        QVERIFY(AppNetwork::settle(f.panel));
        QCOMPARE(f.delegate.built, 0);
        QVERIFY(!f.panel->isVeritySuccess());
    }

    void codeTakenAsEnteredSendsNoCheck()
    {
        PanelFixture f;
        f.delegate.needSubmit = false;
        f.type(QStringLiteral(" 4711 "));
        QTest::keyClick(f.panel->mTextField(), Qt::Key_Return);
        QVERIFY(f.panel->isVeritySuccess());
        // The blanks around the typed " 4711 " are gone from both results.
        QCOMPARE(f.panel->secqString(), QStringLiteral("4711"));
        QCOMPARE(f.panel->userInputMessage(), QStringLiteral("4711"));
        QVERIFY(AppNetwork::settle(f.panel));
        QCOMPARE(checkRequests(), 0);
    }

    void rightCodePassesTheCheck()
    {
        PanelFixture f;
        f.panel->refrush();
        QTRY_COMPARE_WITH_TIMEOUT(f.delegate.pictures, 1, 10000);
        // Asked for only once the picture has arrived, since no code would belong to this panel's
        // picture before that.
        f.type(SampleCaptcha::latestCode());
        f.panel->submit();
        QTRY_VERIFY_WITH_TIMEOUT(f.panel->isVeritySuccess(), 10000);
        QTRY_COMPARE(f.panel->mStateLabel()->text(), QStringLiteral("提交验证成功"));
        QCOMPARE(checkRequests(), 1);
    }

    void rejectedCodeClearsTheFieldAndRefetches()
    {
        PanelFixture f;
        f.panel->refrush();
        QTRY_COMPARE_WITH_TIMEOUT(f.delegate.pictures, 1, 10000);
        // Codes are random enough that "0000" may be the right one; then "1111" is sent, so the
        // code is wrong in either case.
        const QString wrong = SampleCaptcha::latestCode() == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
        f.type(wrong);
        f.panel->submit();
        QTRY_COMPARE_WITH_TIMEOUT(f.delegate.checks, 1, 10000);
        QVERIFY(!f.panel->isVeritySuccess());
        QVERIFY(f.panel->mTextField()->text().isEmpty());
        QTRY_COMPARE(f.panel->mStateLabel()->text(), QStringLiteral("提交验证失败"));
        // Waits for the second fetch to reach the forum; until it is built, pictureAskedAt still
        // holds the first one and the difference below would be negative.
        QTRY_COMPARE_WITH_TIMEOUT(imageRequests(), 2, 5000);
        const qint64 waited = f.delegate.pictureAskedAt - f.delegate.checkedAt;
        // The refetch must leave the message readable for a moment: a check read at 1200 ms and a
        // picture asked for at 1710 give 510 and pass, while 1640 gives 440 and fails.
        QVERIFY2(waited >= 450, qPrintable(QString::number(waited)));
        QTRY_COMPARE_WITH_TIMEOUT(f.delegate.pictures, 2, 10000);
    }

    void failedFetchAsksForARetry()
    {
        PanelFixture f;
        // The fault is meant for one request: the second refrush() below gets its picture without
        // clearFaults().
        TestEnvironment::forum().setFault(QStringLiteral("vcode.molan.test"), QStringLiteral("*"), SampleForum::Fault::ServerError, 1);
        f.panel->refrush();
        QTRY_COMPARE_WITH_TIMEOUT(f.delegate.errors, 1, 10000);
        QTRY_COMPARE(f.panel->mStateLabel()->text(), QStringLiteral("获取验证信息失败，请重试。"));
        QCOMPARE(f.delegate.pictures, 0);
        // The user may try again.
        f.panel->refrush();
        QTRY_COMPARE_WITH_TIMEOUT(f.delegate.pictures, 1, 10000);
    }

    void escapeCancels()
    {
        PanelFixture f;
        QTest::keyClick(f.panel->mTextField(), Qt::Key_Escape);
        QVERIFY(f.panel->isCancel());
    }

    void destroyedMidRequestCallsNothingBack()
    {
        // Held by pointer so that the test decides the order: the panel goes first, while the
        // delegate lives on to count a late callback.
        auto f = std::make_unique<PanelFixture>();
        TestEnvironment::forum().setFault(QStringLiteral("vcode.molan.test"), QStringLiteral("*"), SampleForum::Fault::Stall, 1);
        f->panel->refrush();
        QVERIFY(f->panel->isDownloading());
        // The request has to be at the forum before the panel is deleted, or the test would not
        // cover one in flight.
        QTRY_COMPARE_WITH_TIMEOUT(imageRequests(), 1, 10000);
        PanelDelegate *delegate = &f->delegate;
        const int before = delegate->pictures + delegate->errors;
        // Deleting a child takes it off its parent's list, so the window does not delete it again
        // in f.reset().
        delete f->panel;
        // Whatever the deletion put off has run (the stalled answer never comes).
        QVERIFY(PendingSteps::settle());
        QCOMPARE(delegate->pictures + delegate->errors, before);
        f.reset();
        TestEnvironment::forum().clearFaults();
    }

    void aRequestThatCannotBeBuiltLeavesThePanelBusy()
    {
        PanelFixture f;
        f.panel->setDelegate(nullptr);
        f.panel->refrush();
        QTRY_COMPARE(f.panel->mStateLabel()->text(), QStringLiteral("不能获得验证信息。"));
        f.panel->setDelegate(&f.delegate);
        // Although a delegate is set again, this call asks it for nothing, unlike the retry after
        // a failed fetch: the panel still counts as busy from the first attempt.
        f.panel->refrush();
        QVERIFY(PendingSteps::settle(f.panel));
        QCOMPARE(f.delegate.built, 0);
    }
};

MOLAN_TEST_MAIN(TestVLAscView)
#include "tst_vlascview.moc"
