// The rating prompt's launch counter and alert, the mail, map and web openers, and mail with an
// attachment handed to the desktop's mail program.
#include "foundation/Common/AppInfo.h"
#include "screens/shell/AppUtils.h"
#include "DesktopFakes.h"
#include "platform/DialogTestHook.h"
#include "MolanTest.h"
#include "PendingSteps.h"
#include "platform/UserDefaults.h"
#include "screens/shell/VLMFMailComposeViewController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

namespace {

// Handed to ShowRatingInfo and to appUserReviewURL, so the address opened at the end can be
// checked to carry the same id.
const QString kAppID = QStringLiteral("934562817");

// Screen and mail delegate in one object, so it can be passed as the controller and also be told
// how the mail ended.
class MailScreen : public ViewController, public VLMFMailComposeDelegate {
public:
    // A list rather than a single value, so a result reported twice before the check would show up
    // as a mismatch.
    QList<Result> results;
    void mailComposeControllerDidFinishWithResult(VLMFMailComposeViewController *, Result result, const Error &) override
    {
        results.append(result);
    }
};

} // namespace

// The tests work on one shared AppUtils object and on the standard user defaults, so state would
// carry over from one test to the next; init() and cleanup() put it back around each data row.
class TestAppUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before every row, not once per function. The rating rows depend on that:
    // the row that rates leaves APP_RATED set, which would stop the counter in the row after it.
    void init()
    {
        // With a mailto handler in place the mail tests find a mail program; mailNeedsAMailProgram
        // takes it away again for itself.
        DesktopFakes::setSchemeHandlers({QStringLiteral("mailto")});
        // The list of shown dialogs grows over the whole run, while the tests expect it to be
        // empty or to hold exactly one.
        DialogTestHook::clearShownDialogs();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("APP_STARTUP"));
        UserDefaults::standard().removeObjectForKey(QStringLiteral("APP_RATED"));
        UserDefaults::standard().removeObjectForKey(QStringLiteral("APP_REATEVERSION"));
    }
    // The rating test's answerer refers to that function's local variables, so it must not stay
    // installed after the function returns. QtTest calls cleanup() after a failed check too, when
    // the rest of the test body is skipped.
    void cleanup() { DialogTestHook::setAnswerer(nullptr); }

    // The answer is the index of the pressed button, in the order of the alert's button titles: 0
    // puts the rating off, 1 rates.
    void ratingCountsLaunchesThenAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("评分") << 1;
        QTest::newRow("下次再说") << 0;
    }
    // Walks the counter over its limit in two calls, then checks what the chosen button leaves
    // behind: the opened address, the stored flags and whether later launches are still counted.
    void ratingCountsLaunchesThenAsks()
    {
        QFETCH(int, answer);
        UserDefaults &defaults = UserDefaults::standard();
        AppUtils *utils = AppUtils::sharedAppUtils();
        // Catches http addresses and lists them in opened, which is how the test sees the review
        // page being asked for.
        UrlOpenCatcher catcher({QStringLiteral("http")});
        QElapsedTimer clock;
        qint64 shownAfter = -1;
        // Notes the time at the moment the dialog asks for its answer, so the polling interval of
        // the wait further down does not lengthen the measured delay.
        DialogTestHook::setAnswerer([&](const DialogRecord &) -> std::optional<int> {
            shownAfter = clock.elapsed();
            return answer;
        });

        // One below the limit. The first call only raises 999 to 1000 and shows nothing; the
        // second finds 1000, sets the counter back to 0 and asks.
        defaults.setInteger(999, QStringLiteral("APP_STARTUP"));
        utils->ShowRatingInfo(kAppID);
        QCOMPARE(defaults.integerForKey(QStringLiteral("APP_STARTUP")), 1000);
        // The alert comes only after a delay, so an immediate look for no dialogs would prove
        // nothing. What the object still has waiting is settled first.
        QVERIFY(PendingSteps::settle(utils));
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());

        // Started right before the call that asks, so the elapsed time covers the alert's delay.
        clock.start();
        utils->ShowRatingInfo(kAppID);
        // The counter is reset in the call itself, before the delayed alert appears.
        QCOMPARE(defaults.integerForKey(QStringLiteral("APP_STARTUP")), 0);
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        // The 20 ms of slack allow for a timer that fires slightly early. The measured value is
        // printed if the check fails.
        QVERIFY2(shownAfter >= AppUtils::kRatingAlertDelayMs - 20, qPrintable(QString::number(shownAfter)));
        const DialogRecord alert = DialogTestHook::shownDialogs().first();
        QCOMPARE(alert.tag, AppUtils::kRatingAlertTag);
        QCOMPARE(alert.title, QString());
        QCOMPARE(alert.message, QStringLiteral("如果你喜欢青梧书坊，来鼓励我们升级做得更好吧！"));
        // The order matters as well as the words, because the answer is handled by button index.
        QCOMPARE(alert.buttonTitles, (QStringList{QStringLiteral("下次再说"), QStringLiteral("评分")}));
        // The alert has to be gone before its effects are checked, and before ShowRatingInfo is
        // called again.
        QTRY_VERIFY(!utils->mAlert());

        if (answer == 1) {
            // Comparing the whole list proves that exactly one address was opened.
            QCOMPARE(catcher.opened, QList<QUrl>{AppUtils::appUserReviewURL(kAppID)});
            QCOMPARE(catcher.opened.value(0).host(), QStringLiteral("itunes.store.test"));
            QVERIFY(catcher.opened.value(0).toString().endsWith(QStringLiteral("mt=8&id=") + kAppID));
            QVERIFY(defaults.boolForKey(QStringLiteral("APP_RATED")));
            // The version is stored beside the flag, so it is known which one was rated.
            QCOMPARE(defaults.stringForKey(QStringLiteral("APP_REATEVERSION")), AppInfo::version());
            // Rated: the counter stops.
            utils->ShowRatingInfo(kAppID);
            QCOMPARE(defaults.integerForKey(QStringLiteral("APP_STARTUP")), 0);
        } else {
            QVERIFY(catcher.opened.isEmpty());
            QVERIFY(!defaults.boolForKey(QStringLiteral("APP_RATED")));
            // Putting it off keeps the counting alive: the reset counter goes from 0 to 1 with the
            // next launch.
            utils->ShowRatingInfo(kAppID);
            QCOMPARE(defaults.integerForKey(QStringLiteral("APP_STARTUP")), 1);
        }
    }

    // Calls showRatingAlert directly, so neither the launch counter nor the delay plays a part;
    // the alert is drawn over a real window and saved as a picture.
    void ratingAlertScreenshot()
    {
        Window window;
        window.setRootViewController(new ViewController);
        window.resize(1024, 768);
        window.makeKeyAndVisible();
        // No answer leaves the alert open, so that it can be grabbed and then closed by
        // pressButton below.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return std::nullopt; });
        AppUtils::sharedAppUtils()->showRatingAlert(QStringLiteral("如果你喜欢青梧书坊，来鼓励我们升级做得更好吧！"));
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        // Keeps the event loop running for a moment so the alert can be painted before the grab.
        QTest::qWait(300);
        // save() returns false when the file cannot be written, so the test needs a writable /tmp.
        QVERIFY(window.grab().toImage().save(QStringLiteral("/tmp/molan-rating-alert.png")));
        // Button 0 closes the alert without rating. The shared object must not keep an alert into
        // the next test, hence the wait after it.
        QVERIFY(DialogTestHook::pressButton(0));
        QTRY_VERIFY(!AppUtils::sharedAppUtils()->mAlert());
    }

    void mailAddresses_data()
    {
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // The bare line feed and the existing CRLF both come out as one %0D%0A, so a carriage
        // return is not doubled. The null cc leaves no cc entry in the address.
        QTest::newRow("line ends become CRLF")
            << QString() << QStringLiteral("你好") << QStringLiteral("第一行\n第二行\r\n第三行")
            << QStringLiteral("mailto:a@molan.test?subject=%E4%BD%A0%E5%A5%BD&body=%E7%AC%AC%E4%B8%80%E8%A1%8C%0D%0A"
                              "%E7%AC%AC%E4%BA%8C%E8%A1%8C%0D%0A%E7%AC%AC%E4%B8%89%E8%A1%8C");
        // An unescaped & would start a new entry and an unescaped # would end the query. So "A&B
        // #1" becomes A%26B%20%231, with %20 and not + for the space.
        QTest::newRow("with a cc; & and # stay in their values")
            << QStringLiteral("b@molan.test") << QStringLiteral("A&B #1") << QStringLiteral("x=1&y=2")
            << QStringLiteral("mailto:a@molan.test?cc=b%40molan.test&subject=A%26B%20%231&body=x%3D1%26y%3D2");
    }
    void mailAddresses()
    {
        QFETCH(QString, cc);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        UrlOpenCatcher catcher({QStringLiteral("mailto")});
        AppUtils::sharedAppUtils()->sendCCMailWithAddressStr(QStringLiteral("a@molan.test"), cc, subject, body);
        QCOMPARE(catcher.opened.size(), 1);
        // The recipient's @ may be written plainly or as %40, and both are accepted by turning it
        // into the plain form. The cc's %40 belongs to another address and stays as it is.
        QCOMPARE(catcher.opened.first().toString(QUrl::FullyEncoded).replace(QStringLiteral("a%40molan.test"), QStringLiteral("a@molan.test")),
                 expected);
        // Decoding the subject must give back the original text. The body is left out because its
        // line ends were changed on purpose.
        const QUrlQuery query(catcher.opened.first());
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    }

    // Markup comes back exactly as given, including the bare line feed, which the plain-text call
    // would turn into CRLF.
    void htmlMailKeepsItsMarkup()
    {
        UrlOpenCatcher catcher({QStringLiteral("mailto")});
        const QString html = QStringLiteral("<p>甲&amp;乙</p>\n<a href=\"http://a.test/?x=1&y=2\">链接</a>");
        AppUtils::sharedAppUtils()->sendHtmlCCMailWithAddressStr(QStringLiteral("a@molan.test"), QStringLiteral("c@molan.test"),
                                                                 QStringLiteral("主题 #1"), html);
        QCOMPARE(catcher.opened.size(), 1);
        // The query is split at & before it is decoded, so an unescaped & in the markup would cut
        // the body short here.
        const QUrlQuery query(catcher.opened.first());
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), html);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("主题 #1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("cc"), QUrl::FullyDecoded), QStringLiteral("c@molan.test"));
    }

    void mailNeedsAMailProgram()
    {
        // Takes away the handler set by init(). Both ways of mailing must then decline: the
        // address is not opened, and the composer call returns false.
        DesktopFakes::setSchemeHandlers({});
        UrlOpenCatcher catcher({QStringLiteral("mailto")});
        AppUtils::sharedAppUtils()->sendCCMailWithAddressStr(QStringLiteral("a@molan.test"), QString(), QStringLiteral("s"), QStringLiteral("b"));
        QVERIFY(catcher.opened.isEmpty());
        QVERIFY(!AppUtils::sharedAppUtils()->canUseMailComposer());
        MailScreen screen;
        QVERIFY(!AppUtils::sharedAppUtils()->sendComposerMailForController(&screen, {}, {}, {}, QStringLiteral("b"), false,
                                                                           QByteArray("x"), QStringLiteral("image/png"),
                                                                           QStringLiteral("image.png"), QStringLiteral("s")));
    }

    void composerMailGoesToTheMailProgram()
    {
        // The recording program keeps its arguments and the attachment for the checks below.
        // Earlier records are cleared so that only this mail is seen.
        DesktopFakes::installRecordingMailProgram();
        DesktopFakes::clearRecordedMail();
        MailScreen screen;
        // The length of 24 counts the 23 written bytes and the literal's closing zero. The first
        // byte is not valid UTF-8 and the last is zero, so treating the data as text on the way
        // would change it.
        const QByteArray picture("\x89PNG fake picture bytes", 24);
        QVERIFY(AppUtils::sharedAppUtils()->sendComposerMailForController(
            &screen, {QStringLiteral("to@molan.test")}, {QStringLiteral("cc@molan.test")}, {}, QStringLiteral("正文"), false,
            picture, QStringLiteral("image/png"), QStringLiteral("image.png"), QStringLiteral("主题")));
        // The true returned above only says that the mail was taken on; the result reaches the
        // delegate later, so it is waited for.
        QTRY_COMPARE(screen.results, QList<VLMFMailComposeDelegate::Result>{VLMFMailComposeDelegate::Result::Sent});
        const QStringList arguments = DesktopFakes::recordedMailArguments();
        // The options come in a fixed order, and the empty third address list adds none, so
        // --attach follows directly at index 6.
        QCOMPARE(arguments.mid(0, 6), (QStringList{QStringLiteral("--cc"), QStringLiteral("cc@molan.test"), QStringLiteral("--subject"),
                                                   QStringLiteral("主题"), QStringLiteral("--body"), QStringLiteral("正文")}));
        QCOMPARE(arguments.value(6), QStringLiteral("--attach"));
        // The picture is handed over as a file. Only the end of its path is checked, since the
        // name is what the receiver sees and the folder may vary.
        QVERIFY(arguments.value(7).endsWith(QStringLiteral("/image.png")));
        // The recipient is the last argument and has no option in front of it.
        QCOMPARE(arguments.value(8), QStringLiteral("to@molan.test"));
        QCOMPARE(DesktopFakes::recordedMailAttachment(), picture);
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no scheme") << QStringLiteral("www.molan.test/a b") << QStringLiteral("http://www.molan.test/a%20b");
        QTest::newRow("https stays") << QStringLiteral("https://www.molan.test/x") << QStringLiteral("https://www.molan.test/x");
        // Text that is already escaped must not be escaped again, which would turn %E4 into %25E4.
        QTest::newRow("escapes kept") << QStringLiteral("http://www.molan.test/%E4%BD%A0") << QStringLiteral("http://www.molan.test/%E4%BD%A0");
        QTest::newRow("empty") << QString() << QString();
    }
    void webAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        // Both schemes are caught, so a wrongly changed scheme shows up in the comparison instead
        // of going to a real browser.
        UrlOpenCatcher catcher({QStringLiteral("http"), QStringLiteral("https")});
        AppUtils::sharedAppUtils()->openSafariWithUrl(text);
        QCOMPARE(catcher.opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(catcher.opened.first().toString(QUrl::FullyEncoded), opened);
    }

    void mapAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("built");
        // Spaces become +, and the parts are joined as street, city, comma, state, zip.
        QTest::newRow("with a zip") << QStringLiteral("1 Main St") << QStringLiteral("CA") << QStringLiteral("94000")
                                    << QStringLiteral("1+Main+St+San+Jose,+CA+94000");
        // A missing zip leaves no + at the end.
        QTest::newRow("without a zip") << QStringLiteral("1 Main St") << QStringLiteral("CA") << QString()
                                       << QStringLiteral("1+Main+St+San+Jose,+CA");
        QTest::newRow("no state: nothing") << QStringLiteral("1 Main St") << QString() << QStringLiteral("94000") << QString();
    }
    void mapAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, state);
        QFETCH(QString, zip);
        QFETCH(QString, built);
        // The text is checked on its own first, then once more inside the address that is really
        // opened.
        QCOMPARE(AppUtils::buildMapUrlStr(address, QStringLiteral("San Jose"), state, zip), built);
        UrlOpenCatcher catcher({QStringLiteral("http")});
        AppUtils::sharedAppUtils()->openMapsWithAddressStr(address, QStringLiteral("San Jose"), state, zip);
        // A null expectation marks the row in which nothing can be built, and then nothing may be
        // opened either.
        if (built.isNull()) {
            QVERIFY(catcher.opened.isEmpty());
            return;
        }
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first().host(), QStringLiteral("maps.velmora.test"));
        QCOMPARE(catcher.opened.first().path(), QStringLiteral("/maps"));
        // Full decoding leaves + alone, so the query can be compared with the built text directly.
        QCOMPARE(catcher.opened.first().query(QUrl::FullyDecoded), QStringLiteral("q=") + built);
    }

    void documentEncoding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("a declared charset") << "http://http.molan.test/ok/page" << true << "UTF-8";
        // A failed read returns false and leaves the encoding empty.
        QTest::newRow("a failing address") << "http://http.molan.test/status/500" << false << QString();
        QTest::newRow("no address") << QString() << false << QString();
    }
    void documentEncoding()
    {
        QFETCH(QString, path);
        QFETCH(bool, read);
        QFETCH(QString, encoding);
        // Names ending in .test are not resolved by public name servers, so the test environment
        // has to be there before the address is read.
        TestEnvironment::forum();
        QString used;
        QCOMPARE(AppUtils::getStringEncoding(&used, path), read);
        QCOMPARE(used, encoding);
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::newRow("seven characters") << QStringLiteral("5551234") << QString();
        // Stars, hashes and the surrounding white space are dropped, while the hyphen stays: "
        // *408#555-1234\n" gives "408555-1234".
        QTest::newRow("stars and hashes go") << QStringLiteral(" *408#555-1234\n") << QStringLiteral("408555-1234");
        // Here the x stands at index 15, behind a full number, and everything from it on is cut.
        // The space before it remains.
        QTest::newRow("an extension is cut") << QStringLiteral("(408) 555-1234 x567") << QStringLiteral("(408) 555-1234 ");
        // At index 0 the x has no number in front of it, so cutting there would leave nothing.
        QTest::newRow("an early x stays") << QStringLiteral("x408-555-1234") << QStringLiteral("x408-555-1234");
    }
    void phoneNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(AppUtils::cleanUpUSPhoneNumberStr(text), clean);
    }
};

MOLAN_TEST_MAIN(TestAppUtils)
#include "tst_app_utils.moc"
