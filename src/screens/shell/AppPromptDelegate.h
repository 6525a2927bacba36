#pragma once

#include "platform/Error.h"

class AppPrompt;

// The receiver of an update-prompt entry's store lookup.
class AppPromptDelegate {
public:
    virtual ~AppPromptDelegate() = default;
    // The lookup has ended; `error` is null on success.
    virtual void AppPromptUpdateDidFinished(AppPrompt *prompt, const Error &error) = 0;
};
