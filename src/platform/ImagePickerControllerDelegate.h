#pragma once

#include <QImage>
#include <QVariantMap>

class ImagePickerController;

// Hears the picture picker: a chosen picture (with its information: "path", the file chosen), or
// that the user gave up.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController *picker, const QImage &image,
                                                                     const QVariantMap &info)
    {
        (void)picker;
        (void)image;
        (void)info;
    }
    virtual void imagePickerControllerDidCancel(ImagePickerController *picker) { (void)picker; }
};
