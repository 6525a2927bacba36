#pragma once

#include <QObject>

// The one key handler of the application: a key press that reaches a window because no widget
// on its way took it is offered to the window's key commands (see KeyCommands). Installed once,
// when the first widget registers a command.
class KeyCommandRouter : public QObject {
    Q_OBJECT
public:
    static void ensureInstalled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyCommandRouter(QObject *parent);
};
