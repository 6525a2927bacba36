/*
 * Registers the cell by name so that interface files can create it, finds its two labels when it
 * wakes, and colours them from the theme on request.
 */
#include "screens/words/WordsSetCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<WordsSetCell>(QStringLiteral("WordsSetCell"));
    return true;
}();
} // namespace

WordsSetCell::WordsSetCell(QWidget *parent)
    : TableViewCell(CellStyle::Default, QString(), parent)
{
    Q_UNUSED(registered)
}

void WordsSetCell::awakeFromNib()
{
    // Must come first: the labels are looked up in the content view, and this call puts them
    // there.
    adoptChildrenIntoContentView();
    m_name = contentView()->findChild<QLabel *>(QStringLiteral("name"));
    m_contentLabel = contentView()->findChild<QLabel *>(QStringLiteral("contentLabel"));
}

void WordsSetCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    setBackgroundColor(settings->backgroundColor());
    setLabelTextColor(m_name, settings->frontColor());
    setLabelTextColor(m_contentLabel, settings->frontGrayColor());
}
