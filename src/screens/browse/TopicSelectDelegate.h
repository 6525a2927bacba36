#pragma once

#include <memory>

class BBSTopic;

// Told of the board a board chooser returns.
class TopicSelectDelegate {
public:
    virtual ~TopicSelectDelegate() = default;
    virtual void didTopicSelected(const std::shared_ptr<BBSTopic> &topic) = 0;
};
