/*
 * Builds a row of grey labels and two choice buttons from an interface file and recolours it when
 * the theme changes. cellFromNib makes the widget by class name and stamps that name on it for
 * reuse. awakeFromNib first gathers the named children into guarded pointers, then runs
 * loadFromNib, which paints the texts and puts the arrows on the buttons. A child that the
 * interface file lacks stays a null pointer, and the button helpers skip it.
 */
#include "screens/account/OwnerAndTopicCell.h"

#include "platform/AppPaths.h"
#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>

namespace {
// Registers the class as a side effect of static initialisation, under the same name that
// cellFromNib uses by default.
const bool registered = [] {
    UiClassRegistry::registerWidget<OwnerAndTopicCell>(QStringLiteral("OwnerAndTopicCell"));
    return true;
}();
} // namespace

OwnerAndTopicCell::OwnerAndTopicCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
}

OwnerAndTopicCell *OwnerAndTopicCell::cellFromNib(const QString &className)
{
    Q_UNUSED(registered)
    QWidget *made = Utility::loadNib(className);
    auto *cell = qobject_cast<OwnerAndTopicCell *>(made);
    // A widget of another class has no owner yet, so it is deleted here; when no widget was made,
    // deleting null does nothing.
    if (!cell) {
        delete made;
        return nullptr;
    }
    cell->setReuseIdentifier(className);
    return cell;
}

void OwnerAndTopicCell::awakeFromNib()
{
    // The children move under the content view first, because the lookups below search there.
    adoptChildrenIntoContentView();
    QWidget *content = contentView();
    m_ownerLabel = content->findChild<QLabel *>(QStringLiteral("ownerLabel"));
    m_ownerHeaderLabel = content->findChild<QLabel *>(QStringLiteral("ownerHeaderLabel"));
    m_rightNameLabel = content->findChild<QLabel *>(QStringLiteral("rightNameLabel"));
    m_areaBtn = content->findChild<QAbstractButton *>(QStringLiteral("areaBtn"));
    m_topicBtn = content->findChild<QAbstractButton *>(QStringLiteral("topicBtn"));
    m_rightImageView = content->findChild<QLabel *>(QStringLiteral("rightImageView"));
    initCommon();
    loadFromNib();
}

void OwnerAndTopicCell::setButtonImage(QAbstractButton *button, const QString &imageName)
{
    if (!button)
        return;
    button->setIcon(imageName.isEmpty() ? QIcon() : QIcon(AppPaths::resourceFile(imageName)));
}

void OwnerAndTopicCell::paintTexts()
{
    const QColor gray = Settings::defaultSetting()->frontGrayColor();
    setLabelTextColor(m_rightNameLabel, gray);
    setLabelTextColor(m_ownerLabel, gray);
    setLabelTextColor(m_ownerHeaderLabel, gray);
    for (QAbstractButton *button : {m_areaBtn.data(), m_topicBtn.data()}) {
        if (!button)
            continue;
        // The palette is copied, changed and set back, so the button's other colours survive.
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, gray);
        button->setPalette(palette);
    }
}

void OwnerAndTopicCell::loadFromNib()
{
    paintTexts();
    setButtonImage(m_areaBtn, QStringLiteral("nav_title_down.png"));
    setButtonImage(m_topicBtn, QStringLiteral("nav_title_down.png"));
}

void OwnerAndTopicCell::updateBackground()
{
    // The base class does its part first; the texts are then repainted with the grey of the
    // current theme.
    VLTableViewCell::updateBackground();
    paintTexts();
}
