/*
 * Draws a count over a badge picture at the right end of a row. The number label is a child of the
 * picture, so showing, hiding or moving the picture carries the number along. setBadgeCount sets
 * the text, its size and whether the badge is seen, while layoutSubviews only places it.
 */
#include "screens/browse/BadgedCell.h"

#include "platform/AppPaths.h"
#include "platform/UiClassRegistry.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<BadgedCell>(QStringLiteral("BadgedCell"));
    return true;
}();

constexpr int kBadgeWidth = 32;
constexpr int kBadgeHeight = 20;
constexpr int kBadgeRight = 10;
constexpr int kLabelInset = 4;
} // namespace

BadgedCell::BadgedCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    Q_UNUSED(registered)
    m_badgeView = new QLabel(contentView());
    m_badgeView->setObjectName(QStringLiteral("badgeView"));
    m_badgeView->setPixmap(QPixmap(AppPaths::resourceFile(QStringLiteral("Badge.png"))));
    m_badgeView->setScaledContents(true);

    m_badgeLabel = new QLabel(m_badgeView);
    m_badgeLabel->setObjectName(QStringLiteral("badgeLabel"));
    m_badgeLabel->setAlignment(Qt::AlignCenter);
    m_badgeLabel->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = m_badgeLabel->font();
    font.setBold(true);
    font.setPixelSize(14);
    m_badgeLabel->setFont(font);
    QPalette palette = m_badgeLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::HighlightedText, QColor::fromRgbF(0.008f, 0.435f, 0.929f, 1.0f));
    m_badgeLabel->setPalette(palette);
    // The inset on both sides leaves the number 32 - 2 * 4 = 24 pixels, the room setBadgeCount
    // fits it into.
    m_badgeLabel->setGeometry(kLabelInset, 0, kBadgeWidth - 2 * kLabelInset, kBadgeHeight);

    // Matches the starting count of 0, so a fresh cell shows no badge.
    m_badgeView->hide();
    layoutSubviews();
}

void BadgedCell::setBadgeCount(qint64 count)
{
    m_badgeCount = count;
    if (!m_badgeView || !m_badgeLabel)
        return;
    // Only zero hides the badge; a negative count is shown with its sign.
    if (count == 0) {
        m_badgeView->hide();
        return;
    }
    const QString text = QString::number(count);
    m_badgeLabel->setText(text);
    // A count wider than the badge shrinks to fit it.
    QFont font = m_badgeLabel->font();
    // Starts from the full size each time, so a short count after a long one grows back. The loop
    // below ends at 1 pixel even if the text is still too wide.
    font.setPixelSize(14);
    const int room = m_badgeLabel->width();
    while (font.pixelSize() > 1 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    m_badgeLabel->setFont(font);
    m_badgeView->show();
    m_badgeView->raise();
}

void BadgedCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_badgeView)
        return;
    // In a content area of 320 by 44 the badge lands at x = 320 - 32 - 10 = 278 and y = 22 - 10 =
    // 12.
    const QRect content = contentView()->rect();
    m_badgeView->setGeometry(content.width() - kBadgeWidth - kBadgeRight, content.height() / 2 - kBadgeHeight / 2,
                             kBadgeWidth, kBadgeHeight);
}
