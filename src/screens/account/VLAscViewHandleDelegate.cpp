/*
 * Supplies the answers for a host that overrides nothing: with no request to send, the view's
 * startRequest() returns false and no picture is fetched.
 */
#include "screens/account/VLAscViewHandleDelegate.h"

HttpRequest *VLAscViewHandleDelegate::VLAscViewStartHttpRequestEvent(VLAscView *, int)
{
    return nullptr;
}

bool VLAscViewHandleDelegate::VLAscViewHandleGetVerityCodeRequest(VLAscView *, HttpRequest *)
{
    return false;
}

bool VLAscViewHandleDelegate::VLAscViewHandleSubmitVerityCodeRequest(VLAscView *, HttpRequest *)
{
    return false;
}

void VLAscViewHandleDelegate::VLAscViewHandleRequestError(VLAscView *, HttpRequest *, const QString &)
{
}

void VLAscViewHandleDelegate::VLAscViewHandleHTTPRequestProgress(VLAscView *, double)
{
}

bool VLAscViewHandleDelegate::VLAscViewAutoGetCode(VLAscView *)
{
    return false;
}

// Yes by default, so submit() goes on to a check request instead of accepting the typed code at
// once.
bool VLAscViewHandleDelegate::VLAscViewNeedSubmit(VLAscView *)
{
    return true;
}
