#pragma once

class MWPhoto;

// Hears how a picture record's background load ended; always called on the main thread.
class MWPhotoDelegate {
public:
    virtual ~MWPhotoDelegate() = default;
    virtual void photoDidFinishLoading(MWPhoto *photo) = 0;
    virtual void photoDidFailToLoad(MWPhoto *photo) = 0;
};
