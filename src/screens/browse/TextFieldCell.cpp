/*
 * Registers the row by name, loads it from its interface file and colours it from the theme.
 * awakeFromNib() must find the label and the field before updateBackground() can colour them. The
 * colours are copied into the widgets, so a theme change needs another updateBackground().
 */
#include "screens/browse/TextFieldCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QLabel>
#include <QLineEdit>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<TextFieldCell>(QStringLiteral("TextFieldCell"));
    return true;
}();
} // namespace

TextFieldCell *TextFieldCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<TextFieldCell *>(Utility::loadNib(QStringLiteral("TextFieldCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("TextFieldCell"));
    return cell;
}

void TextFieldCell::awakeFromNib()
{
    m_name = contentView()->findChild<QLabel *>(QStringLiteral("name"));
    m_textField = contentView()->findChild<QLineEdit *>(QStringLiteral("textField"));
    updateBackground();
}

void TextFieldCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    setBackgroundColor(settings->backgroundColor());
    setFilledBackground(contentView(), settings->backgroundColor());
    setLabelTextColor(m_name, settings->frontColor());
    if (m_textField) {
        // Changing a copy of the field's own palette keeps its other roles, such as the selection
        // colours.
        QPalette palette = m_textField->palette();
        palette.setColor(QPalette::Text, settings->frontColor());
        m_textField->setPalette(palette);
    }
}

bool TextFieldCell::isFirstResponder() const
{
    // False as well when the interface file had no textField.
    return m_textField && m_textField->hasFocus();
}
