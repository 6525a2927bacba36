#pragma once

#include <QObject>
#include <QString>

class HttpRequest;

// Whether the running version is under review, as the maker's server says in the app's
// "conf.plist" ("review", "review_v"). Review mode is on from process start and after every
// reset (entering the background) until the server answers for the running version; the server
// is asked at most once per foreground period. Every accepted answer posts "APP_REVIEW_CHANGE".
class ReviewSwitch : public QObject {
    Q_OBJECT
public:
    explicit ReviewSwitch(QObject *parent = nullptr);

    // The process-wide switch; once made, Utility::isInReview (ReviewState) answers through it.
    static ReviewSwitch *shared();

    // The review flag, asking the server first when it has not been asked in this period. A
    // known server version that differs from the running one answers NO without asking.
    bool isInReview();
    // Review mode on again, and the next isInReview() may ask the server.
    void resetConf();

    // The flag as it stands, without asking.
    bool reviewFlag() const { return m_review; }
    bool isAsked() const { return m_asked; }
    // The "review_v" of the last accepted answer; null until one arrives or while a request runs.
    QString serverVersion() const { return m_serverVersion; }

private:
    void requestConf();
    void handleAnswer(const QByteArray &data, const QString &runningVersion);

    bool m_review = true;
    bool m_asked = false;
    QString m_serverVersion;
};
