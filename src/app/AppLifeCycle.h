#pragma once

#include <QObject>
#include <QPointer>

class BBSDelegate;
class QWidget;

// Turns the desktop's events into the application delegate's life-cycle calls: the main window
// minimised or hidden is entering the background; its return is entering the foreground followed
// by becoming active; the application's aboutToQuit (window closed, the quit key, SIGINT,
// SIGTERM) is termination, at most once. Closing the main window and the platform's quit key
// (Ctrl+Q) quit the application. Focus changes are not life-cycle events.
class AppLifeCycle : public QObject {
    Q_OBJECT
public:
    AppLifeCycle(BBSDelegate *delegate, QWidget *window, QObject *parent = nullptr);

    bool isInBackground() const { return m_inBackground; }
    // The application is about to quit (connected to aboutToQuit): the windows are hidden, then
    // termination, at most once.
    void applicationAboutToQuit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowStateMayHaveChanged();

    QPointer<BBSDelegate> m_delegate;
    QPointer<QWidget> m_window;
    bool m_inBackground = false;
    bool m_terminated = false;
    // The window is being closed: its hiding is the app quitting, not going to the background.
    bool m_closing = false;
};
