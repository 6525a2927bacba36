#pragma once

// What the desktop tests share: an X server of their own (Xvfb), the app's window on it found,
// looked at and acted on as a window manager and a keyboard do, and the app started and ended
// there, each wait kept within its case's share of time.
#include "MolanTest.h"

#include "app/MainWindowPlacement.h"
#include "platform/PropertyList.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace DesktopAppTesting {

// An X server of our own on a free display number. The server picks the number itself and tells
// it on its output: guessing a free one from lock files races with other tests starting theirs.
class XServer {
public:
    bool start()
    {
        m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")});
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && m_process.waitForReadyRead(30000))
            number += m_process.readAllStandardOutput();
        bool ok = false;
        number.trimmed().toInt(&ok);
        if (!ok)
            return false;
        m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        m_display = XOpenDisplay(m_name.toLatin1().constData());
        return m_display != nullptr;
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    Display *display() const { return m_display; }
    QString name() const { return m_name; }

private:
    QProcess m_process;
    QString m_name;
    Display *m_display = nullptr;
};

// While it lives, an X error is counted instead of ending the process through Xlib's default
// handler: a window listed or named a moment ago may be gone by the time it is asked about. The
// requests made meanwhile are synced before the previous handler comes back, so that their errors
// reach this one.
class XErrorTrap {
public:
    explicit XErrorTrap(Display *display)
        : m_display(display), m_errorsBefore(s_errors), m_previous(XSetErrorHandler(&XErrorTrap::count))
    {
    }
    ~XErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    XErrorTrap(const XErrorTrap &) = delete;
    XErrorTrap &operator=(const XErrorTrap &) = delete;

    // Whether a request made since the trap was set failed.
    bool caught()
    {
        XSync(m_display, False);
        return s_errors != m_errorsBefore;
    }

private:
    static int count(Display *, XErrorEvent *)
    {
        ++s_errors;
        return 0;
    }

    static inline int s_errors = 0;
    Display *m_display;
    const int m_errorsBefore;
    const XErrorHandler m_previous;
};

// The mapped top-level window of the process, or 0. A window that goes away while it is looked at
// is skipped.
inline Window windowOf(Display *display, qint64 pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    XErrorTrap trap(display);
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success && data) {
            if (items == 1 && format == 32 && qint64(*reinterpret_cast<unsigned long *>(data)) == pid)
                found = children[i];
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The window's place on the screen; empty when it is gone.
inline QRect geometryOf(Display *display, Window window)
{
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, attributes.width, attributes.height);
}

// The window's picture as the X server shows it; null when it is gone.
inline QImage pictureOf(Display *display, Window window)
{
    const QRect frame = geometryOf(display, window);
    if (frame.isEmpty())
        return {};
    XErrorTrap trap(display);
    XImage *image = XGetImage(display, window, 0, 0, unsigned(frame.width()), unsigned(frame.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage picture(frame.size(), QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            picture.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xFF000000u);
    }
    XDestroyImage(image);
    return picture;
}

// Whether the reader's page is drawn in the window by day: dark text on a light ground right of
// the list popover (which opens at launch over the reader's left), where a page not drawn yet is
// a flat veil, or black before the window is first drawn. The bars above and below are left out:
// they are drawn before the page comes.
inline bool showsDrawnPage(const QImage &picture)
{
    if (picture.isNull())
        return false;
    const QRect reader(picture.width() * 45 / 100, picture.height() / 5, picture.width() * 55 / 100, picture.height() * 3 / 5);
    int dark = 0, light = 0, all = 0;
    for (int y = reader.top(); y <= reader.bottom(); y += 2) {
        for (int x = reader.left(); x <= reader.right(); x += 2, ++all) {
            const int grey = qGray(picture.pixel(x, y));
            dark += grey < 96;
            light += grey > 192;
        }
    }
    return light > all / 2 && dark > all / 500;
}

// Moves and resizes the window as a window manager does for the user; false when it is gone.
inline bool moveAndResize(Display *display, Window window, const QRect &place)
{
    if (!window)
        return false;
    XErrorTrap trap(display);
    XMoveResizeWindow(display, window, place.x(), place.y(), unsigned(place.width()), unsigned(place.height()));
    return !trap.caught();
}

// The window as the app keeps it in its defaults file under `dataDir` (read from Qt's saved
// geometry: a version header, the frame, the normal geometry, the screen and state, then the
// window's own geometry): where it is, where it goes back to when it is no longer maximised, and
// whether it is maximised. Its geometry is empty when none is kept.
struct KeptWindow {
    QRect geometry;
    QRect normal;
    bool maximized = false;
};

inline KeptWindow keptWindowIn(const QString &dataDir)
{
    QDirIterator files(dataDir, {QStringLiteral("UserDefaults.plist")}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return {};
    const QByteArray kept = PropertyList::readFile(files.next()).toMap().value(MainWindowPlacement::kGeometryKey).toByteArray();
    QDataStream stream(kept);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal, geometry;
    qint32 screen = 0, screenWidth = 0;
    quint8 maximized = 0, fullScreen = 0;
    stream >> magic >> major >> minor >> frame >> normal >> screen >> maximized >> fullScreen >> screenWidth >> geometry;
    if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 3)
        return {};
    return {geometry, normal, maximized != 0};
}

// The place of the window the app keeps; empty when none is kept.
inline QRect keptGeometryIn(const QString &dataDir)
{
    return keptWindowIn(dataDir).geometry;
}

// Whether the window's _NET_WM_STATE says maximised both ways: what the app asks of a window
// manager for a window it maps, and what a window manager writes once it has maximised one.
inline bool saysMaximized(Display *display, Window window)
{
    XErrorTrap trap(display);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    bool both = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &items, &after, &data) == Success
        && data) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        bool v = false, h = false;
        for (unsigned long i = 0; i < items; ++i) {
            v = v || atoms[i] == vertical;
            h = h || atoms[i] == horizontal;
        }
        both = v && h;
        XFree(data);
    }
    return both && !trap.caught();
}

// Maximises the window onto `area` as a window manager does (its state written on the window,
// the window made as large as the area), or takes it back to `area` as its normal place; false
// when the window is gone.
inline bool setMaximizedAsWindowManager(Display *display, Window window, bool maximized, const QRect &area)
{
    if (!window)
        return false;
    XErrorTrap trap(display);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom atoms[] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                          XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    // The state first, then the size, in the order a window manager tells them.
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(atoms),
                    maximized ? 2 : 0);
    XSync(display, False);
    XMoveResizeWindow(display, window, area.x(), area.y(), unsigned(area.width()), unsigned(area.height()));
    XSync(display, False);
    return !trap.caught();
}

// What a window manager sends when the user closes the window; false when the window is gone.
inline bool askToClose(Display *display, Window window)
{
    if (!window)
        return false;
    XErrorTrap trap(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    return !trap.caught();
}

// Ctrl+Q as the keyboard gives it, through the X server's test extension (loaded at run time:
// only its library is installed), to the focused window; false when the window is gone.
inline bool pressControlQ(Display *display, Window window)
{
    using FakeKey = int (*)(Display *, unsigned int, int, unsigned long);
    static void *library = dlopen("libXtst.so.6", RTLD_NOW);
    const auto fakeKey = library ? reinterpret_cast<FakeKey>(dlsym(library, "XTestFakeKeyEvent")) : nullptr;
    if (!fakeKey || !window)
        return false;
    XErrorTrap trap(display);
    // The server hands the focus over before it takes the keys, and the app reads both in order.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    if (trap.caught())
        return false;
    const unsigned int control = XKeysymToKeycode(display, XK_Control_L);
    const unsigned int q = XKeysymToKeycode(display, XK_q);
    fakeKey(display, control, True, 0);
    fakeKey(display, q, True, 0);
    fakeKey(display, q, False, 0);
    fakeKey(display, control, False, 0);
    return !trap.caught();
}

// The top-most mapped window on the screen.
inline Window topWindow(Display *display)
{
    XErrorTrap trap(display);
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window top = 0;
    // Bottom to top: the last mapped one is on top.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            top = children[i];
    }
    if (children)
        XFree(children);
    return top;
}


// Whether a top-level window of the program of class `className` (its WM_CLASS) is viewable on the
// screen: an input method's candidates, say, drawn by a program of its own.
inline bool showsWindowOfClass(Display *display, const char *className)
{
    XErrorTrap trap(display);
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool shows = false;
    for (unsigned int i = 0; i < count && !shows; ++i) {
        XWindowAttributes attributes;
        XClassHint hint{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable
            || !XGetClassHint(display, children[i], &hint))
            continue;
        shows = hint.res_name && qstrcmp(hint.res_name, className) == 0;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children)
        XFree(children);
    return shows;
}

// The app on an X server of the test's own. Each case has its share of time, well inside the
// test runner's limit for one function: a wait never runs past what is left of it, so a case
// that is too slow fails and says where, and the cases after it still run.
class DesktopApp {
public:
    // The X server, started once for the test (the forum as well); skips when there is no Xvfb.
    void startServer()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/Xvfb")))
            QSKIP("Xvfb is not installed");
        QVERIFY(m_x.start());
        TestEnvironment::forum();
    }
    // A case begins: its share of time starts.
    void startCase() { m_deadline.setRemainingTime(CaseTimeMs); }
    Display *display() const { return m_x.display(); }

    // A third of the runner's limit: three cases that run out of time still end inside it. A case
    // takes a quarter of this at a load of 30 (three launches of the app).
    static constexpr int CaseTimeMs = 90000;

    // A wait's own limit, or what is left of the case's time when that is less.
    int within(int ms) const
    {
        const qint64 left = m_deadline.remainingTime();
        return left < 0 ? ms : int(qMin<qint64>(left, ms));
    }

    // Starts the app on this test's X server with its data in `dataDir`, and waits for its window.
    void startApp(QProcess &app, const QString &dataDir)
    {
        app.setProcessEnvironment(environment(dataDir));
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(app.waitForStarted(within(10000)));
        QVERIFY2(QTest::qWaitFor([&] { return windowOfApp(app) != 0; }, within(90000)), "the app showed no window");
    }

    // The app's window as it is now. The window first shown is meant to stay (firstWindowStays
    // holds it to that); the other cases still ask again for each act, so that a window made anew
    // fails only the case that says so. Conditions on it are waited for with qWaitFor, which does
    // not ask again once they held as QTRY does.
    Window windowOfApp(const QProcess &app) const { return windowOf(m_x.display(), app.processId()); }

    // Does `act` on the app's window, and again on a window that replaces it: what went to the
    // old window is lost with it. `actedOn` is the window it was last done on.
    template<typename Act>
    void actOnEachWindow(const QProcess &app, Window &actedOn, Act act) const
    {
        const Window now = windowOfApp(app);
        if (now && now != actedOn && act(now))
            actedOn = now;
    }

    // Asks the app to end by `ask` and waits until it has.
    template<typename Ask>
    void endByAsking(QProcess &app, Ask ask) const
    {
        Window asked = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         actOnEachWindow(app, asked, ask);
                         return app.state() == QProcess::NotRunning;
                     },
                     within(60000)),
                 "the app did not end");
    }

    // The app on this test's X server, with its data in `dataDir`.
    QProcessEnvironment environment(const QString &dataDir) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_x.name());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir);
        return env;
    }

private:
    XServer m_x;
    QDeadlineTimer m_deadline;
};

} // namespace DesktopAppTesting
