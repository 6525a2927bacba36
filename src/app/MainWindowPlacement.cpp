#include "app/MainWindowPlacement.h"

#include "app/AppIcon.h"
#include "platform/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

const QString MainWindowPlacement::kGeometryKey = QStringLiteral("MolanWindowGeometry");

MainWindowPlacement::MainWindowPlacement(QWidget *window, UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_window(window), m_defaults(defaults)
{
    if (!m_window)
        return;
    m_window->setWindowIcon(AppIcon::icon());
    place();
    m_window->installEventFilter(this);
}

QSize MainWindowPlacement::firstSizeFor(const QSize &available)
{
    // Room for the desktop's panels and the window frame: at most nine tenths of the free area.
    const QSize room = available * 9 / 10;
    QSize size = kPreferredSize.boundedTo(room);
    return size.expandedTo(kMinimumSize.boundedTo(available));
}

bool MainWindowPlacement::titleBarIsOnScreens(const QRect &geometry, int titleBarHeight, const QList<QRect> &screens)
{
    const QRect titleBar(geometry.left(), geometry.top() - titleBarHeight, geometry.width(), titleBarHeight);
    int shown = 0;
    for (const QRect &screen : screens) {
        const QRect part = titleBar.intersected(screen);
        // A bar cut at its top or bottom edge cannot be counted on to be grabbed there.
        if (part.height() == titleBar.height())
            shown += part.width();
    }
    return shown * 2 >= titleBar.width();
}

void MainWindowPlacement::place()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect available = primary ? primary->availableGeometry() : QRect(QPoint(0, 0), kPreferredSize);
    m_window->setMinimumSize(kMinimumSize.boundedTo(available.size()));
    // restoreGeometry() brings a window saved on a screen that is gone back onto one, but keeps
    // one whose title bar's corner alone is left on a screen; such a window is placed afresh.
    const QByteArray saved = m_defaults.dataForKey(kGeometryKey);
    if (!saved.isEmpty() && m_window->restoreGeometry(saved)) {
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        QList<QRect> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        const int titleBarHeight = qMax(m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
        if (titleBarIsOnScreens(m_window->geometry(), titleBarHeight, screens))
            return;
    }
    QRect frame(QPoint(0, 0), firstSizeFor(available.size()));
    frame.moveCenter(available.center());
    m_window->setGeometry(frame);
}

void MainWindowPlacement::keepStateOfNativeWindow()
{
    // Restoring a maximised window gives it its native window at once; the web views then make
    // that window anew as it is first shown, and the new one starts in no state: mapped so, it
    // came back at its normal size and the window's state followed it. The window about to be
    // mapped takes the state the window has.
    QWindow *handle = m_window->windowHandle();
    const Qt::WindowStates state = m_window->windowState() & ~Qt::WindowActive;
    if (handle && !handle->isVisible() && handle->windowStates() != state)
        handle->setWindowStates(state);
}

void MainWindowPlacement::save()
{
    // A minimised or hidden window keeps the geometry it had when it was last shown normally.
    if (!m_window || !m_window->isVisible() || m_window->isMinimized())
        return;
    m_defaults.setObject(m_window->saveGeometry(), kGeometryKey);
}

bool MainWindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show)
            keepStateOfNativeWindow();
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::Close:
            save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
