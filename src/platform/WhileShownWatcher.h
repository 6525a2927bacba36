#pragma once

#include <QObject>

class QWidget;

// Hears every event of the application while a view is shown, and none while it is hidden: the
// base of the watchers that must see pointer and key events before any widget (or any part of a
// web page) takes them. Owned by the view.
class WhileShownWatcher : public QObject {
    Q_OBJECT
public:
    explicit WhileShownWatcher(QWidget *view);
    ~WhileShownWatcher() override;

protected:
    QWidget *view() const { return m_view; }
    bool isWatching() const { return m_watching; }
    // Each event of the application while the view is shown; answers whether it is taken.
    virtual bool watch(QObject *watched, QEvent *event) = 0;
    // After watching started or stopped.
    virtual void watchingChanged(bool watching) { Q_UNUSED(watching); }

    bool eventFilter(QObject *watched, QEvent *event) final;

private:
    void setWatching(bool watching);

    QWidget *m_view;
    bool m_watching = false;
};
