#pragma once

#include "platform/HttpRequest.h"

#include <QString>
#include <QUrl>

#include <memory>

// The desktop User-Agent policy. Every run makes one random desktop User-Agent; the web views'
// own User-Agent is read once per installation (kept in user defaults under "DBS_BBUSERAGEENT");
// web views are switched to the desktop one and back through the User-Agent they are to send
// (the registered "UserAgent" default, applied to every web view of the app). While the overwrite
// is set up, a request of this class can not be given another User-Agent. Main thread only.
class VLMutableURLRequest : public HttpRequest {
    Q_OBJECT
public:
    explicit VLMutableURLRequest(const QUrl &url = QUrl(), QObject *parent = nullptr);
    // A request for the URL; null when the URL is empty or not valid.
    static std::unique_ptr<VLMutableURLRequest> requestWithURL(const QUrl &url);

    // The desktop User-Agent of this run, made on first call.
    static QString PCUserAgent();
    // The web views' own User-Agent; null when it can not be read.
    static QString defaultUserAgent();
    // Web views send `userAgent`, or the desktop one for a null text (the web views' own
    // User-Agent is captured first, before it is overridden).
    static void SetUserAgent(const QString &userAgent);
    // Web views send their own User-Agent again (nothing when it is unknown).
    static void ResetApplicationUserAgent();
    // Web views send the desktop User-Agent and requests of this class are held to it. Calling it
    // again while set up changes nothing.
    static void setupUserAgentOverwrite();
    // Ends the overwrite; web views send their own User-Agent again.
    static void unSetupUserAgentOverwrite();
    static bool isUserAgentOverwriteSetUp();
    // What web views are to send (the registered "UserAgent" default); null before any is set.
    static QString registeredUserAgent();

    // A header of this request: while the overwrite is set up, a "User-Agent" (any case) becomes
    // the desktop one; other fields are set as given.
    void setValue(const QString &value, const QString &field);
    // The same rule for headers set by their byte names.
    void setRequestHeader(const QByteArray &name, const QByteArray &value) override;
};
