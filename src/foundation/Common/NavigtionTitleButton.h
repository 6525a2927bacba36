#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

// The title of a navigation bar that doubles as a menu switch: a tap flips the arrow beside the
// title between "menu closed" (pointing down) and "menu open", then runs the owner's action.
class NavigtionTitleButton : public QAbstractButton {
    Q_OBJECT
public:
    using Action = std::function<void(NavigtionTitleButton *)>;

    explicit NavigtionTitleButton(QWidget *parent = nullptr);

    // A title button; a tap flips the arrow, then runs `action` while `target` lives. An invalid
    // colour: white 0.4 on a tablet, the platform's title colour on a phone.
    static NavigtionTitleButton *navigationTitleButtonWithString(const QString &title, const QColor &titleColor,
                                                                 bool status, QObject *target, Action action);
    static NavigtionTitleButton *navigationTitleButtonWithString(const QString &title, bool status, QObject *target,
                                                                 Action action);
    static NavigtionTitleButton *navigationTitleButtonWithString(const QString &title, QObject *target, Action action);

    bool menuDown() const { return m_menuDown; }
    void setMenuDown(bool menuDown);
    void toggerSection(QObject *sender = nullptr);
    // The title as shown: two blanks before, five after.
    void updateTitle(const QString &title);
    void updateTitleColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }

    // The picture of the arrow for the current state and theme.
    QString arrowImageName() const;
    // Where the arrow goes in a rectangle of the given size.
    static QRectF arrowRect(const QSizeF &size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_menuDown = true;
    QColor m_titleColor;
};
