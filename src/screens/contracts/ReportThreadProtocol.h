#pragma once

#include <QString>

class HttpRequest;
class ReportScreen;

// What the report screen asks its owner at each step of a report, with the result codes of the
// reply composer's steps (ReplyTextThreadProtocal). Every operation is optional.
class ReportThreadProtocol {
public:
    virtual ~ReportThreadProtocol() = default;

    virtual QString ReportPostWithHandleLogin(ReportScreen *sender, int &error)
    {
        Q_UNUSED(sender) Q_UNUSED(error) return QString();
    }
    virtual HttpRequest *ReportPostRequestMessageWithDescriptionAndError(ReportScreen *sender, const QString &text,
                                                                        QString &description, int &error)
    {
        Q_UNUSED(sender) Q_UNUSED(text) Q_UNUSED(description) Q_UNUSED(error) return nullptr;
    }
    virtual QString ReportPostHandleResultResult(ReportScreen *sender, HttpRequest *request, int &result)
    {
        Q_UNUSED(sender) Q_UNUSED(request) Q_UNUSED(result) return QString();
    }
    virtual void ReportPostCancel(ReportScreen *sender) { Q_UNUSED(sender) }
    virtual void ReportPostFinish(ReportScreen *sender) { Q_UNUSED(sender) }
};
