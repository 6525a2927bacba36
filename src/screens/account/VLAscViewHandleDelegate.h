#pragma once

#include <QString>

class HttpRequest;
class VLAscView;

// What the verification-code panel asks of its host: the requests it sends and how to read their
// answers. The panel knows no server. Every operation is optional; the defaults answer nothing or
// NO, except that a typed code is checked by default.
class VLAscViewHandleDelegate {
public:
    virtual ~VLAscViewHandleDelegate() = default;

    // A new request for the event (2 fetch a picture, 3 check a code), handed to the panel, which
    // owns it from then on; nullptr for none.
    virtual HttpRequest *VLAscViewStartHttpRequestEvent(VLAscView *view, int event);
    // Reads a picture answer (normally through VLAscView::loadVerityImageData); whether it was one.
    virtual bool VLAscViewHandleGetVerityCodeRequest(VLAscView *view, HttpRequest *request);
    // Judges a code-check answer.
    virtual bool VLAscViewHandleSubmitVerityCodeRequest(VLAscView *view, HttpRequest *request);
    virtual void VLAscViewHandleRequestError(VLAscView *view, HttpRequest *request, const QString &error);
    virtual void VLAscViewHandleHTTPRequestProgress(VLAscView *view, double progress);
    // Whether a rejected code fetches a new picture.
    virtual bool VLAscViewAutoGetCode(VLAscView *view);
    // NO: a typed code is taken as entered, with no check request.
    virtual bool VLAscViewNeedSubmit(VLAscView *view);
};
