#include "app/AppLifeCycle.h"

#include "app/BBSDelegate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

AppLifeCycle::AppLifeCycle(BBSDelegate *delegate, QWidget *window, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_window(window)
{
    if (m_window) {
        m_window->installEventFilter(this);
        auto *quitKey = new QShortcut(QKeySequence::Quit, m_window);
        quitKey->setContext(Qt::ApplicationShortcut);
        connect(quitKey, &QShortcut::activated, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &AppLifeCycle::applicationAboutToQuit);
}

bool AppLifeCycle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Close:
            // Whatever other top-level windows are open, closing the main one ends the app.
            m_closing = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            windowStateMayHaveChanged();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppLifeCycle::windowStateMayHaveChanged()
{
    if (!m_delegate || !m_window || m_terminated || m_closing)
        return;
    const bool away = !m_window->isVisible() || m_window->isMinimized();
    if (away == m_inBackground)
        return;
    m_inBackground = away;
    if (away) {
        m_delegate->applicationDidEnterBackground();
    } else {
        m_delegate->applicationWillEnterForeground();
        m_delegate->applicationDidBecomeActive();
    }
}

void AppLifeCycle::applicationAboutToQuit()
{
    if (m_terminated || !m_delegate)
        return;
    m_terminated = true;
    // The windows go first: the app's last saves and its wait for the disk happen with no window
    // left on the screen that no longer answers.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    m_delegate->applicationWillTerminate();
}
