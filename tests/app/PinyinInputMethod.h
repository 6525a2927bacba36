#pragma once

// The input method the forum's readers type Chinese with: ibus and its pinyin engine, for the app on
// the test's X server. The daemon runs on the test's own session bus, with its settings, its learnt
// words and its address in folders of its own: neither the user's input method nor what an earlier
// run taught the engine reaches the test, and the test changes nothing of the user's.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace DesktopTyping {

class PinyinInputMethod {
public:
    // Starts the daemon on `display` and waits until it answers with the pinyin engine as the one
    // every field gets. A machine without ibus or the engine fails here (the setup installs them):
    // a skip would let the Chinese cases pass unseen.
    void start(const QString &display, int ms)
    {
        for (const QString &program : {QStringLiteral("ibus-daemon"), QStringLiteral("ibus")}) {
            QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(),
                     qPrintable(program + QStringLiteral(" is not installed (scripts/setup.sh installs ibus and ibus-libpinyin)")));
        }
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "no session bus of the test's own for ibus");
        QVERIFY(m_home.isValid());
        for (const char *folder : {"config", "cache", "data"})
            QVERIFY(QDir(m_home.path()).mkpath(QLatin1String(folder)));
        // The engine's every field starts as the pinyin one: the panel, once up, sets the first of
        // these on its own.
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("config/glib-2.0/settings")));
        QFile settings(m_home.filePath(QStringLiteral("config/glib-2.0/settings/keyfile")));
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(settings.write("[desktop/ibus/general]\npreload-engines=['libpinyin']\nengines-order=['libpinyin']\n") > 0);
        settings.close();

        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        // Settings in a file of the folder above, not in the desktop's settings database.
        m_environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        m_environment.remove(QStringLiteral("IBUS_ADDRESS"));

        // Not daemonised: the test keeps it as its own child and ends it.
        m_daemon.setProcessEnvironment(m_environment);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.start(QStringLiteral("ibus-daemon"), {QStringLiteral("--xim")});
        QVERIFY2(m_daemon.waitForStarted(10000), "ibus-daemon did not start");

        // It answers once it has written where it listens (in its folder: Qt's plug-in reads it
        // from there, knowing no IBUS_ADDRESS), its engines are known and its panel, which draws
        // the candidates, is up.
        const QDeadlineTimer deadline(ms);
        const QDir bus(m_home.filePath(QStringLiteral("config/ibus/bus")));
        bool ok = QTest::qWaitFor([&] { return !running() || bus.entryList(QDir::Files).size() == 1; }, ms) && running();
        QVERIFY2(ok, qPrintable(failure(ok, QStringLiteral("ibus-daemon wrote no address"))));
        m_addressFile = bus.filePath(bus.entryList(QDir::Files).constFirst());
        QString engines;
        ok = QTest::qWaitFor([&] {
            engines = ibus({QStringLiteral("list-engine")}, deadline);
            return !running() || engines.contains(Pinyin);
        }, int(deadline.remainingTime())) && running();
        QVERIFY2(ok, qPrintable(failure(ok, QStringLiteral("ibus has no pinyin engine (scripts/setup.sh installs ibus-libpinyin); "
                                                           "it lists:\n") + engines)));
        // The panel, once up, sets the first of the preloaded engines itself. A switch asked for
        // meanwhile cancels its own, which leaves it drawing the candidates from a state it never
        // finished (it then crashes on the first of them): the engine is only looked at here.
        ok = QTest::qWaitFor([&] { return !running() || panelUp(); }, int(deadline.remainingTime())) && running();
        QVERIFY2(ok, qPrintable(failure(ok, QStringLiteral("ibus shows no panel"))));
        ok = QTest::qWaitFor([&] { return engine() == Pinyin; }, int(deadline.remainingTime()));
        QVERIFY2(ok, qPrintable(failure(ok, QStringLiteral("ibus keeps another engine"))));
    }

    // The engine that every field gets from now on, once the daemon names it: `Pinyin`, or
    // `Latin` for what a person types in Latin letters with the input method switched off.
    bool use(const QString &name, int ms)
    {
        const QDeadlineTimer deadline(ms);
        // `ibus engine <name>` tells no success by its status: it is asked for until the daemon
        // names it.
        return QTest::qWaitFor([&] {
            ibus({QStringLiteral("engine"), name}, deadline);
            return engine() == name;
        }, ms);
    }
    static inline const QString Pinyin = QStringLiteral("libpinyin");
    static inline const QString Latin = QStringLiteral("xkb:us::eng");

    ~PinyinInputMethod()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("molan-ibus"));
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        // Asked, the daemon ends its engine, its panel and its XIM server with it.
        ibus({QStringLiteral("exit")}, QDeadlineTimer(5000));
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }

    // What the daemon said lately, for a failure's message (its parts say nothing unless asked).
    QString output() { return QString::fromLocal8Bit(m_daemon.readAll()).right(4000); }

    // What the app needs to type through it: Qt's ibus plug-in, and where the daemon listens.
    void addTo(QProcessEnvironment &app) const
    {
        app.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
        app.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=ibus"));
        app.insert(QStringLiteral("IBUS_ADDRESS_FILE"), m_addressFile);
    }

    // Whether the panel, which draws the candidates, is on the daemon's bus.
    bool panelUp()
    {
        QFile file(m_addressFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QByteArray address;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith("IBUS_ADDRESS="))
                address = line.mid(int(qstrlen("IBUS_ADDRESS=")));
        }
        if (address.isEmpty())
            return false;
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("molan-ibus"));
        if (!bus.isConnected()) {
            // Asked again afresh next time.
            QDBusConnection::disconnectFromBus(QStringLiteral("molan-ibus"));
            return false;
        }
        const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.IBus.Panel"));
        return owned.isValid() && owned.value();
    }

private:
    QString engine() const { return ibus({QStringLiteral("engine")}, QDeadlineTimer(60000)).trimmed(); }
    bool running() const { return m_daemon.state() == QProcess::Running; }
    // A check's message: with what the daemon said when the check failed.
    QString failure(bool ok, const QString &what) { return ok ? what : what + QStringLiteral(":\n") + output(); }
    // An ibus command against the daemon; its output.
    QString ibus(const QStringList &args, const QDeadlineTimer &deadline) const
    {
        QProcess command;
        command.setProcessEnvironment(m_environment);
        command.start(QStringLiteral("ibus"), args);
        // An engine asked for may take long to start on a busy machine: the command is left its time.
        if (!command.waitForFinished(int(qMax<qint64>(1000, deadline.remainingTime())))) {
            command.kill();
            command.waitForFinished(1000);
            return {};
        }
        return QString::fromUtf8(command.readAllStandardOutput());
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_daemon;
    QString m_addressFile;
};

} // namespace DesktopTyping
