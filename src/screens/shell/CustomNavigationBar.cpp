/*
 * Draws the bar from a picture and, during layout, puts a picture back button titled after the
 * item below into the top item. layoutSubviews() builds that button only when a picture is set and
 * the top item has no custom left view. Installing it makes that test false, so the layout it sets
 * off goes on to the base class. A click runs back(), which pops the navigation controller.
 * Without a picture, painting and layout are both the base bar's.
 */
#include "screens/shell/CustomNavigationBar.h"

#include "platform/AppPaths.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPushButton>

namespace {
// The back picture stretches between a 20-point left cap and its right edge.
constexpr int kBackLeftCap = 20;
constexpr int kTitleInsetLeft = 6;
constexpr int kTitleInsetRight = 3;
constexpr int kTitlePadding = 30;

// A button whose background is the back picture, stretched, and whose title is cut at its tail.
class BackPictureButton : public QPushButton {
public:
    BackPictureButton(const QPixmap &picture, const QString &title) : m_picture(picture), m_title(title)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!m_picture.isNull()) {
            // The left cap keeps its width while the rest stretches: with a picture 50 wide on a
            // button 160 wide, columns 0 to 19 are drawn at their own width and the other 30 are
            // spread over 140.
            const int cap = qMin(kBackLeftCap, m_picture.width());
            const int h = height();
            painter.drawPixmap(QRect(0, 0, cap, h), m_picture, QRect(0, 0, cap, m_picture.height()));
            painter.drawPixmap(QRect(cap, 0, width() - cap, h), m_picture,
                               QRect(cap, 0, m_picture.width() - cap, m_picture.height()));
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        const QRect textArea = rect().adjusted(kTitleInsetLeft, 0, -kTitleInsetRight, 0);
        painter.drawText(textArea, Qt::AlignCenter,
                         QFontMetrics(font()).elidedText(m_title, Qt::ElideRight, textArea.width()));
    }

private:
    QPixmap m_picture;
    QString m_title;
};
} // namespace

CustomNavigationBar::CustomNavigationBar(QWidget *parent) : NavigationBar(parent)
{
}

void CustomNavigationBar::setImage(const QPixmap &image)
{
    m_image = image;
    // Repaints only; whether a back button is built is decided in layoutSubviews().
    update();
}

void CustomNavigationBar::back()
{
    // The pointer clears itself when the controller is destroyed, so a late click then does
    // nothing.
    if (m_navigationController)
        m_navigationController->popViewControllerAnimated(true);
}

void CustomNavigationBar::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull()) {
        NavigationBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(rect(), m_image);
}

void CustomNavigationBar::layoutSubviews()
{
    NavigationItem *top = topItem();
    NavigationItem *below = backItem();
    BarButtonItem *left = top ? top->leftBarButtonItem() : nullptr;
    // A custom left view set by the screen is kept, and so is a back button built by an earlier
    // pass.
    if (!m_image.isNull() && below && !below->title().isEmpty() && top && !(left && left->customView())) {
        const QPixmap picture(AppPaths::resourceFile(QStringLiteral("back.png")));
        QFont titleFont = font();
        titleFont.setBold(true);
        titleFont.setPointSize(12);
        const QString title = below->title();
        // Text 100 wide gives a button of 130. Text 200 wide is held at 160, which leaves 160 - 6
        // - 3 = 151 for the title, so paintEvent() cuts it.
        const int width = qMin(QFontMetrics(titleFont).horizontalAdvance(title) + kTitlePadding, kMaxBackButtonWidth);
        auto *button = new BackPictureButton(picture, title);
        // The same font that was measured above, since paintEvent() draws with the button's own
        // font.
        button->setFont(titleFont);
        button->setFixedSize(width, picture.isNull() ? 30 : picture.height());
        auto *shadow = new QGraphicsDropShadowEffect(button);
        shadow->setColor(Qt::darkGray);
        shadow->setOffset(0, -1);
        shadow->setBlurRadius(0);
        button->setGraphicsEffect(shadow);
        connect(button, &QPushButton::clicked, this, &CustomNavigationBar::back);
        // Setting the item lays the bar out again, now with a custom left view.
        top->setLeftBarButtonItem(BarButtonItem::withCustomView(button));
        return;
    }
    NavigationBar::layoutSubviews();
}
