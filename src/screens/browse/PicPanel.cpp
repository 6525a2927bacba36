/*
 * Shows one page's picture in a painted frame, or a spinner in its place, and pops the first
 * picture up. Everything enters through displayImage(), which stores the image, makes the frame
 * widget on first use and switches between the two views. The pop-up animation only changes the
 * page's scale and asks for repaints. The frame widget keeps no copy of either: it reads image and
 * scale from the page each time it paints.
 */
#include "screens/browse/PicPanel.h"

#include "platform/ActivityIndicatorView.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
// The framed picture: scaled to fill, a 5-point white border, a soft shadow below, drawn at the
// page's pop-up scale about its centre.
class FramedPicture : public QWidget {
public:
    FramedPicture(PicPanel *page, QWidget *parent) : QWidget(parent), m_page(page)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QImage image = m_page->image();
        if (image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        // displayImage() makes the widget 266 by 176, so this is (3, 1, 260, 170), which falls
        // exactly on the page's pictureFrame().
        const QRectF frame(3, 1, width() - 6, height() - 6);
        painter.translate(frame.center());
        painter.scale(m_page->popUpScale(), m_page->popUpScale());
        painter.translate(-frame.center());
        painter.fillRect(frame.translated(0, 1), QColor(0, 0, 0, 128));
        painter.drawImage(frame, image);
        QPen border(Qt::white, 5);
        border.setJoinStyle(Qt::MiterJoin);
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so half its width of 5 is taken off each side to keep
        // the border inside the picture.
        painter.drawRect(frame.adjusted(2.5, 2.5, -2.5, -2.5));
    }

private:
    PicPanel *m_page;
};
} // namespace

PicPanel::PicPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

PicPanel::~PicPanel()
{
    if (m_popUp)
        m_popUp->stop();
}

void PicPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_active)
        m_active->setGeometry((width() - 20) / 2, (height() - 20) / 2, 20, 20);
}

void PicPanel::displayImage(const QImage &image)
{
    m_image = image;
    if (!m_imageView) {
        // The frame reaches 3 points past the picture on each side for the border's shadow.
        m_imageView = new FramedPicture(this, this);
        m_imageView->setGeometry(pictureFrame().adjusted(-3, -1, 3, 5));
    }
    m_imageView->update();
    if (image.isNull()) {
        if (!m_active) {
            m_active = new ActivityIndicatorView(ActivityIndicatorView::Style::White, this);
            m_active->setHidesWhenStopped(true);
            m_active->setGeometry((width() - 20) / 2, (height() - 20) / 2, 20, 20);
        }
        m_active->raise();
        m_imageView->hide();
        m_active->startAnimating();
        return;
    }
    m_imageView->show();
    if (m_active) {
        m_active->stopAnimating();
        // The guarded pointer becomes null here, so the next null image builds a new spinner.
        delete m_active;
    }
    // displayImage() does not clear the flag again, so a page reused for another item shows that
    // item at rest.
    if (!m_animted) {
        attachPopUpAnimation();
        m_animted = true;
    }
}

void PicPanel::attachPopUpAnimation()
{
    if (m_popUp) {
        m_popUp->stop();
        delete m_popUp;
    }
    auto *popUp = new QVariantAnimation(this);
    popUp->setDuration(300);
    popUp->setKeyValueAt(0.0, 0.5);
    popUp->setKeyValueAt(0.5, 1.2);
    popUp->setKeyValueAt(0.9, 0.9);
    popUp->setKeyValueAt(1.0, 1.0);
    connect(popUp, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        if (m_imageView)
            m_imageView->update();
    });
    connect(popUp, &QVariantAnimation::finished, this, [this] {
        m_scale = 1.0;
        if (m_imageView)
            m_imageView->update();
    });
    m_scale = 0.5;
    m_popUp = popUp;
    popUp->start(QAbstractAnimation::DeleteWhenStopped);
}
