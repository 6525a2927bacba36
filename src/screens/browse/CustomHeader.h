#pragma once

#include <QPointer>
#include <QWidget>

#include <QLabel>

// The collapsible area header of the board index: an arrow (right when collapsed, turned down a
// quarter when expanded), the area's name and a dashed line along the bottom. A click tells the
// delegate's headerTap(CustomHeader *) when it has one.
class CustomHeader : public QWidget {
    Q_OBJECT
public:
    explicit CustomHeader(const QRect &frame, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    // Any object; asked for an invokable "headerTap(CustomHeader*)". Not owned.
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    void setCollapse(bool collapse);
    // The arrow's turn in degrees: 0 collapsed, 90 expanded.
    int arrowRotation() const { return m_rotation; }
    QLabel *label() const { return m_label; }
    QLabel *arrowView() const { return m_arrow; }

    void onTap();
    // The header's own answer to the delegate call: nothing.
    Q_INVOKABLE void headerTap(CustomHeader *header) { Q_UNUSED(header); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *) override { update(); }
    void focusOutEvent(QFocusEvent *) override { update(); }

private:
    QString m_title;
    int m_section = 0;
    QPointer<QObject> m_delegate;
    QLabel *m_label = nullptr;
    QLabel *m_arrow = nullptr;
    int m_rotation = 0;
    bool m_pressed = false;
};
