/*
 * Makes a title row from its interface file and wraps its line edit behind small text and focus
 * methods. awakeFromNib finds the caption and the field, then colours both from the current
 * settings. The later calls go through guarded pointers, so a row without a field answers with a
 * null text and no focus instead of crashing.
 */
#include "screens/account/PostTitleCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "foundation/Common/HintInk.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>
#include <QLineEdit>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<PostTitleCell>(QStringLiteral("PostTitleCell"));
    return true;
}();
} // namespace

PostTitleCell::PostTitleCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
}

PostTitleCell *PostTitleCell::loadFromNib()
{
    // Refers to the registration constant, which nothing else reads, so that it does not count as
    // unused.
    Q_UNUSED(registered)
    auto *cell = qobject_cast<PostTitleCell *>(Utility::loadNib(QStringLiteral("PostTitleCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("PostTitleCell"));
    return cell;
}

void PostTitleCell::takeOutlets()
{
    adoptChildrenIntoContentView();
    m_name = contentView()->findChild<QLabel *>(QStringLiteral("name"));
    // The object names must match the interface file letter for letter, "mTextFiled" included;
    // otherwise the pointer stays null and the row can't be edited.
    m_mTextFiled = contentView()->findChild<QLineEdit *>(QStringLiteral("mTextFiled"));
}

void PostTitleCell::awakeFromNib()
{
    takeOutlets();
    const Settings *settings = Settings::defaultSetting();
    const QColor gray = settings->frontGrayColor();
    setLabelTextColor(m_name, gray);
    if (m_mTextFiled) {
        QPalette palette = m_mTextFiled->palette();
        // What is typed in the theme's grey; the hint "请输入标题" fainter than it, and still
        // legible on the row's ground by day and at night.
        palette.setColor(QPalette::Text, gray);
        palette.setColor(QPalette::PlaceholderText, HintInk::between(gray, settings->backgroundColor2()));
        m_mTextFiled->setPalette(palette);
    }
    initCommon();
}

QString PostTitleCell::textString() const
{
    return m_mTextFiled ? m_mTextFiled->text() : QString();
}

void PostTitleCell::clearText()
{
    if (m_mTextFiled)
        m_mTextFiled->clear();
}

void PostTitleCell::showKeyBoard()
{
    // A disabled field or one with no focus policy is left alone, so a display-only title does not
    // take the keyboard.
    if (m_mTextFiled && m_mTextFiled->isEnabled() && m_mTextFiled->focusPolicy() != Qt::NoFocus)
        m_mTextFiled->setFocus(Qt::OtherFocusReason);
}

void PostTitleCell::hidKeyBoard()
{
    // Focus is cleared only if this field has it; focus elsewhere on the screen stays where it is.
    if (m_mTextFiled && m_mTextFiled->hasFocus())
        m_mTextFiled->clearFocus();
}

bool PostTitleCell::isFirstResponder() const
{
    return m_mTextFiled && m_mTextFiled->hasFocus();
}
