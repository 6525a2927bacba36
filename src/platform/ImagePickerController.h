#pragma once

#include "platform/DelegateRef.h"
#include "platform/ImagePickerControllerDelegate.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <QFileDialog>

// The picture picker of the desktop: a file dialog, shown as the screen's view, that lists only
// the picture files Qt can read. Only the photo library exists here: there is no camera and no
// saved-photos album to take pictures from.
class ImagePickerController : public ViewController {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

    explicit ImagePickerController(QObject *parent = nullptr);
    ~ImagePickerController() override;

    static bool isSourceTypeAvailable(SourceType type) { return type == SourceType::PhotoLibrary; }
    // The name patterns of the picture files offered ("*.png", "*.jpg", …).
    static QStringList pictureNameFilters();

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    ImagePickerControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ImagePickerControllerDelegate *delegate) { m_delegate = delegate; }

    QFileDialog *fileDialog() const { return m_fileDialog; }
    // The file chosen: a picture goes to the delegate; a file that is no picture leaves the picker
    // open. Answers whether a picture was handed over.
    bool chooseFile(const QString &path);

protected:
    void loadView() override;
    // The dialog's own Cancel; tells the delegate by default.
    virtual void dialogRejected();

private:
    SourceType m_sourceType = SourceType::PhotoLibrary;
    DelegateRef<ImagePickerControllerDelegate> m_delegate;
    QPointer<QFileDialog> m_fileDialog;
};
