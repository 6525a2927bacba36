#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// A row of page dots: the current page's dot in one colour, the others in another. A click right
// of the current dot goes a page on, left of it a page back; every click inside sends
// valueChanged.
class NLPageControl : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal Slot = 8;
    static constexpr qreal Dot = 6;

    explicit NLPageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int numberOfPages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int currentPage);
    // Stored only.
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides) { m_hidesForSinglePage = hides; }
    QColor roundColor() const { return m_roundColor; }
    void setRoundColor(const QColor &color);
    QColor mCurrentRoundColor() const { return m_currentRoundColor; }
    void setMCurrentRoundColor(const QColor &color);
    void updateCurrentPageDisplay() { update(); }

    // The dot of a page, or an empty rectangle for a page outside 0 … numberOfPages − 1.
    QRectF rectForNumberOfPages(int page) const;
    // The whole row of slots.
    QRectF RectForPointList() const;
    // A release at `position` (this control's coordinates), as a tap ending there.
    void endTrackingWithTouch(const QPointF &position);

Q_SIGNALS:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_hidesForSinglePage = false;
    QColor m_roundColor;
    QColor m_currentRoundColor;
};
