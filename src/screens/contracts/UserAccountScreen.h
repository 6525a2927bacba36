#pragma once

#include <memory>

class BBSAuthor;

// What the reader hands the user page of a poster (the screen registered as
// "UserAccountViewController"): the author the page shows.
class UserAccountScreen {
public:
    virtual ~UserAccountScreen() = default;
    virtual void setAuthor(std::shared_ptr<BBSAuthor> author) = 0;
};
