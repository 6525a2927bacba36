#pragma once

#include <memory>

class BBSPost;
class ThreadViewController;

// What the reader hands its report screen (the screen of `reportViewControllerClass`): the reader
// that sends the report, and the post reported.
class ReportScreen {
public:
    virtual ~ReportScreen() = default;
    virtual void setReportDelegate(ThreadViewController *reader) = 0;
    virtual void setReportPoster(std::shared_ptr<BBSPost> post) = 0;
    virtual std::shared_ptr<BBSPost> reportPoster() const = 0;
};
