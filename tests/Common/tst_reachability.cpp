// The reachability watcher driven through an injected network source: its three answers, one
// registration however often it is asked, the delegate told of each monitor's change, silence
// after unsubscribing, and the local-address monitor.
#include "MolanTest.h"

#include "platform/NetworkReachability.h"
#include "platform/NotificationCenter.h"
#include "platform/NetworkStatusSource.h"
#include "foundation/Common/VLNetWorkMode.h"

#include <QNetworkInformation>

namespace {

// Stands in for the system's network status so a test decides what the monitors see. Assigning now
// changes the answer silently, while set() also emits changed(), even when the new status equals
// the old one.
class FakeSource : public NetworkStatusSource {
public:
    Status now = ReachableViaWiFi;
    Status status() const override { return now; }
    void set(Status status)
    {
        now = status;
        Q_EMIT changed();
    }
};

// Records each callback as a (viaWifi, viaWWAN) pair, so a test can check both how many calls came
// and what they carried.
struct Delegate : VLNetWorkChangeDelegate {
    QList<QPair<bool, bool>> calls;
    void netWorkChangedVialidWifi(bool viaWifi, bool viaWWAN) override { calls.append({viaWifi, viaWWAN}); }
};

} // namespace

class TestReachability : public QObject {
    Q_OBJECT
private:
    FakeSource m_source;

private Q_SLOTS:
    // Installed before the first test and taken out after the last, because the source is a member
    // of this object and the global pointer must not outlive it.
    void initTestCase() { NetworkStatusSource::setCurrent(&m_source); }
    void cleanupTestCase() { NetworkStatusSource::setCurrent(nullptr); }

    // Has to stay the first test. The centre is shared by the whole run and keeps its monitors
    // once they are made, so the "no monitors yet" checks hold only before anything has
    // registered.
    void answersBeforeAndAfterRegistering()
    {
        VLNetWorkMode *mode = VLNetWorkMode::defaultCenter();
        QCOMPARE(VLNetWorkMode::defaultCenter(), mode);
        QVERIFY(!mode->isNetworkReachable());  // no monitors yet
        QVERIFY(!mode->mReachable());
        QCOMPARE(VLNetWorkMode::probeHost(), QStringLiteral("probe.velmora.test"));

        // The spy is attached before the first registration and read before unsubscribing, so it
        // counts only what the two register calls emit: one signal, from the first.
        QSignalSpy registered(mode, &VLNetWorkMode::isRegisterNotifyChanged);
        mode->registerForNetworkReachabilityNotifications();
        NetworkReachability *internet = mode->mReachable();
        mode->registerForNetworkReachabilityNotifications();
        QCOMPARE(registered.size(), 1);
        QCOMPARE(mode->mReachable(), internet);
        // Read by name through Qt's property system; a name that is not a property would give an
        // invalid variant, which reads as false.
        QVERIFY(mode->property("isRegisterNotify").toBool());
        QCOMPARE(mode->mHostReach()->host(), QStringLiteral("probe.velmora.test"));
        QVERIFY(mode->isNetworkReachable());
        QVERIFY(mode->isNetworkReachableViaWIFI());
        QVERIFY(!mode->isNetworkReachableViaWWAN());
        QVERIFY(mode->isNetworkReachableApple());
        mode->unsubscribeFromNetworkReachabilityNotifications();
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("wwan");
        QTest::newRow("wifi") << int(NetworkStatusSource::ReachableViaWiFi) << true << true << false;
        QTest::newRow("cellular only") << int(NetworkStatusSource::ReachableViaWWAN) << true << false << true;
        QTest::newRow("none") << int(NetworkStatusSource::NotReachable) << false << false << false;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(bool, reachable);
        QFETCH(bool, wifi);
        QFETCH(bool, wwan);
        // Assigned directly, with no changed() signal, so the right answers must come from reading
        // the source at or after registration rather than from a notification.
        m_source.now = NetworkStatusSource::Status(status);
        VLNetWorkMode *mode = VLNetWorkMode::defaultCenter();
        mode->registerForNetworkReachabilityNotifications();
        QCOMPARE(mode->isNetworkReachable(), reachable);
        QCOMPARE(mode->isNetworkReachableViaWIFI(), wifi);
        QCOMPARE(mode->isNetworkReachableViaWWAN(), wwan);
        QCOMPARE(mode->isNetworkReachableApple(), reachable);
        // The Wi-Fi monitor is stricter than the general one: in the "cellular only" row the
        // network is reachable, yet this monitor answers false.
        QCOMPARE(mode->mWifiReach()->isReachable(), wifi);
        mode->unsubscribeFromNetworkReachabilityNotifications();
        // The source is shared by all the tests, so each one that alters it puts Wi-Fi back for
        // the next.
        m_source.now = NetworkStatusSource::ReachableViaWiFi;
    }

    void changesReachTheDelegate()
    {
        VLNetWorkMode *mode = VLNetWorkMode::defaultCenter();
        Delegate delegate;
        mode->setNwDelegate(&delegate);
        mode->registerForNetworkReachabilityNotifications();

        m_source.set(NetworkStatusSource::NotReachable);
        // Each of the three monitors saw the change.
        QCOMPARE(delegate.calls.size(), 3);
        // The pair describes the network as a whole, not the monitor that changed, so all three
        // calls carry the same values.
        for (const auto &call : delegate.calls)
            QCOMPARE(call, qMakePair(false, false));

        delegate.calls.clear();
        m_source.set(NetworkStatusSource::ReachableViaWWAN);
        // The Wi-Fi monitor stays unreachable, so only two monitors changed.
        QCOMPARE(delegate.calls.size(), 2);
        QCOMPARE(delegate.calls.first(), qMakePair(false, true));

        delegate.calls.clear();
        // set() still emits changed() here, so the silence shows that an unchanged status is
        // filtered out behind the source.
        m_source.set(NetworkStatusSource::ReachableViaWWAN);  // no change, no call
        QVERIFY(delegate.calls.isEmpty());

        mode->unsubscribeFromNetworkReachabilityNotifications();
        QVERIFY(!mode->isRegisterNotify());
        QVERIFY(mode->mReachable());  // the monitors stay made
        // The delegate is still set and the source still emits, so only the unsubscribing can
        // account for the missing calls.
        m_source.set(NetworkStatusSource::ReachableViaWiFi);
        QVERIFY(delegate.calls.isEmpty());
        // The delegate lives on this function's stack while the shared centre lives on, so the
        // pointer is cleared before returning.
        mode->setNwDelegate(nullptr);
    }

    void localAddressMonitor()
    {
        VLNetWorkMode *mode = VLNetWorkMode::defaultCenter();
        // A null address is refused with false and leaves no monitor behind.
        QVERIFY(!mode->setUpLocalReachableIP(QString()));
        QVERIFY(!mode->mLocalIPReach());
        m_source.now = NetworkStatusSource::NotReachable;
        QVERIFY(mode->setUpLocalReachableIP(QStringLiteral("127.0.0.1")));
        QVERIFY(mode->mLocalIPReach());
        QVERIFY(mode->mLocalIPReach()->isReachable());  // this machine's own address
        // A second call replaces the monitor without an unset in between.
        QVERIFY(mode->setUpLocalReachableIP(QStringLiteral("203.0.113.9")));
        QVERIFY(!mode->mLocalIPReach()->isReachable());  // elsewhere: follows the network
        mode->unSetUpLocalReachableIP();
        QVERIFY(!mode->mLocalIPReach());
        m_source.now = NetworkStatusSource::ReachableViaWiFi;
    }

    // Without a source of the tests' own: the system's, which never reports the cellular network on
    // a desktop and counts the machine on line when no backend can tell.
    void systemSourceOnADesktop()
    {
        // Clearing the override makes current() fall back to the system's source.
        NetworkStatusSource::setCurrent(nullptr);
        NetworkStatusSource *system = NetworkStatusSource::current();
        QVERIFY(system != &m_source);
        const NetworkStatusSource::Status status = system->status();
        // Put back before the checks, since a failing QVERIFY returns at once and would leave
        // later tests on the system's source.
        NetworkStatusSource::setCurrent(&m_source);
        QVERIFY(status != NetworkStatusSource::ReachableViaWWAN);
        const QNetworkInformation *info = QNetworkInformation::instance();
        // Only Disconnected and Local count as off line. A null instance (no backend loaded),
        // Unknown, Site and Online all expect ReachableViaWiFi.
        const bool offLine = info
            && (info->reachability() == QNetworkInformation::Reachability::Disconnected
                || info->reachability() == QNetworkInformation::Reachability::Local);
        QCOMPARE(status, offLine ? NetworkStatusSource::NotReachable : NetworkStatusSource::ReachableViaWiFi);
    }

    void monitorsIgnoreOtherNotifications()
    {
        VLNetWorkMode *mode = VLNetWorkMode::defaultCenter();
        Delegate delegate;
        mode->setNwDelegate(&delegate);
        // Carries the right name but no object, so the name alone must not be enough to reach the
        // delegate.
        Notification empty;
        empty.name = NetworkReachability::changedNotification();
        mode->reachabilityChanged(empty);
        QObject stranger;
        Notification other = empty;
        // Now there is an object, but a plain QObject rather than a monitor, and it must be
        // ignored too.
        other.object = QVariant::fromValue(&stranger);
        mode->reachabilityChanged(other);
        QVERIFY(delegate.calls.isEmpty());
        mode->setNwDelegate(nullptr);
    }
};

MOLAN_TEST_MAIN(TestReachability)
#include "tst_reachability.moc"
