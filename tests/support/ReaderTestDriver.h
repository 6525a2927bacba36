#pragma once

#include "ThreadReaderUnderTest.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class BBSItem;
class Window;

// A reader in a window of its own, driven as the application delegate drives it, with the
// probes the reader tests share: waiting for a page, reading the page's DOM.
class ReaderTestDriver {
public:
    static constexpr int PageTimeoutMs = 30000;

    ReaderTestDriver();
    ~ReaderTestDriver();

    ThreadReaderUnderTest *reader() const { return m_reader; }
    Window *window() const { return m_window.get(); }

    // "http://bbs.molan.test" + path.
    static QString forumUrl(const QString &path);
    // A new item for the thread at `url` handed to the reader: item, first page, start.
    std::shared_ptr<BBSItem> open(const QString &url);
    void open(const std::shared_ptr<BBSItem> &item);
    // Waits until the page at `url` has been rendered (or the load ended otherwise); answers
    // whether it was rendered.
    bool waitRendered(const QString &url, int timeoutMs = PageTimeoutMs);
    // Waits until the thread opened last was asked for, no load runs and the reader's status is
    // final (rendered or failed).
    bool waitSettled(int timeoutMs = PageTimeoutMs);
    // Evaluates in the page, waiting for the answer.
    QVariant eval(const QString &script);
    QString text(const QString &script);
    // The innerText of the element with that id.
    QString sectionText(const QString &id);

private:
    std::unique_ptr<Window> m_window;
    QPointer<ThreadReaderUnderTest> m_reader;
    QString m_lastOpened;
    // Set once the start of the thread opened last has run.
    std::shared_ptr<bool> m_started;

    bool startRan() const;
};
