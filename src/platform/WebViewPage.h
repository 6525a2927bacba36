#pragma once

#include <QWebEnginePage>

#include <functional>

// The page under a WebView: every navigation is put to the view before Chromium goes on, and a
// page can open no window of its own.
class WebViewPage : public QWebEnginePage {
    Q_OBJECT
public:
    using NavigationHook = std::function<bool(const QUrl &, NavigationType, bool isMainFrame)>;

    explicit WebViewPage(QObject *parent = nullptr);

    void setNavigationHook(NavigationHook hook) { m_hook = std::move(hook); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    NavigationHook m_hook;
};
