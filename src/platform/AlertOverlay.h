#pragma once

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QFrame;
class QPushButton;
class QScrollArea;
class WrappingTextView;

// The look of an alert: the window dimmed, a rounded box in the middle with the title, the
// message and the buttons (two side by side, cancel on the left; more stacked, cancel last).
// Escape presses cancel; the keys start on the first other button (cancel when there is none),
// and Return presses the button that has them. Tab and the arrows stay among the alert's buttons.
// A message too tall for the window scrolls inside the box, so the box and its buttons always fit
// the window.
class AlertOverlay : public QWidget {
    Q_OBJECT
public:
    AlertOverlay(const QString &title, const QString &message, const QStringList &buttons, int cancelIndex,
                 std::function<void(int)> pressed);

    QFrame *box() const { return m_box; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QFrame *m_box = nullptr;
    WrappingTextView *m_message = nullptr;
    QScrollArea *m_messageScroll = nullptr;
    QColor m_dim;
    int m_cancel = -1;
    int m_default = -1;
    // The button of m_default, which has the keys when the alert is given them.
    QPointer<QPushButton> m_defaultButton;
    std::function<void(int)> m_pressed;
};
