#pragma once

#include "screens/shell/BaseModalViewControllerDelegate.h"
#include "platform/DelegateRef.h"
#include "platform/ImagePickerController.h"

// The composers' picture picker: the desktop's picture file dialog with a Cancel button in its
// navigation item and the dismiss delegate of the app's modal screens. Only the photo library is
// available: the composers show their own texts for the camera and the album.
class VLImagePickerController : public ImagePickerController {
    Q_OBJECT
public:
    explicit VLImagePickerController(QObject *parent = nullptr);

    static bool isPhotoLibraryAvailable() { return isSourceTypeAvailable(SourceType::PhotoLibrary); }
    static bool isCameraAvailable() { return isSourceTypeAvailable(SourceType::Camera); }
    static bool isSavePhotosAlbomAvailable() { return isSourceTypeAvailable(SourceType::SavedPhotosAlbum); }

    BaseModalViewControllerDelegate *dissDelegate() const { return m_dissDelegate.get(); }
    void setDissDelegate(BaseModalViewControllerDelegate *delegate) { m_dissDelegate = delegate; }

    void cancel();
    void ZCDismissModalViewAnimated(bool animated);
    bool isLandscapeMode() const;
    QSize popPreferredContentSize() const { return QSize(320, 480); }

    bool shouldAutorotate() const override;
    int supportedInterfaceOrientations() const override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

protected:
    void viewDidLoad() override;
    void dialogRejected() override { cancel(); }

private:
    DelegateRef<BaseModalViewControllerDelegate> m_dissDelegate;
};
