#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>

// A screen's button in a tab bar: title, picture (and a selected picture), title colours per
// state, a tag and a badge.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(const QString &title = QString(), const QIcon &image = QIcon(), int tag = 0,
                        QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    QIcon selectedImage() const { return m_selectedImage.isNull() ? m_image : m_selectedImage; }
    void setSelectedImage(const QIcon &image);
    // Both pictures at once, as the bar shows them unchanged.
    void setFinishedSelectedImage(const QIcon &selected, const QIcon &unselected);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString badgeValue() const { return m_badge; }
    void setBadgeValue(const QString &badge);
    QColor titleColor(bool selected) const { return selected ? m_selectedColor : m_normalColor; }
    void setTitleColor(const QColor &color, bool selected);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QIcon m_image;
    QIcon m_selectedImage;
    int m_tag = 0;
    QString m_badge;
    QColor m_normalColor = QColor(146, 146, 146);
    QColor m_selectedColor = QColor(0, 122, 255);
};
