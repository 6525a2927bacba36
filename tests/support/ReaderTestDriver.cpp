#include "ReaderTestDriver.h"

#include "forum/Model/BBSItem.h"
#include "TestEnvironment.h"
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
    QTimer::singleShot(0, m_reader, [reader] {
        if (reader)
            reader->startParseBBS();
    });
}

bool ReaderTestDriver::waitSettled(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The start is scheduled: give it its turn before judging the status.
    QTest::qWait(200);
    while (clock.elapsed() < timeoutMs) {
        const quint8 status = m_reader->loadStatus();
        if (!m_reader->isDownloading() && m_reader->currentURL() == m_lastOpened
            && (status == ThreadViewController::LoadRendered || status == ThreadViewController::LoadFailed)
            && !m_reader->webView()->isLoading())
            return true;
        QTest::qWait(50);
    }
    return false;
}

bool ReaderTestDriver::waitRendered(const QString &url, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(200);
    while (clock.elapsed() < timeoutMs) {
        if (!m_reader->isDownloading() && m_reader->loadStatus() == ThreadViewController::LoadRendered
            && m_reader->currentURL() == url && m_reader->htmlType() == ThreadViewController::HtmlThreadPage)
            return true;
        if (!m_reader->isDownloading() && m_reader->loadStatus() == ThreadViewController::LoadFailed
            && m_reader->currentURL() == url)
            return false;
        QTest::qWait(50);
    }
    return false;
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
