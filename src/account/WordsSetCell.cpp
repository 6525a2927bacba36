#include "WordsSetCell.h"

#include "Settings.h"
#include "UiClassRegistry.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<WordsSetCell>(QStringLiteral("WordsSetCell"));
    return true;
}();

void setTextColor(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

WordsSetCell::WordsSetCell(QWidget *parent)
    : TableViewCell(CellStyle::Default, QString(), parent)
{
    Q_UNUSED(registered)
}

void WordsSetCell::awakeFromNib()
{
    adoptChildrenIntoContentView();
    m_name = contentView()->findChild<QLabel *>(QStringLiteral("name"));
    m_contentLabel = contentView()->findChild<QLabel *>(QStringLiteral("contentLabel"));
}

void WordsSetCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    setBackgroundColor(settings->backgroundColor());
    setTextColor(m_name, settings->frontColor());
    setTextColor(m_contentLabel, settings->frontGrayColor());
}
