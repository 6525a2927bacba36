#pragma once

#include <QString>

class BBSPostImage;

// The upload of a post's picture to the forum's photo service: a multipart POST ("gid", "app",
// "file") with the login cookies, waited for in the run loop (the window keeps painting) up to
// its time-out. On success the picture learns its address; its temporary file goes either way.
namespace BBSPostImageUpload {

constexpr double kTimeoutSeconds = 120.0;

// `originRole`: the sites role whose base URL is the Origin ("mainSite" for a new thread,
// "forumServer" for a reply).
bool upload(BBSPostImage &image, const QString &originRole);

} // namespace BBSPostImageUpload
