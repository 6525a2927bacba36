#pragma once

#include "BBSDelegate.h"
#include "PostNewThreadProtocal.h"
#include "ReplyTextThreadProtocal.h"

// This app's delegate: its store, analytics and ad identifiers, the extraction-rule refresh each
// time it shows, the new-thread entry and the new-thread composer's posting steps
// (AppDelegateNewThread.cpp).
class AppDelegate : public BBSDelegate, public PostNewThreadProtocal, public ReplyTextThreadProtocal {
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

    // ---- posting steps of the new-thread composer
    bool PostNewThreadInsertImageIsLocalAndError(NewThreadComposerScreen *sender, BBSPostImage *image, bool isLocal,
                                                 int &error) override;
    HttpRequest *PostNewThreadRequestMessageWithDescriptionAndError(NewThreadComposerScreen *sender, const QString &text,
                                                                   QString &description, int &error) override;
    QString PostNewThreadHandleResultResult(NewThreadComposerScreen *sender, HttpRequest *request, int &result) override;
    // The composer asks for a verification code through the reply steps.
    bool getVerifyCode(ReplyTextViewController *sender) override;
    void PostNewThreadResult(bool success, const QString &text);

private:
    QString m_lastVerifyCode;
};
