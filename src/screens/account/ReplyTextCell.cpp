/*
 * Holds the editable text of a post and converts it to the line endings used for sending.
 * awakeFromNib finds the text view, paints the row and the view in the theme's colours and lays
 * them out; later layouts keep the view inside its margin. Without a text view the methods do
 * nothing, or answer with a null text and no focus.
 */
#include "screens/account/ReplyTextCell.h"

#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QPlainTextEdit>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<ReplyTextCell>(QStringLiteral("ReplyTextCell"));
    return true;
}();
} // namespace

ReplyTextCell::ReplyTextCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
}

ReplyTextCell *ReplyTextCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<ReplyTextCell *>(Utility::loadNib(QStringLiteral("ReplyTextCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("ReplyTextCell"));
    return cell;
}

void ReplyTextCell::awakeFromNib()
{
    adoptChildrenIntoContentView();
    m_mTextView = contentView()->findChild<QPlainTextEdit *>(QStringLiteral("mTextView"));
    const Settings *settings = Settings::defaultSetting();
    setBackgroundColor(settings->backgroundColor2());
    // Cell, content view and text base take the same colour, so the margin around the text does
    // not show as a frame.
    setFilledBackground(contentView(), settings->backgroundColor2());
    if (m_mTextView) {
        QPalette palette = m_mTextView->palette();
        palette.setColor(QPalette::Text, settings->frontColor());
        palette.setColor(QPalette::Base, settings->backgroundColor2());
        m_mTextView->setPalette(palette);
    }
    layoutSubviews();
}

void ReplyTextCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The margin is 10 points at the sides and 6 above and below: a content view of 300 × 200
    // gives a text view of 280 × 188 at (10, 6).
    if (m_mTextView)
        m_mTextView->setGeometry(contentView()->rect().adjusted(10, 6, -10, -6));
}

QString ReplyTextCell::replyTextFrom(const QString &text)
{
    QString sent = text;
    // The input must hold bare line feeds, as toPlainText gives them: "a\nb" becomes "a\r\nb",
    // while an existing pair would gain a second carriage return.
    sent.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return sent;
}

QString ReplyTextCell::replyText() const
{
    return m_mTextView ? replyTextFrom(m_mTextView->toPlainText()) : QString();
}

void ReplyTextCell::clearText()
{
    if (m_mTextView)
        m_mTextView->clear();
}

void ReplyTextCell::showKeyBoard()
{
    if (m_mTextView && !m_mTextView->hasFocus())
        m_mTextView->setFocus(Qt::OtherFocusReason);
}

void ReplyTextCell::hidKeyBoard()
{
    if (m_mTextView && m_mTextView->hasFocus())
        m_mTextView->clearFocus();
}

bool ReplyTextCell::isFirstResponder() const
{
    return m_mTextView && m_mTextView->hasFocus();
}
