#pragma once

#include <memory>

class BBSPost;
class ReportThreadProtocol;

// What the reader hands its report screen (the screen of `reportViewControllerClass`): what sends
// the report (the reader, through the protocol alone), and the post reported.
class ReportScreen {
public:
    virtual ~ReportScreen() = default;
    virtual void setReportDelegate(ReportThreadProtocol *delegate) = 0;
    virtual void setReportPoster(std::shared_ptr<BBSPost> post) = 0;
    // The post being reported (the report request reads it).
    virtual std::shared_ptr<BBSPost> reportPoster() const { return nullptr; }
};
