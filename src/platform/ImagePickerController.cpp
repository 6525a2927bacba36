#include "platform/ImagePickerController.h"

#include "platform/DialogLook.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>
#include <QVBoxLayout>

ImagePickerController::ImagePickerController(QObject *parent)
    : ViewController(parent)
{
}

ImagePickerController::~ImagePickerController() = default;

QStringList ImagePickerController::pictureNameFilters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return patterns;
}

void ImagePickerController::loadView()
{
    ViewController::loadView();
    QWidget *host = view();
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // Qt's own dialog, so that it can live inside the screen instead of a window of its own.
    m_fileDialog = new QFileDialog(host);
    m_fileDialog->setWindowFlags(Qt::Widget);
    m_fileDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Its own full palette: the screen around it may be in the night's colours, which would
    // leave Qt's widgets half dark with dark words.
    // The screen holding it too, so that the popover's frame around it matches.
    host->setPalette(DialogLook::palette());
    host->setAutoFillBackground(true);
    m_fileDialog->setPalette(DialogLook::palette());
    m_fileDialog->setAutoFillBackground(true);
    m_fileDialog->setFileMode(QFileDialog::ExistingFile);
    m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_fileDialog->setNameFilter(QStringLiteral("图片 (%1)").arg(pictureNameFilters().join(QLatin1Char(' '))));
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    m_fileDialog->setDirectory(!pictures.isEmpty() && QDir(pictures.first()).exists() ? pictures.first() : QDir::homePath());
    layout->addWidget(m_fileDialog);
    connect(m_fileDialog, &QFileDialog::fileSelected, this, [this](const QString &path) { chooseFile(path); });
    connect(m_fileDialog, &QDialog::rejected, this, [this] { dialogRejected(); });
    // Open and Cancel hide the dialog; the screen stays whole until its presenter takes it away.
    connect(m_fileDialog, &QDialog::finished, this, [this] {
        if (m_fileDialog && view()->isVisible())
            m_fileDialog->show();
    });
}

bool ImagePickerController::chooseFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    if (ImagePickerControllerDelegate *d = m_delegate.get())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(this, image, {{QStringLiteral("path"), path}});
    return true;
}

void ImagePickerController::dialogRejected()
{
    if (ImagePickerControllerDelegate *d = m_delegate.get())
        d->imagePickerControllerDidCancel(this);
}
