#pragma once

class CaptchaPanel;
class HttpRequest;

// What the verification-code panel asks the login that waits on it: the requests it sends and how
// to read their answers. The forum's user class answers these.
class CaptchaPanelDelegate {
public:
    virtual ~CaptchaPanelDelegate() = default;

    // A new request for the event (CaptchaPanel::Event), handed to the panel, which owns it from
    // then on; nullptr for none.
    virtual HttpRequest *VLAscViewStartHttpRequestEvent(CaptchaPanel *panel, int event) = 0;
    // Reads a picture answer (normally into CaptchaPanel::loadVerityImageData); whether it was one.
    virtual bool VLAscViewHandleGetVerityCodeRequest(CaptchaPanel *panel, HttpRequest *request) = 0;
    // Judges a code-check answer.
    virtual bool VLAscViewHandleSubmitVerityCodeRequest(CaptchaPanel *panel, HttpRequest *request) = 0;
    // Whether a rejected code fetches a new picture.
    virtual bool VLAscViewAutoGetCode(CaptchaPanel *panel) = 0;
    // Whether a typed code is checked by a request before it is taken.
    virtual bool VLAscViewNeedSubmit(CaptchaPanel *panel) = 0;
};
