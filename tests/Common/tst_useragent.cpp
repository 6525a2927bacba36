// The desktop User-Agent: one random text per run, the web views' own User-Agent kept in user
// defaults, web views switched to the desktop one and back, and requests held to it while the
// overwrite is set up, as the sample forum sees them.
#include "MolanTest.h"
#include "SampleForum.h"
#include "platform/UserDefaults.h"
#include "foundation/Common/VLMutableURLRequest.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

namespace {

// Names the role of a child process: unset in a normal run, "print" or "stored" in a child.
// Functions that start children skip when it is set at all, and child functions skip unless it
// holds their own word, so a child can never start further children.
const char kChildVariable[] = "MOLAN_USERAGENT_CHILD";
// Must match, letter for letter, the key VLMutableURLRequest reads and writes, because the tests
// plant and inspect the stored value directly.
const QString kStoredKey = QStringLiteral("DBS_BBUSERAGEENT");

// Runs one test function of this executable in a child process and answers what it printed.
QByteArray runChild(const QString &mode, const QString &function)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // setProcessEnvironment replaces the whole environment, so the child gets a copy of this
    // process's own with one variable added.
    environment.insert(QString::fromLatin1(kChildVariable), mode);
    child.setProcessEnvironment(environment);
    // Qt Test takes function names as arguments and then runs just those, with initTestCase before
    // them.
    child.start(QCoreApplication::applicationFilePath(), {function});
    // The order matters: the exit code means something only once the child has started and
    // finished. On failure the answer is the error text, normally without a mark, so the caller's
    // comparison fails and no exception is needed.
    if (!child.waitForStarted(10000) || !child.waitForFinished(120000) || child.exitCode() != 0)
        return QByteArray("child failed: ") + child.readAllStandardError();
    return child.readAllStandardOutput();
}

// Answers the text after the first occurrence of the mark, or an empty array when no line has it.
// "AGENT:Mozilla/5.0 ..." with the mark "AGENT:" gives "Mozilla/5.0 ...".
QByteArray markedLine(const QByteArray &output, const QByteArray &mark)
{
    // The child's output also holds Qt Test's own report, so the lines are searched one by one and
    // the mark may stand anywhere in a line.
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype at = line.indexOf(mark);
        if (at >= 0)
            return line.mid(at + mark.size()).trimmed();
    }
    return {};
}

} // namespace

// Checks a User-Agent that is fixed for a whole process, so whatever depends on a fresh process
// runs in a child: a test calls runChild, the matching child function prints a marked line, and
// markedLine picks it out. The other tests share this process's user defaults and default web
// engine profile, so those that set up the overwrite also take it down again for the tests after
// them.
class TestUserAgent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Before the web engine starts, so that its pages go through the forum's proxy.
    void initTestCase() { TestEnvironment::forum(); }

    void desktopUserAgentOfTheRun()
    {
        const QString agent = VLMutableURLRequest::PCUserAgent();
        // Drawn once per process: a second call must give the same text, or requests and web views
        // would disagree.
        QCOMPARE(VLMutableURLRequest::PCUserAgent(), agent);
        static const QRegularExpression shape(QStringLiteral(
            "^Mozilla/5\\.0 \\(Macintosh; Intel Mac OS X 10_9_1\\) AppleWebKit/(\\d+) \\(KHTML, like Gecko\\) "
            "Chrome/(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+) Safari/(\\d+)$"));
        const QRegularExpressionMatch m = shape.match(agent);
        QVERIFY2(m.hasMatch(), qPrintable(agent));
        // The first and last groups are one number used twice, after AppleWebKit and after Safari.
        QCOMPARE(m.captured(1), m.captured(6));
        // Both bounds are included. Turning the number back into text rejects leading zeros: "07"
        // reads as 7, and "7" is not "07".
        const auto inRange = [&](int group, int low, int high) {
            const int value = m.captured(group).toInt();
            return value >= low && value <= high && QString::number(value) == m.captured(group);
        };
        QVERIFY(inRange(1, 400, 999));
        QVERIFY(inRange(2, 10, 34));
        QVERIFY(inRange(3, 0, 9));
        QVERIFY(inRange(4, 0, 8999));
        QVERIFY(inRange(5, 0, 99));
    }

    void anotherRunAnotherUserAgent()
    {
        if (qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("inside a child");
        // Two new runs: drawing the same six numbers twice is practically impossible.
        const QByteArray first = markedLine(runChild(QStringLiteral("print"), QStringLiteral("childPrintsItsAgents")), "AGENT:");
        const QByteArray second = markedLine(runChild(QStringLiteral("print"), QStringLiteral("childPrintsItsAgents")), "AGENT:");
        // The prefix is checked before the inequality, since an empty answer from a failed child
        // would also differ from a good one.
        QVERIFY2(first.startsWith("Mozilla/5.0"), first.constData());
        QVERIFY2(second.startsWith("Mozilla/5.0"), second.constData());
        QVERIFY(first != second);
        QVERIFY(first != VLMutableURLRequest::PCUserAgent().toUtf8());
    }

    void childPrintsItsAgents()
    {
        if (qgetenv(kChildVariable) != "print")
            QSKIP("child only");
        // Printed directly, with the mark runChild's caller looks for; the flush sends the line
        // out at once, as output into a pipe is otherwise held in a buffer.
        std::printf("AGENT:%s\n", qPrintable(VLMutableURLRequest::PCUserAgent()));
        std::fflush(stdout);
    }

    void storedWebUserAgentIsReadBack()
    {
        if (qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("inside a child");
        const QByteArray output = runChild(QStringLiteral("stored"), QStringLiteral("childWithStoredAgent"));
        QCOMPARE(markedLine(output, "DEFAULT:"), QByteArray("Stored/1.0 (earlier run)"));
    }

    void childWithStoredAgent()
    {
        if (qgetenv(kChildVariable) != "stored")
            QSKIP("child only");
        // The value has to be in place before defaultUserAgent is asked, since the point is that
        // stored text is answered as it stands.
        UserDefaults::standard().setObject(QStringLiteral("Stored/1.0 (earlier run)"), kStoredKey);
        std::printf("DEFAULT:%s\n", qPrintable(VLMutableURLRequest::defaultUserAgent()));
        std::fflush(stdout);
    }

    // A stored value that is no text is ignored: the web views' own User-Agent is read again and stored.
    void webViewsOwnUserAgentIsReadOnce()
    {
        // A number instead of text, so the stored value cannot be used and has to be replaced.
        UserDefaults::standard().setObject(42, kStoredKey);
        const QString own = VLMutableURLRequest::defaultUserAgent();
        QVERIFY2(own.startsWith(QLatin1String("Mozilla/5.0")), qPrintable(own));
        QVERIFY(own != VLMutableURLRequest::PCUserAgent());
        // The agent just read has taken the place of the 42, as text, and the next call answers
        // the same.
        QCOMPARE(UserDefaults::standard().objectForKey(kStoredKey), QVariant(own));
        QCOMPARE(VLMutableURLRequest::defaultUserAgent(), own);
    }

    void webViewsSwitchAndBack()
    {
        QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
        // A null text selects the desktop agent of this run, both as the registered value and on
        // the web engine profile.
        VLMutableURLRequest::SetUserAgent(QString());
        QCOMPARE(VLMutableURLRequest::registeredUserAgent(), VLMutableURLRequest::PCUserAgent());
        QCOMPARE(profile->httpUserAgent(), VLMutableURLRequest::PCUserAgent());
        VLMutableURLRequest::SetUserAgent(QStringLiteral("Chosen/2.0"));
        QCOMPARE(profile->httpUserAgent(), QStringLiteral("Chosen/2.0"));
        // Registered as the "UserAgent" default, never written to the defaults file.
        QCOMPARE(UserDefaults::standard().stringForKey(QStringLiteral("UserAgent")), QStringLiteral("Chosen/2.0"));
        // Forces the defaults out to disk, so that the second UserDefaults object, opened on the
        // same file, shows what was really saved.
        QVERIFY(UserDefaults::standard().synchronize());
        QVERIFY(!UserDefaults(UserDefaults::standard().filePath()).dictionaryRepresentation().contains(QStringLiteral("UserAgent")));
        // Going back must reach all three places: the profile, the registered value and the
        // "UserAgent" default.
        VLMutableURLRequest::ResetApplicationUserAgent();
        QCOMPARE(profile->httpUserAgent(), VLMutableURLRequest::defaultUserAgent());
        QCOMPARE(VLMutableURLRequest::registeredUserAgent(), VLMutableURLRequest::defaultUserAgent());
        QCOMPARE(UserDefaults::standard().stringForKey(QStringLiteral("UserAgent")), VLMutableURLRequest::defaultUserAgent());
    }

    void overwriteHoldsRequestsToTheDesktopAgent()
    {
        VLMutableURLRequest::setupUserAgentOverwrite();
        VLMutableURLRequest::setupUserAgentOverwrite();   // a second call changes nothing
        QVERIFY(VLMutableURLRequest::isUserAgentOverwriteSetUp());
        QCOMPARE(QWebEngineProfile::defaultProfile()->httpUserAgent(), VLMutableURLRequest::PCUserAgent());

        VLMutableURLRequest request(QUrl(QStringLiteral("http://bbs.molan.test/")));
        // Header names ignore case in HTTP, so the overwrite has to catch every spelling; "Accept"
        // shows that other headers pass through unchanged.
        request.setValue(QStringLiteral("Other/1.0"), QStringLiteral("USER-AGENT"));
        request.setValue(QStringLiteral("text/html"), QStringLiteral("Accept"));
        QCOMPARE(request.requestHeader("User-Agent"), VLMutableURLRequest::PCUserAgent().toUtf8());
        QCOMPARE(request.requestHeader("Accept"), QByteArray("text/html"));
        request.setRequestHeader("user-agent", "Other/1.0");
        QCOMPARE(request.requestHeader("User-Agent"), VLMutableURLRequest::PCUserAgent().toUtf8());
        // Also when the request is handled as a plain HTTP request.
        static_cast<HttpRequest &>(request).setRequestHeader("User-Agent", "Other/1.0");
        QCOMPARE(request.requestHeader("User-Agent"), VLMutableURLRequest::PCUserAgent().toUtf8());

        VLMutableURLRequest::unSetupUserAgentOverwrite();
        QVERIFY(!VLMutableURLRequest::isUserAgentOverwriteSetUp());
        QCOMPARE(QWebEngineProfile::defaultProfile()->httpUserAgent(), VLMutableURLRequest::defaultUserAgent());
        // The same request object now accepts another agent, so the hold ends with the overwrite
        // and is not fixed when a request is created.
        request.setValue(QStringLiteral("Other/1.0"), QStringLiteral("user-agent"));
        QCOMPARE(request.requestHeader("User-Agent"), QByteArray("Other/1.0"));
    }

    void requestFactory()
    {
        const auto request = VLMutableURLRequest::requestWithURL(QUrl(QStringLiteral("http://bbs.molan.test/m/")));
        QVERIFY(request);
        QCOMPARE(request->url(), QUrl(QStringLiteral("http://bbs.molan.test/m/")));
        QVERIFY(!VLMutableURLRequest::requestWithURL(QUrl()));
        // Strict parsing rejects the space in the host, which leaves an invalid URL; like the
        // empty one, it yields no request.
        QVERIFY(!VLMutableURLRequest::requestWithURL(QUrl(QStringLiteral("http://exa mple.test/"), QUrl::StrictMode)));
    }

    // What really goes out: a request and a web view page, as the sample forum logs them.
    void theForumSeesTheDesktopAgent()
    {
        SampleForum &forum = TestEnvironment::forum();
        // Earlier requests to the same host and path would otherwise be counted below.
        forum.clearLog();
        VLMutableURLRequest::setupUserAgentOverwrite();

        VLMutableURLRequest request(QUrl(QStringLiteral("http://bbs.molan.test/")));
        request.setValue(QStringLiteral("Other/1.0"), QStringLiteral("User-Agent"));
        QVERIFY(request.startSynchronous());

        QWebEngineView view;
        view.resize(400, 300);
        view.show();
        // Attached before load(), so the signal cannot be missed; its first argument tells whether
        // the page loaded.
        QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
        view.load(QUrl(QStringLiteral("http://bbs.molan.test/")));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.first().first().toBool(), true);
        VLMutableURLRequest::unSetupUserAgentOverwrite();

        const auto seen = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        // One entry comes from the request and at least one from the page; every entry is then
        // compared.
        QVERIFY(seen.size() >= 2);
        for (const auto &entry : seen)
            QCOMPARE(entry.header("User-Agent"), VLMutableURLRequest::PCUserAgent().toUtf8());
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
MOLAN_TEST_MAIN(TestUserAgent)
#include "tst_useragent.moc"
