#pragma once

#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;

// A popover background drawn from a stretchable picture with a large arrow. The picture reaches
// 10 points past its parent's right and bottom edges.
class ComicPopoverBackgroundView : public QWidget {
    Q_OBJECT
public:
    static constexpr int LeftCap = 50;
    static constexpr int TopCap = 380;

    explicit ComicPopoverBackgroundView(QWidget *parent = nullptr);

    QLabel *imageView() const { return _imageView; }
    qreal arrowOffset() const { return m_arrowOffset; }
    void setArrowOffset(qreal offset) { m_arrowOffset = offset; }
    unsigned arrowDirection() const { return m_arrowDirection; }
    void setArrowDirection(unsigned direction) { m_arrowDirection = direction; }

    static QMargins contentViewInsets() { return QMargins(10, 0, 0, 0); }
    static qreal arrowHeight() { return 30; }
    static qreal arrowBase() { return 42; }

    // Places the picture over the parent's area plus 10 on the right and bottom.
    void layoutSubviews();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *_imageView = nullptr;
    QPixmap m_picture;
    QPointer<QWidget> m_watchedParent;
    qreal m_arrowOffset = 0;
    unsigned m_arrowDirection = 0;
};
