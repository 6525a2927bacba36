#pragma once

#include <QObject>
#include <QPointer>
#include <QList>
#include <QRect>
#include <QSize>

class QWidget;
class UserDefaults;

// The main window as a desktop window: the app's icon, a minimum size at which the list pane and
// the reader pane both still work, the size and place it had when last used (kept in the user
// defaults, maximised or not, with its normal size for when it is no longer maximised) where its
// title bar is then on a screen, or otherwise (and on a first launch) an iPad-like landscape size
// that fits the primary screen, centred on it.
class MainWindowPlacement : public QObject {
    Q_OBJECT
public:
    // The user-defaults key of the saved geometry.
    static const QString kGeometryKey;
    static constexpr QSize kMinimumSize{800, 560};
    static constexpr QSize kPreferredSize{1024, 768};

    // Places the window now (before it is shown) and keeps its geometry from then on.
    MainWindowPlacement(QWidget *window, UserDefaults &defaults, QObject *parent = nullptr);

    // The size a first launch opens at on a screen with this free area.
    static QSize firstSizeFor(const QSize &available);
    // Whether a window with this geometry (its client area) and a title bar this high above it
    // can be seen and moved on these screens (their free areas): the title bar lies on them from
    // top to bottom over at least half its width.
    static bool titleBarIsOnScreens(const QRect &geometry, int titleBarHeight, const QList<QRect> &screens);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    // The window's state (maximised, full screen) carried over to the native window it is
    // about to be mapped with.
    void keepStateOfNativeWindow();
    void save();

    QPointer<QWidget> m_window;
    UserDefaults &m_defaults;
};
