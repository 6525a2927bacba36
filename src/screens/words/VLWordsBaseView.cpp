#include "screens/words/VLWordsBaseView.h"

#include "services/BBSComWordManager.h"
#include "foundation/Common/Utility.h"
#include "platform/StoredFile.h"
#include "platform/StoredFileWriter.h"

#include <QResizeEvent>

namespace {
const QString kDefaultWords = QStringLiteral("BBSComwords.plist");
const QString kCustomWords = QStringLiteral("BBSCustomComwords.plist");
} // namespace

VLWordsBaseView::VLWordsBaseView(QWidget *parent)
    : QWidget(parent)
{
}

VLWordsBaseView::~VLWordsBaseView() = default;

QString VLWordsBaseView::defaultWordsPath()
{
    return Utility::appResourceFile(kDefaultWords);
}

QString VLWordsBaseView::customWordsPath()
{
    return Utility::appDocumentsFile(kCustomWords);
}

void VLWordsBaseView::loadDataSource()
{
    makeManagers(false);
}

void VLWordsBaseView::reloadDataSource()
{
    m_mCWM.reset();
    m_mCustomWM.reset();
    makeManagers(true);
}

void VLWordsBaseView::makeManagers(bool again)
{
    if (again || !m_mCWM)
        m_mCWM = BBSComWordManager::initWithPath(defaultWordsPath());
    if (again || !m_mCustomWM) {
        // Without a seed to copy there is no file, and so no manager: the defaults still show.
        copyComWordsToDocumentsDirAtomically(false);
        m_mCustomWM = BBSComWordManager::initWithPath(customWordsPath());
    }
}

bool VLWordsBaseView::updateCuostomDataSource()
{
    return m_mCustomWM && m_mCustomWM->update();
}

bool VLWordsBaseView::copyComWordsToDocumentsDirAtomically(bool force)
{
    const QString target = customWordsPath();
    if (target.isEmpty())
        return false;
    StoredFileWriter &writer = StoredFileWriter::shared();
    // The user's file as last saved: on the disk, or handed over and still waiting for it (a
    // full disk at first use), which a copy of the seed must not replace.
    if (!force && (Utility::FileIsExist(target) || writer.read(target).outcome != StoredFile::Outcome::Missing))
        return true;
    const StoredFile::Contents seed = StoredFile::read(Utility::appResourceFile(kCustomWords));
    if (seed.outcome != StoredFile::Outcome::Read)
        return false;
    // Saved as every later change of the list is: it reads back at once, and a disk that does not
    // take it has it told, kept and tried again, so the user's first phrase is never lost with it.
    writer.save({target, seed.bytes});
    return true;
}

void VLWordsBaseView::layoutSubviews()
{
    loadDataSource();
}

void VLWordsBaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}
