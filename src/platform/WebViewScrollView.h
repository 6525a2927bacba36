#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

class QWebEnginePage;

// The scrolling side of a web view's page: its scroll offset and content size as the page last
// reported them (no script runs to read them), a way to move it, and a signal on every scroll.
class WebViewScrollView : public QObject {
    Q_OBJECT
public:
    // Without a page it only keeps what it is told (a stand-in, as tests use).
    explicit WebViewScrollView(QWebEnginePage *page = nullptr, QObject *parent = nullptr);

    QPointF contentOffset() const { return m_offset; }
    QSizeF contentSize() const { return m_size; }

    // Scrolls the page; the new offset comes back through didScroll once the page has moved.
    virtual void setContentOffset(const QPointF &offset, bool animated);

    bool showsVerticalScrollIndicator() const { return m_showsIndicator; }
    // The page's own scroll bars; pages loaded from now on follow it.
    void setShowsVerticalScrollIndicator(bool shows);

    // What the page reported (the web view feeds these; a stand-in may be fed by hand).
    void takeContentOffset(const QPointF &offset);
    void takeContentSize(const QSizeF &size);

Q_SIGNALS:
    void didScroll();
    void contentSizeChanged();

private:
    QPointer<QWebEnginePage> m_page;
    QPointF m_offset;
    QSizeF m_size;
    bool m_showsIndicator = true;
};
