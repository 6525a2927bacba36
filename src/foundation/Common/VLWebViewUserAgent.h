#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWebEnginePage;

// Finds out which User-Agent the app's web views really send: a throw-away page starts to load
// the sites table's "userAgentProbe" address, the request is caught and refused before it leaves
// (the probe page is never fetched), and its User-Agent is kept. Main thread only; the wait lets
// events flow and has a limit.
class VLWebViewUserAgent : public QObject {
    Q_OBJECT
public:
    static constexpr int WaitLimitMs = 15000;

    explicit VLWebViewUserAgent(QObject *parent = nullptr);
    ~VLWebViewUserAgent() override;

    // Null when the load ended without offering a request.
    QString userAgentString();

    QString userAgent() const { return m_userAgent; }
    void setUserAgent(const QString &userAgent) { m_userAgent = userAgent; }
    bool mFlag() const { return m_mFlag; }
    void setMFlag(bool flag) { m_mFlag = flag; }

private:
    QPointer<QWebEnginePage> m_webView;
    QString m_userAgent;
    bool m_mFlag = false;
};
