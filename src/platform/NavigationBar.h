#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class BarButtonItem;
class NavigationItem;
class QLabel;
class QToolButton;

// The bar at the top of a navigation stack (or standing alone): a stack of navigation items of
// which the top one is shown, with a back button titled after the item below it.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit NavigationBar(QWidget *parent = nullptr);
    ~NavigationBar() override;

    QList<NavigationItem *> items() const;
    void setItems(const QList<NavigationItem *> &items, bool animated = false);
    void pushNavigationItem(NavigationItem *item, bool animated = false);
    NavigationItem *popNavigationItem(bool animated = false);
    NavigationItem *topItem() const;
    NavigationItem *backItem() const;

    // Look: fill colour, a picture over it, button and title colours, title font, the hairline
    // along the bottom (hidden by an empty shadow image).
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor &color);
    QPixmap backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QPixmap &image);
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    QColor titleColor() const { return m_titleColor; }
    QFont titleFont() const { return m_titleFont; }
    void setTitleTextAttributes(const QColor &color, const QFont &font);
    bool showsShadowLine() const { return m_shadowLine; }
    void setShowsShadowLine(bool shows);

    // The widget of the back button now shown, or nullptr.
    QToolButton *backButton() const { return m_backButton; }
    // The title label (used when the top item has no title view).
    QLabel *titleLabel() const { return m_titleLabel; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The back button was pressed. A bar with no one connected pops its own top item.
    void backButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Rebuilds the buttons and places the title; subclasses may adjust the top item first.
    virtual void layoutSubviews();

private:
    void itemsChanged();
    void clearButtons();
    QList<QWidget *> makeButtons(const QList<BarButtonItem *> &items);
    void place();

    QList<QPointer<NavigationItem>> m_items;
    QList<QPointer<QWidget>> m_leftWidgets;
    QList<QPointer<QWidget>> m_rightWidgets;
    QPointer<QWidget> m_titleView;
    QToolButton *m_backButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QColor m_barTint = QColor(247, 247, 247);
    QPixmap m_backgroundImage;
    QColor m_tint = QColor(0, 122, 255);
    QColor m_titleColor = Qt::black;
    QFont m_titleFont;
    bool m_translucent = true;
    bool m_shadowLine = true;
};
