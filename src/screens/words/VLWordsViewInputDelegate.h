#pragma once

#include <memory>

class BBSComWord;
class VLWordsView;

// Told which phrase the user picked in a phrase panel (the composer inserts its content).
class VLWordsViewInputDelegate {
public:
    virtual ~VLWordsViewInputDelegate() = default;
    virtual void VLWordsViewInputObject(VLWordsView *view, const std::shared_ptr<BBSComWord> &word) = 0;
};
