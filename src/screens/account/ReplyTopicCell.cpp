/*
 * Builds a table row from its interface file: loading casts the result and gives it the identifier
 * it is reused under, and waking finds its two labels and paints them gray.
 */
#include "screens/account/ReplyTopicCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<ReplyTopicCell>(QStringLiteral("ReplyTopicCell"));
    return true;
}();
} // namespace

ReplyTopicCell::ReplyTopicCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
}

ReplyTopicCell *ReplyTopicCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<ReplyTopicCell *>(Utility::loadNib(QStringLiteral("ReplyTopicCell")));
    // Null when loading gave nothing or a widget of another class; the caller then gets that null.
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("ReplyTopicCell"));
    return cell;
}

void ReplyTopicCell::awakeFromNib()
{
    // Comes first because both labels are searched for under the content view.
    adoptChildrenIntoContentView();
    m_topicLabel = contentView()->findChild<QLabel *>(QStringLiteral("topicLabel"));
    m_name = contentView()->findChild<QLabel *>(QStringLiteral("name"));
    const QColor gray = Settings::defaultSetting()->frontGrayColor();
    setLabelTextColor(m_topicLabel, gray);
    setLabelTextColor(m_name, gray);
    initCommon();
}
