#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// A button of a navigation bar or tab bar: a title, a picture or a caller's own widget, and an
// action. The bar makes a tool button for it (or shows the custom widget); widget() answers what
// stands for the item on screen now, so a popover can point at it.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { Plain, Bordered, Done };
    enum class SystemItem { FlexibleSpace, FixedSpace, Done, Cancel, Edit, Save, Add, Action, Refresh, Stop };
    using Action = std::function<void(BarButtonItem *)>;

    explicit BarButtonItem(const QString &title = QString(), Style style = Style::Plain, Action action = {},
                           QObject *parent = nullptr);
    BarButtonItem(const QIcon &image, Style style, Action action = {}, QObject *parent = nullptr);
    BarButtonItem(SystemItem item, Action action = {}, QObject *parent = nullptr);
    // Shows `customView` in the bar; the item takes ownership of it.
    static BarButtonItem *withCustomView(QWidget *customView, QObject *parent = nullptr);
    ~BarButtonItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    // A picture behind the button (an empty one clears the bar's own look).
    QIcon backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QIcon &image);
    QWidget *customView() const { return m_customView; }
    void setCustomView(QWidget *view);
    Style style() const { return m_style; }
    void setStyle(Style style);
    bool isSystemItem() const { return m_hasSystemItem; }
    SystemItem systemItem() const { return m_systemItem; }
    bool isSpace() const;
    int width() const { return m_width; }
    void setWidth(int width);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);

    void setAction(Action action) { m_action = std::move(action); }
    // Runs the action, as a tap on the button does.
    void trigger();

    // What stands for the item on screen now (a bar's button or the custom view), or nullptr.
    QWidget *widget() const;
    // Makes the widget a bar shows for the item; the caller owns it.
    QWidget *makeWidget(QWidget *parent);

Q_SIGNALS:
    void changed();
    void triggered();

private:
    QString m_title;
    QIcon m_image;
    QIcon m_backgroundImage;
    QPointer<QWidget> m_customView;
    QPointer<QWidget> m_madeWidget;
    Style m_style = Style::Plain;
    SystemItem m_systemItem = SystemItem::Done;
    bool m_hasSystemItem = false;
    int m_width = 0;
    bool m_enabled = true;
    int m_tag = 0;
    QColor m_tintColor;
    Action m_action;
};
