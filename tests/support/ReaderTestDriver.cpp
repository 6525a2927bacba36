#include "ReaderTestDriver.h"

#include "forum/Model/BBSItem.h"
#include "TestEnvironment.h"
#include "platform/DelayedPerform.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QtTest>

ReaderTestDriver::ReaderTestDriver()
{
    // The web engine takes its proxy when it starts: the forum (and http_proxy) must come first.
    TestEnvironment::forum();
    m_window = std::make_unique<Window>();
    m_reader = new ThreadReaderUnderTest;
    m_window->resize(768, 1024);
    m_window->setRootViewController(m_reader);
    m_window->show();
}

ReaderTestDriver::~ReaderTestDriver()
{
    m_window.reset();
}

QString ReaderTestDriver::forumUrl(const QString &path)
{
    return QStringLiteral("http://bbs.molan.test") + path;
}

std::shared_ptr<BBSItem> ReaderTestDriver::open(const QString &url)
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(url);
    open(item);
    return item;
}

void ReaderTestDriver::open(const std::shared_ptr<BBSItem> &item)
{
    m_lastOpened = item->urlString();
    m_reader->setMBBSItem(item);
    m_reader->reSetLoadPage();
    QPointer<ThreadReaderUnderTest> reader = m_reader;
    // The start is scheduled: the waits below judge the status only once it and the parse it puts
    // off have run.
    auto started = std::make_shared<bool>(false);
    m_started = started;
    QTimer::singleShot(0, m_reader, [reader, started] {
        if (reader)
            reader->startParseBBS();
        *started = true;
    });
}

bool ReaderTestDriver::startRan() const
{
    // The start puts the parse off for a moment, as the app's delegate does.
    return (!m_started || *m_started) && !DelayedPerform::isPending(m_reader, QStringLiteral("starParse"));
}

bool ReaderTestDriver::waitSettled(int timeoutMs)
{
    return QTest::qWaitFor([this] {
        const quint8 status = m_reader->loadStatus();
        return startRan() && !m_reader->isDownloading() && m_reader->currentURL() == m_lastOpened
               && (status == ThreadViewController::LoadRendered || status == ThreadViewController::LoadFailed)
               && !m_reader->webView()->isLoading();
    }, timeoutMs);
}

bool ReaderTestDriver::waitRendered(const QString &url, int timeoutMs)
{
    bool rendered = false;
    (void)QTest::qWaitFor([&] {   // `rendered` tells which end it saw
        if (!startRan() || m_reader->isDownloading() || m_reader->currentURL() != url)
            return false;
        rendered = m_reader->loadStatus() == ThreadViewController::LoadRendered && m_reader->htmlType() == ThreadViewController::HtmlThreadPage;
        return rendered || m_reader->loadStatus() == ThreadViewController::LoadFailed;
    }, timeoutMs);
    return rendered;
}

// A loaded machine can keep the page's process from answering for seconds; the wait ends as soon
// as the answer comes, so a long limit costs nothing when it is quiet.
constexpr int kScriptAnswerWaitMs = 60000;

QVariant ReaderTestDriver::eval(const QString &script)
{
    return m_reader->webView()->evaluateJavaScriptAndWait(script, kScriptAnswerWaitMs);
}

QString ReaderTestDriver::text(const QString &script)
{
    return m_reader->webView()->stringByEvaluatingJavaScript(script, kScriptAnswerWaitMs);
}

QString ReaderTestDriver::sectionText(const QString &id)
{
    return text(QStringLiteral("document.getElementById('%1').innerText").arg(id));
}
