/*
 * Lays out one page of smilies as icon buttons, left to right with a wrap at the panel's width.
 * Each call of layoutButtonWithAction discards the old buttons and reads the icon files again, so
 * the smilies and the geometry must be set first.
 */
#include "screens/account/SmilesPanel.h"

#include "screens/account/Smile.h"

#include <QToolButton>

namespace {
const char *const kTag = "smileTag";
}

SmilesPanel::SmilesPanel(QWidget *parent)
    : QWidget(parent)
{
}

int SmilesPanel::tagOf(const QAbstractButton *button)
{
    return button ? button->property(kTag).toInt() : -1;
}

void SmilesPanel::layoutButtonWithAction(const std::function<void(QAbstractButton *)> &action)
{
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    int x = Gap;
    int rowTop = Gap;
    int rowHeight = 0;
    QList<QAbstractButton *> row;
    for (qsizetype i = 0; i < m_smilesArray.size(); ++i) {
        const QImage image = m_smilesArray.at(i) ? m_smilesArray.at(i)->localImage() : QImage();
        if (image.isNull())
            continue;
        const QSize size = image.deviceIndependentSize().toSize();
        // With a width of 100 and icons 30 wide, the second icon gives 50 + 30 + 10 = 90 and
        // stays; the third gives 90 + 30 + 10 = 130 and starts a new row.
        if (x + size.width() + Gap >= width()) {
            // The finished row's buttons are centred on the row's middle.
            for (QAbstractButton *button : std::as_const(row))
                button->move(button->x(), rowTop + rowHeight / 2 - button->height() / 2);
            row.clear();
            rowTop += rowHeight + Gap;
            x = Gap;
            rowHeight = 0;
        }
        auto *button = new QToolButton(this);
        // The tag is the index in m_smilesArray, not the button's position, so smilies skipped for
        // lack of an icon do not shift the ones after them.
        button->setProperty(kTag, int(i));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        button->setIconSize(size);
        button->setGeometry(x, rowTop, size.width(), size.height());
        if (action)
            connect(button, &QAbstractButton::clicked, this, [action, button] { action(button); });
        button->show();
        row << button;
        rowHeight = qMax(rowHeight, size.height());
        x += size.width() + Gap;
    }
}
