/*
 * Builds the read-only title row from its interface file, finds the value label by object name,
 * and colours caption and value from the current settings. textString and clearText then work on
 * that label, so both depend on awakeFromNib having run.
 */
#include "screens/account/ReportTitleCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Runs during static initialisation, so the class name is registered without waiting for a first
// loadFromNib call.
const bool registered = [] {
    UiClassRegistry::registerWidget<ReportTitleCell>(QStringLiteral("ReportTitleCell"));
    return true;
}();
} // namespace

ReportTitleCell::ReportTitleCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : PostTitleCell(style, reuseIdentifier, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

ReportTitleCell *ReportTitleCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<ReportTitleCell *>(Utility::loadNib(QStringLiteral("ReportTitleCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("ReportTitleCell"));
    return cell;
}

void ReportTitleCell::awakeFromNib()
{
    takeOutlets();
    m_mNameValue = contentView()->findChild<QLabel *>(QStringLiteral("mNameValue"));
    setLabelTextColor(name(), Settings::defaultSetting()->frontColor());
    setLabelTextColor(m_mNameValue, Settings::defaultSetting()->frontGrayColor());
    // A field that a layout may still carry must not take the focus either.
    if (QLineEdit *field = mTextFiled())
        field->setFocusPolicy(Qt::NoFocus);
    initCommon();
}

// A null label, whether missing from the layout or already destroyed, reads as an empty string;
// clearText skips it likewise.
QString ReportTitleCell::textString() const
{
    return m_mNameValue ? m_mNameValue->text() : QString();
}

void ReportTitleCell::clearText()
{
    if (m_mNameValue)
        m_mNameValue->clear();
}
