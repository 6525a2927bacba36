#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into an orderly QCoreApplication::quit(), so that aboutToQuit runs and
// the app saves what it holds. The handler only writes to a pipe; the quit happens in the event loop.
class UnixSignalQuitter : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalQuitter(QObject *parent = nullptr);
    ~UnixSignalQuitter() override;

    // Installs the handlers once per process; later calls answer the same object.
    static UnixSignalQuitter *install(QObject *parent = nullptr);

Q_SIGNALS:
    void signalReceived(int signalNumber);

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
};
