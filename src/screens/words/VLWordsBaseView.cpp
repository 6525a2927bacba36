#include "screens/words/VLWordsBaseView.h"

#include "services/BBSComWordManager.h"
#include "foundation/Common/Utility.h"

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
        // A failed copy leaves no file, and so no manager: the defaults still show.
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
    if (!force && Utility::FileIsExist(customWordsPath()))
        return true;
    return Utility::CpFile(Utility::appResourceFile(kCustomWords), Utility::appDocumentsDir());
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
