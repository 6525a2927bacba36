#pragma once

#include "BBSDelegate.h"

// This app's delegate: its store, analytics and ad identifiers, the extraction-rule refresh each
// time it shows, and the new-thread entry.
class AppDelegate : public BBSDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate *shareAppDelegate();

    QString appID() const override;
    QString trackerWithTrackingId() const override;
    QString adCenterID() const override;
    // Asks the extraction-rule store to update its rules in the background.
    void applicationShow() override;
    void postNewThread(std::shared_ptr<BBSTopic> topic) override;

    // The last verification code of the posting flow.
    QString lastVerifyCode() const { return m_lastVerifyCode; }
    void setLastVerifyCode(const QString &code) { m_lastVerifyCode = code; }

private:
    QString m_lastVerifyCode;
};
