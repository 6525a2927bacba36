#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <limits>

#include "platform/ActivityIndicatorView.h"
#include <QVariantAnimation>

// One page of the picture carousel: a white-framed picture, or a spinner while the picture is
// missing. The first time a picture shows on a page it pops up (grows past its size and settles).
class PicPanel : public QWidget {
    Q_OBJECT
public:
    // The index of a page waiting for reuse.
    static constexpr int RecycledIndex = std::numeric_limits<int>::max();
    // Where the picture sits on the page.
    static QRect pictureFrame() { return QRect(30, 5, 260, 170); }

    explicit PicPanel(QWidget *parent = nullptr);
    ~PicPanel() override;

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // The picture view, made on the first picture.
    QWidget *imageView() const { return m_imageView; }
    ActivityIndicatorView *active() const { return m_active; }
    bool animted() const { return m_animted; }
    // The picture now shown (null while the spinner turns).
    QImage image() const { return m_image; }

    // An image shows it (popping up the first time), a null image shows the spinner.
    void displayImage(const QImage &image);
    void attachPopUpAnimation();
    // The scale the pop-up gives the picture now (1 at rest).
    qreal popUpScale() const { return m_scale; }
    bool isPoppingUp() const { return m_popUp != nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_index = 0;
    QPointer<QWidget> m_imageView;
    QPointer<ActivityIndicatorView> m_active;
    bool m_animted = false;
    QImage m_image;
    qreal m_scale = 1.0;
    QPointer<QVariantAnimation> m_popUp;
};
