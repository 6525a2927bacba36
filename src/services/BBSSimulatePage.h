#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of a hidden visit: every page and frame load is put to the visit's filter first, and
// the page opens no windows of its own.
class BBSSimulatePage : public QWebEnginePage {
    Q_OBJECT
public:
    using Filter = std::function<bool(const QUrl &)>;

    BBSSimulatePage(QWebEngineProfile *profile, QObject *parent = nullptr);

    void setFilter(Filter filter) { m_filter = std::move(filter); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    Filter m_filter;
};
