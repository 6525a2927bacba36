// Closing the forum's mobile reply form's web screen (Esc, the sheet's back button): the draft
// question when the form holds typed text (the keys back in the form after "取消"). A page too busy
// to answer is tst_reply_web_silent_page's; a navigation of the page itself tst_reply_web_navigation's.
#include "ReplyWebTesting.h"

using namespace ReplyWebTesting;

class TestReplyWebClosing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { startCase(); }
    void cleanup() { endCase(); }

    void leavingWithoutAQuestion_data();
    void leavingWithoutAQuestion();
    void leavingWithTheDraftQuestion_data();
    void leavingWithTheDraftQuestion();

private:
    // Leaves the form of a row of either table (its columns as addLeavingColumns names them).
    void leaveTheForm();
};

namespace {

void addLeavingColumns()
{
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("typed");    // typed into the text area, key by key
    QTest::addColumn<QString>("way");      // "Esc", "back" (the sheet's button) or "Ctrl+W"
    QTest::addColumn<QString>("answer");   // the draft question's button; empty: no question
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("kept");        // the text is the draft afterwards
}

} // namespace

// The ways out of the form (and a key that is none) that ask nothing: each row takes a reader
// and a reply page of its own, so the rows are shared between two functions.
void TestReplyWebClosing::leavingWithoutAQuestion_data()
{
    addLeavingColumns();
    QTest::newRow("nothing typed, Esc: closes at once") << "" << "" << "Esc" << "" << true << false;
    QTest::newRow("the quote alone, back: closes at once") << "引用的话" << "" << "back" << "" << true << false;
    QTest::newRow("typed, Ctrl+W: not a way out of the sheet") << "" << "good post" << "Ctrl+W" << "" << false << false;
}

void TestReplyWebClosing::leavingWithoutAQuestion()
{
    leaveTheForm();
}

void TestReplyWebClosing::leavingWithTheDraftQuestion_data()
{
    addLeavingColumns();
    QTest::newRow("typed, Esc, 删除草稿") << "" << "good post" << "Esc" << "删除草稿" << true << false;
    QTest::newRow("typed, back, 存储草稿") << "" << "good post" << "back" << "存储草稿" << true << true;
    QTest::newRow("typed with the quote, Esc, 存储草稿") << "引用的话" << "me too" << "Esc" << "存储草稿" << true << true;
    QTest::newRow("typed, Esc, 取消: stays, the draft kept") << "" << "good post" << "Esc" << "取消" << false << true;
}

void TestReplyWebClosing::leavingWithTheDraftQuestion()
{
    leaveTheForm();
}

void TestReplyWebClosing::leaveTheForm()
{
    QFETCH(QString, quote);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(bool, kept);
    logIn();
    ReaderTestDriver driver;
    QVERIFY(openThread(driver, Thread));
    ThreadReaderUnderTest *reader = driver.reader();
    QPointer<ReplyWebViewController> screen = openReplyScreen(reader, quote);
    QVERIFY(screen);
    QVERIFY(focusTextArea(screen));
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTRY_VERIFY_WITH_TIMEOUT(textAreaValue(screen).contains(typed), 5000);
    const QString before = textAreaValue(screen);
    QCOMPARE(before.isEmpty(), quote.isEmpty() && typed.isEmpty());

    if (answer.isEmpty()) {
        answerQuestions([](const DialogRecord &record) -> std::optional<int> { return record.cancelButtonIndex; });
    } else {
        const bool shot = QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("typed, back, 存储草稿");
        answerDraftQuestion(answer, shot ? QStringLiteral("reply-web-draft-question") : QString(), driver.window());
    }
    if (way == QLatin1String("back"))
        QTest::mouseClick(screen->btnBack(), Qt::LeftButton);
    else if (way == QLatin1String("Esc"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);

    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 8000);
    } else {
        // The way out has run to its end: the question answered, or the key gone unused.
        if (answer.isEmpty())
            settlePage(screen);
        else
            QTRY_COMPARE_WITH_TIMEOUT(UserDefaults::standard().stringForKey(DraftKey), before, 8000);
        QVERIFY(screen && !screen->isBeingDismissed());
        QCOMPARE(reader->presentedViewController(), screen.data());
        QCOMPARE(textAreaValue(screen), before);
        if (!answer.isEmpty()) {
            // "取消" gives the keys back to the form: typing goes on in the text area.
            QTRY_COMPARE(QApplication::focusWidget(), screen->webView()->inputWidget());
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));
            QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), before + QStringLiteral("!"), 5000);
        }
    }
    const QList<DialogRecord> shown = questionsShown();
    QCOMPARE(shown.size(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty()) {
        // The composers' question, word for word.
        QVERIFY(shown.constFirst().kind == DialogRecord::Kind::ActionSheet);
        QVERIFY(shown.constFirst().title.isEmpty());
        QCOMPARE(shown.constFirst().buttonTitles.value(shown.constFirst().destructiveButtonIndex), DraftQuestion.at(0));
        QCOMPARE(shown.constFirst().buttonTitles.value(shown.constFirst().firstOtherButtonIndex), DraftQuestion.at(1));
        QCOMPARE(shown.constFirst().buttonTitles.value(shown.constFirst().cancelButtonIndex), DraftQuestion.at(2));
    }
    if (kept)
        QCOMPARE(UserDefaults::standard().stringForKey(DraftKey), before);
    else
        QVERIFY(!UserDefaults::standard().objectForKey(DraftKey).isValid());
    if (!closes)
        return;

    // Opened again without a quote: the kept text comes back, nothing else does.
    answerQuestions([](const DialogRecord &record) -> std::optional<int> { return record.destructiveButtonIndex; });
    screen = openReplyScreen(reader, QString());
    QVERIFY(screen);
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), kept ? before : QString(), 5000);
}

MOLAN_TEST_MAIN(TestReplyWebClosing)
#include "tst_reply_web_closing.moc"
