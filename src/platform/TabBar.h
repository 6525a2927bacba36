#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;
class TabBarItem;

// The row of tab buttons along the bottom of a tab bar controller: one button per item, the
// picture over the title, the selected one in its selected picture and colour.
class TabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 49;

    explicit TabBar(QWidget *parent = nullptr);

    QList<TabBarItem *> items() const;
    void setItems(const QList<TabBarItem *> &items);
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    TabBarItem *selectedItem() const;

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    // The button of item `index`, or nullptr.
    QToolButton *buttonAt(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A button was pressed (the controller decides whether the selection changes).
    void itemPressed(int index);
    // Shown or hidden (the controller lays its content out again).
    void visibilityChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();
    void restyle();
    void place();

    QList<QPointer<TabBarItem>> m_items;
    QList<QToolButton *> m_buttons;
    int m_selected = -1;
    QColor m_background = QColor(247, 247, 247);
};
