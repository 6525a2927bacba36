#pragma once

#include <QObject>

class QWidget;

// Keys typed into a web page that has not answered a click yet are held for that click
// (TypeAhead::keyIntoPage). One per page, on it from the start: a filter installed on the page
// while it takes the click would see that click again.
class PageKeys : public QObject {
public:
    // Watches `page` from now on; a second call does nothing.
    static void watch(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PageKeys(QWidget *page);

    QWidget *m_page;
};
