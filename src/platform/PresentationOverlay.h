#pragma once

#include "platform/ViewController.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <functional>

// The layer a presented controller's view lives in while it is presented: it covers the window,
// dims what lies below for the sheet styles and places the view: full screen fills the window, a
// form sheet is 540 × 620 and a page sheet 768 wide and full height, both centred and never larger
// than the window. It slides the view up when shown and down when dismissed. Esc goes to the
// presented controller (its escapeAction) once it is in place.
class PresentationOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 300;

    PresentationOverlay(ViewController *presented, QWidget *host);

    ViewController::ModalPresentationStyle style() const { return m_style; }
    QRect contentRect() const;
    // What had the keys in the window once the overlay was in place (a popover that made way for
    // it handed them on): they go back there when the presented controller goes.
    QWidget *keysBefore() const { return m_keysBefore; }
    void showAnimated(bool animated, std::function<void()> done);
    void hideAnimated(bool animated, std::function<void()> done);

protected:
    // Tab and Shift+Tab go round the controls inside, as in a dialog: never to what lies below.
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void slide(bool animated, qreal from, qreal to, QEasingCurve::Type easing, std::function<void()> done);

    QPointer<ViewController> m_presented;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_keysBefore;
    ViewController::ModalPresentationStyle m_style;
    int m_slide = 0;  // how far the content is still below its place
    qreal m_dim = 1.0;
};
