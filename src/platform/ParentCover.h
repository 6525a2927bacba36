#pragma once

#include <QObject>

class QWidget;

// Keeps a widget over the whole of its parent: placed there at once and again each time the parent
// is resized. Owned by the widget.
class ParentCover : public QObject {
public:
    explicit ParentCover(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
};
