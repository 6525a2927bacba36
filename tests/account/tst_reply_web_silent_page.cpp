// Closing the forum's mobile reply form's web screen while its page is too busy to answer: the
// screen asks whether to wait, leave or stay, and never takes the silent page for an empty form.
#include "ReplyWebTesting.h"

#include <algorithm>

using namespace ReplyWebTesting;

class TestReplyWebSilentPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { startCase(); }
    void cleanup() { endCase(); }

    void silentPageIsNeverTakenForAnEmptyOne_data();
    void silentPageIsNeverTakenForAnEmptyOne();
};

void TestReplyWebSilentPage::silentPageIsNeverTakenForAnEmptyOne_data()
{
    QTest::addColumn<QString>("answer");  // to the question about the silent page
    QTest::newRow("取消: stays; left again once the page answers, the draft question") << QStringLiteral("取消");
    QTest::newRow("等待: the draft question once the page answers") << QStringLiteral("等待");
    QTest::newRow("离开: leaves") << QStringLiteral("离开");
}

// The page is busy (a script of its own waits for the forum) when the form is left with typed
// text: the screen does not decide by itself that nothing was typed. It waits, then asks whether
// to wait on, leave anyway or stay, and never closes unasked.
void TestReplyWebSilentPage::silentPageIsNeverTakenForAnEmptyOne()
{
    QFETCH(QString, answer);
    logIn();
    ReaderTestDriver driver;
    QVERIFY(openThread(driver, Thread));
    ThreadReaderUnderTest *reader = driver.reader();
    QPointer<ReplyWebViewController> screen = openReplyScreen(reader, QString());
    QVERIFY(screen);
    QVERIFY(focusTextArea(screen));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), QStringLiteral("typed"), 5000);

    const QString held = QStringLiteral("/m/list-free-1.shtml");
    TestEnvironment::forum().clearLog();
    TestEnvironment::forum().setFault(Forum, held, SampleForum::Fault::Hold, 1);
    screen->webView()->evaluateJavaScript(
        QStringLiteral("var x = new XMLHttpRequest(); x.open('GET', '%1', false); x.send(); 'done';").arg(held));
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(Forum, held).isEmpty(), 10000);

    QList<DialogRecord> asked;
    QWidget *window = driver.window();
    DialogTestHook::setAnswerer([&asked, answer, window](const DialogRecord &record) -> std::optional<int> {
        // Asked again while the page, released, is still slow to answer: a person waits.
        if (isSilentPageQuestion(record) && std::any_of(asked.cbegin(), asked.cend(), isSilentPageQuestion))
            return int(record.buttonTitles.indexOf(QStringLiteral("等待")));
        asked << record;
        if (record.message != ReplyWebViewController::unansweredFormQuestion())
            return int(record.buttonTitles.indexOf(QStringLiteral("存储草稿")));
        clickWhenSettled(answer, QStringLiteral("reply-web-silent-page-question"), window);
        return std::nullopt;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, ReplyWebViewController::kFormAnswerPatienceMs + 10000);
    QCOMPARE(asked.constFirst().kind, DialogRecord::Kind::Alert);
    QCOMPARE(asked.constFirst().message, ReplyWebViewController::unansweredFormQuestion());
    QCOMPARE(asked.constFirst().buttonTitles.value(asked.constFirst().cancelButtonIndex), QStringLiteral("取消"));
    if (answer == QStringLiteral("离开")) {
        QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 8000);
        QVERIFY(!UserDefaults::standard().objectForKey(DraftKey).isValid());
        TestEnvironment::forum().releaseHeld();
        return;
    }
    if (answer == QStringLiteral("等待")) {
        // The page answers: the way back goes on with the draft question.
        QVERIFY(reader->presentedViewController() == static_cast<ViewController *>(screen));
        QCOMPARE(TestEnvironment::forum().releaseHeld(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 10000);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.constLast().kind, DialogRecord::Kind::ActionSheet);
        QCOMPARE(UserDefaults::standard().stringForKey(DraftKey), QStringLiteral("typed"));
        return;
    }
    // Stays; the page's late answer closes nothing.
    QCOMPARE(TestEnvironment::forum().releaseHeld(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), QStringLiteral("typed"), 10000);
    settlePage(screen);
    QCOMPARE(asked.size(), 1);
    QVERIFY(screen && !screen->isBeingDismissed());
    QCOMPARE(reader->presentedViewController(), screen.data());
    // Left again, now that the page answers: the draft question, as always.
    QVERIFY(focusTextArea(screen));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 8000);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.constLast().kind, DialogRecord::Kind::ActionSheet);
    QCOMPARE(UserDefaults::standard().stringForKey(DraftKey), QStringLiteral("typed"));
}

MOLAN_TEST_MAIN(TestReplyWebSilentPage)
#include "tst_reply_web_silent_page.moc"
