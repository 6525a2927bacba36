#pragma once

#include <memory>

class QImage;
class Smile;

// Hears, on the main thread, how a smiley's icon fetched in the background turned out.
class SmileLoadTarget {
public:
    virtual ~SmileLoadTarget() = default;
    virtual void photoDidFinishLoading(const std::shared_ptr<Smile> &smile) { (void)smile; }
    virtual void photoDidFailToLoad(const std::shared_ptr<Smile> &smile) { (void)smile; }
};
