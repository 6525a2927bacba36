#pragma once

#include <QString>

// What the new-thread request reads of the composer that sends it: the chosen board and the
// title the user typed.
class NewThreadComposerScreen {
public:
    virtual ~NewThreadComposerScreen() = default;
    virtual QString selectAreaStr() const = 0;
    virtual QString postTitle() const = 0;
};
