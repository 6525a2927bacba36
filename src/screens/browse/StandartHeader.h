#pragma once

#include <QColor>
#include <QWidget>

// The plain section header of the thread lists: a filled band with a small title. Without its
// own colours it takes the theme's block and text colours.
class StandartHeader : public QWidget {
    Q_OBJECT
public:
    explicit StandartHeader(const QRect &frame = QRect(), QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QColor m_color;
    QColor m_titleColor;
};
