#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/BarButtonItem.h"

// What a navigation bar shows for one screen: a title or a title view, the left and right items
// and the back item the next screen's back button takes its title from. Items without a parent
// become the navigation item's; a title view is shown in the bar while the item is on top.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

    BarButtonItem *leftBarButtonItem() const { return m_left.value(0); }
    void setLeftBarButtonItem(BarButtonItem *item, bool animated = false);
    QList<BarButtonItem *> leftBarButtonItems() const;
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items, bool animated = false);
    BarButtonItem *rightBarButtonItem() const { return m_right.value(0); }
    void setRightBarButtonItem(BarButtonItem *item, bool animated = false);
    QList<BarButtonItem *> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<BarButtonItem *> &items, bool animated = false);
    BarButtonItem *backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(BarButtonItem *item);

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);
    bool leftItemsSupplementBackButton() const { return m_supplementBack; }
    void setLeftItemsSupplementBackButton(bool supplement);

Q_SIGNALS:
    void changed();

private:
    void adopt(BarButtonItem *item);
    void releaseUnused(const QList<QPointer<BarButtonItem>> &old);
    static QList<BarButtonItem *> live(const QList<QPointer<BarButtonItem>> &items);

    QString m_title;
    QPointer<QWidget> m_titleView;
    QList<QPointer<BarButtonItem>> m_left;
    QList<QPointer<BarButtonItem>> m_right;
    QPointer<BarButtonItem> m_back;
    bool m_hidesBackButton = false;
    bool m_supplementBack = false;
};
