#include "screens/words/WordCell.h"

#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<WordCell>(QStringLiteral("WordCell"));
    return true;
}();

constexpr int kTextLeft = 15;
constexpr int kTextRight = 8;
} // namespace

WordCell::WordCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
}

WordCell *WordCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<WordCell *>(Utility::loadNib(QStringLiteral("WordCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("WordCell"));
    return cell;
}

void WordCell::awakeFromNib()
{
    adoptChildrenIntoContentView();
    m_mTextLabel = contentView()->findChild<QLabel *>(QStringLiteral("mTextLabel"));
    initCommon();
    layoutSubviews();
}

void WordCell::layoutSubviews()
{
    VLTableViewCell::layoutSubviews();
    // The text fills the row beside the accessory, which narrows the content view.
    if (m_mTextLabel) {
        const QRect area = contentView()->rect();
        m_mTextLabel->setGeometry(kTextLeft, 0, qMax(0, area.width() - kTextLeft - kTextRight), area.height());
    }
}

void WordCell::updateBackground()
{
    setNeedsDisplay();
    const Settings *settings = Settings::defaultSetting();
    if (m_mTextLabel) {
        QPalette palette = m_mTextLabel->palette();
        palette.setColor(QPalette::WindowText, settings->frontColor());
        m_mTextLabel->setPalette(palette);
    }
    // A chosen (or pressed) row lies on the theme's highlight, under the theme's text: it reads
    // by day and at night (the table's own grey is a day colour).
    QWidget *chosen = selectedBackgroundView();
    if (!chosen) {
        chosen = new QWidget;
        setSelectedBackgroundView(chosen);
    }
    setFilledBackground(chosen, settings->hightLightColor());
}
