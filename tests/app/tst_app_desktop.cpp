// The app as a desktop window on a real X server (Xvfb): the quit key and closing the window end
// it through the terminate sequence with status 0, the window comes back where it was left, and a
// second start brings the running copy's window to the front.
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

namespace {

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
Window windowOf(Display *display, qint64 pid)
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
QRect geometryOf(Display *display, Window window)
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
QImage pictureOf(Display *display, Window window)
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
bool showsDrawnPage(const QImage &picture)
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
bool moveAndResize(Display *display, Window window, const QRect &place)
{
    if (!window)
        return false;
    XErrorTrap trap(display);
    XMoveResizeWindow(display, window, place.x(), place.y(), unsigned(place.width()), unsigned(place.height()));
    return !trap.caught();
}

// The place of the window the app keeps in its defaults file under `dataDir` (read from Qt's
// saved geometry: a version header, the frame, the normal geometry, the screen and state, then
// the window's own geometry); empty when none is kept.
QRect keptGeometryIn(const QString &dataDir)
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
    return geometry;
}

// What a window manager sends when the user closes the window; false when the window is gone.
bool askToClose(Display *display, Window window)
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
bool pressControlQ(Display *display, Window window)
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
Window topWindow(Display *display)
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

} // namespace

class TestAppDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case has its share of time, well inside the test runner's limit for one function: a
    // wait never runs past what is left of it, so a case that is too slow fails and says where,
    // and the cases after it still run.
    void init() { m_deadline.setRemainingTime(CaseTimeMs); }

    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/Xvfb")))
            QSKIP("Xvfb is not installed");
        QVERIFY(m_x.start());
        TestEnvironment::forum();
    }

    void endings_data()
    {
        QTest::addColumn<bool>("quitKey");
        QTest::newRow("Ctrl+Q") << true;
        QTest::newRow("window closed") << false;
    }

    // Each ending runs the terminate sequence (its saves land in the defaults file) with status 0;
    // the next launch opens the window at the place and size it was left with.
    void endings()
    {
        QFETCH(bool, quitKey);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QRect chosen(210, 130, 1100, 700);

        for (int launch = 1; launch <= 2; ++launch) {
            QProcess app;
            startApp(app, data.path());
            if (QTest::currentTestFailed())
                return;

            if (launch == 1) {
                Window moved = 0;
                // The app has heard of it once it keeps the new place in its defaults.
                QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 actOnEachWindow(app, moved, [&](Window window) {
                                     return moveAndResize(m_x.display(), window, chosen);
                                 });
                                 return geometryOf(m_x.display(), windowOfApp(app)) == chosen
                                     && keptGeometryIn(data.path()) == chosen;
                             },
                             within(60000)),
                         "the window was not moved, or the app did not keep its new place");
            } else {
                QVERIFY2(QTest::qWaitFor([&] { return geometryOf(m_x.display(), windowOfApp(app)) == chosen; }, within(30000)),
                         "the window did not open where it was left");
                QImage picture;
                QVERIFY(QTest::qWaitFor([&] { return !(picture = pictureOf(m_x.display(), windowOfApp(app))).isNull(); },
                                        within(30000)));
                QCOMPARE(picture.size(), chosen.size());
                const QString path = QStringLiteral("/tmp/molan-desktop-window.png");
                QVERIFY(picture.save(path));
                qInfo().noquote() << "screenshot:" << path;
            }

            if (quitKey)
                endByAsking(app, [this](Window window) { return pressControlQ(m_x.display(), window); });
            else
                endByAsking(app, [this](Window window) { return askToClose(m_x.display(), window); });
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(app.exitStatus(), QProcess::NormalExit);
            QCOMPARE(app.exitCode(), 0);

            QDirIterator files(data.path(), {QStringLiteral("UserDefaults.plist")}, QDir::Files,
                               QDirIterator::Subdirectories);
            QVERIFY(files.hasNext());
            const QVariantMap saved = PropertyList::readFile(files.next()).toMap();
            QVERIFY(saved.contains(QStringLiteral("setting")));
            QVERIFY(saved.contains(MainWindowPlacement::kGeometryKey));
        }
    }

    // The window first shown is the one that stays: it is not made anew as its page comes up
    // (that was a flicker at every start, and a window gone under whoever held it).
    void firstWindowStays()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcess app;
        startApp(app, data.path());
        if (QTest::currentTestFailed())
            return;
        const Window first = windowOfApp(app);
        Window now = first;
        QImage picture;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         now = windowOfApp(app);
                         return now != first || showsDrawnPage(picture = pictureOf(m_x.display(), now));
                     },
                     within(60000)),
                 "the window never showed its page");
        QCOMPARE(now, first);
        const QString path = QStringLiteral("/tmp/molan-desktop-first-window.png");
        QVERIFY(picture.save(path));
        qInfo().noquote() << "screenshot:" << path;
        endByAsking(app, [this](Window window) { return askToClose(m_x.display(), window); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.exitCode(), 0);
    }

    void windowStaysPut_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("window closed") << true;
        QTest::newRow("SIGTERM") << false;
    }
    // Launched again and again without being touched, the window opens where it was: it neither
    // creeps nor grows from one launch to the next, however the app ended.
    void windowStaysPut()
    {
        QFETCH(bool, byClosing);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QList<QRect> places;
        for (int launch = 1; launch <= 3; ++launch) {
            QProcess app;
            startApp(app, data.path());
            if (QTest::currentTestFailed())
                return;
            QRect place;
            QVERIFY(QTest::qWaitFor([&] { return !(place = geometryOf(m_x.display(), windowOfApp(app))).isEmpty(); },
                                    within(30000)));
            places << place;
            if (byClosing) {
                endByAsking(app, [this](Window window) { return askToClose(m_x.display(), window); });
                if (QTest::currentTestFailed())
                    return;
            } else {
                app.terminate();
                QVERIFY2(app.waitForFinished(within(60000)), "the app did not end");
            }
            QCOMPARE(app.exitCode(), 0);
        }
        QCOMPARE(places.at(1), places.at(0));
        QCOMPARE(places.at(2), places.at(0));
    }

    // A second start raises the running copy's window above what covered it, and ends.
    void secondStartRaisesTheWindow()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcess app;
        startApp(app, data.path());
        if (QTest::currentTestFailed())
            return;

        Display *display = m_x.display();
        // The window first shown stays (firstWindowStays): the one the cover hides is the one that
        // must come back on top.
        Window covered = 0;
        QVERIFY(QTest::qWaitFor([&] { return (covered = windowOfApp(app)) != 0; }, within(30000)));
        const Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1600, 1000, 0, 0, 0);
        XMapRaised(display, cover);
        XSync(display, False);
        QVERIFY(QTest::qWaitFor([&] { return topWindow(display) == cover; }, within(30000)));

        QProcess second;
        second.setProcessEnvironment(environment(data.path()));
        second.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(second.waitForFinished(within(60000)));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(QTest::qWaitFor([&] { return topWindow(display) == covered; }, within(30000)),
                 "the app's window did not come to the front");
        QCOMPARE(windowOfApp(app), covered);

        XDestroyWindow(display, cover);
        XSync(display, False);
        QVERIFY2(app.state() == QProcess::Running, "the running copy ended on its own");
        endByAsking(app, [this](Window window) { return askToClose(m_x.display(), window); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.exitCode(), 0);
    }

private:
    static constexpr int CaseTimeMs = 240000;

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

    XServer m_x;
    QDeadlineTimer m_deadline;
};

MOLAN_TEST_MAIN(TestAppDesktop)
#include "tst_app_desktop.moc"
