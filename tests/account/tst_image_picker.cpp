// The composers' picture picker: a file dialog of pictures that hands a chosen picture over as an
// image, Cancel from its bar button or its dialog, the dismiss delegate, and what is available.
#include "MolanTest.h"

#include "platform/BarButtonItem.h"
#include "platform/NavigationItem.h"
#include "screens/account/VLImagePickerController.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Records each pick and cancel the picker reports. One pick adds to both lists, so the same index
// in images and paths belongs to the same file.
struct PickRecorder : ImagePickerControllerDelegate {
    QList<QImage> images;
    QStringList paths;
    int cancels = 0;
    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController *, const QImage &image, const QVariantMap &info) override
    {
        images << image;
        // A missing key would give an empty string here, so a picker that left out the path fails
        // the later path comparison instead of crashing.
        paths << info.value(QStringLiteral("path")).toString();
    }
    void imagePickerControllerDidCancel(ImagePickerController *) override { ++cancels; }
};

// Writes down the order of the dismiss callbacks and the screen each one was given, so one
// comparison checks both order and count.
struct DismissRecorder : BaseModalViewControllerDelegate {
    QStringList calls;
    QList<ViewController *> screens;
    void willDissModalViewController(ViewController *c) override { calls << QStringLiteral("will"); screens << c; }
    void DidDissModalViewController(ViewController *c) override { calls << QStringLiteral("did"); screens << c; }
};

} // namespace

class TestImagePicker : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes a one-colour picture into the temporary directory and returns its full path. The
    // format argument picks the encoder, not the suffix of the name. Callers use a different size
    // for each file, so the size of a received image tells which file it came from.
    QString picture(const QString &name, const QSize &size, const char *format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = m_dir.filePath(name);
        image.save(path, format);
        return path;
    }

private slots:
    void availability()
    {
        QVERIFY(VLImagePickerController::isPhotoLibraryAvailable());
        QVERIFY(!VLImagePickerController::isCameraAvailable());
        QVERIFY(!VLImagePickerController::isSavePhotosAlbomAvailable());
        VLImagePickerController picker;
        QCOMPARE(picker.popPreferredContentSize(), QSize(320, 480));
        QVERIFY(picker.shouldAutorotate());  // the desktop answers as a tablet: every way up
        QCOMPARE(picker.supportedInterfaceOrientations(), InterfaceOrientationMask::All);
    }

    void filterOffersPictures()
    {
        VLImagePickerController picker;
        // The comma operator calls view() first and drops its result, so the dialog is asked for
        // once the view has been requested.
        QFileDialog *dialog = (picker.view(), picker.fileDialog());
        QVERIFY(dialog);
        // The filters are joined into one string, so a pattern is found whichever filter entry
        // holds it.
        const QString filter = dialog->nameFilters().join(QLatin1Char(' '));
        for (const char *pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp"})
            QVERIFY2(filter.contains(QLatin1String(pattern)), pattern);
        QVERIFY(!filter.contains(QLatin1String("*.txt")));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    }

    // A picture chosen in the dialog arrives as an image; a file that is no picture does not.
    void choosingAPicture()
    {
        const QString png = picture(QStringLiteral("blue.png"), QSize(64, 48), "PNG");
        const QString jpg = picture(QStringLiteral("blue.jpg"), QSize(30, 20), "JPG");
        // The name ends in .png but the content is HTML, so the name filter would let it through
        // and the picker has to refuse it by reading it.
        const QString fake = m_dir.filePath(QStringLiteral("fake.png"));
        {
            // The inner block destroys the QFile, which closes and flushes it before the picker
            // reads the same path.
            QFile file(fake);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html>not a picture</html>");
        }
        VLImagePickerController picker;
        PickRecorder recorder;
        picker.setDelegate(&recorder);
        QFileDialog *dialog = (picker.view(), picker.fileDialog());
        picker.view()->resize(700, 480);
        picker.view()->show();

        dialog->setDirectory(m_dir.path());
        dialog->selectFile(png);
        const QString shots = qEnvironmentVariable("MOLAN_SHOTS_DIR");
        if (!shots.isEmpty())
            picker.view()->grab().save(shots + QStringLiteral("/image_picker.png"));
        // The button box is a child widget of Qt's own dialog, and clicking its button runs the
        // same path as a user's click.
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Open));
        buttons->button(QDialogButtonBox::Open)->click();  // as the user presses Open
        // No wait is needed: the pick has to reach the delegate before click() returns.
        QCOMPARE(recorder.images.size(), 1);
        QCOMPARE(recorder.images.first().size(), QSize(64, 48));
        // PNG keeps colours exactly, so the fill colour can be compared. The JPEG below is
        // compared by size alone.
        QCOMPARE(recorder.images.first().pixelColor(10, 10), QColor(40, 120, 200));
        QCOMPARE(recorder.paths.first(), png);
        // An accepted QDialog normally hides itself. Here it has to stay shown, so that another
        // picture can be chosen.
        QVERIFY(dialog->isVisible());

        QVERIFY(picker.chooseFile(jpg));
        QCOMPARE(recorder.images.last().size(), QSize(30, 20));
        // A refused file returns false and tells the delegate nothing, neither a pick nor a
        // cancel. The total below therefore stays at two: the PNG and the JPEG.
        QVERIFY(!picker.chooseFile(fake));
        QVERIFY(!picker.chooseFile(m_dir.filePath(QStringLiteral("gone.png"))));
        QCOMPARE(recorder.images.size(), 2);
        QCOMPARE(recorder.cancels, 0);
    }

    // Cancel in the navigation item and the dialog's own Cancel both tell the delegate.
    void cancelling()
    {
        VLImagePickerController picker;
        PickRecorder recorder;
        picker.setDelegate(&recorder);
        picker.view();
        BarButtonItem *cancel = picker.navigationItem()->leftBarButtonItem();
        QVERIFY(cancel);
        QVERIFY(cancel->isSystemItem());
        QCOMPARE(cancel->systemItem(), BarButtonItem::SystemItem::Cancel);
        // Triggers the bar item in code, with no bar on the screen.
        cancel->trigger();
        QCOMPARE(recorder.cancels, 1);
        auto *buttons = picker.fileDialog()->findChild<QDialogButtonBox *>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Cancel));
        buttons->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(recorder.cancels, 2);
        QVERIFY(recorder.images.isEmpty());
        picker.setDelegate(nullptr);
        picker.cancel();  // no delegate: nothing to tell
    }

    void dismissDelegate()
    {
        VLImagePickerController picker;
        DismissRecorder recorder;
        picker.setDissDelegate(&recorder);
        picker.ZCDismissModalViewAnimated(true);
        // Both calls have arrived when the dismissal returns, even though it was asked to animate,
        // and "will" comes before "did".
        QCOMPARE(recorder.calls, (QStringList{QStringLiteral("will"), QStringLiteral("did")}));
        QCOMPARE(recorder.screens, (QList<ViewController *>{&picker, &picker}));
        picker.setDissDelegate(nullptr);
        picker.ZCDismissModalViewAnimated(false);
        // With the delegate cleared the dismissal still runs, and the count stays at the two calls
        // from before.
        QCOMPARE(recorder.calls.size(), 2);
    }
};

MOLAN_TEST_MAIN(TestImagePicker)
#include "tst_image_picker.moc"
