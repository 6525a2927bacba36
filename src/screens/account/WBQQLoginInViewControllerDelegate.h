#pragma once

#include <QString>

class HttpRequest;
class WBQQLoginSignInViewController;

// Told by the social sign-in page when the passport has answered its request for the return
// address: the delegate reads the answer and says whether the user is now logged in, with a
// message for the page to show when not.
class WBQQLoginInViewControllerDelegate {
public:
    virtual ~WBQQLoginInViewControllerDelegate() = default;
    virtual bool WBQQLoginInViewController(WBQQLoginSignInViewController *page, HttpRequest *request,
                                           QString *faliedPromptMessage) = 0;
};
