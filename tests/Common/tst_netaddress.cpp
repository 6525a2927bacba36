// The machine's addresses and host name, socket address text, the external-address lookup (from
// the sites table, answered by the sample forum) and the two-way socket to a host.
#include "MolanTest.h"
#include "SampleForum.h"

#include "foundation/EXLib/UIKit-EX/NSStream+EAdditions.h"
#include "platform/RunLoopWait.h"
#include "foundation/EXLib/UIKit-EX/UIDevice+IP.h"

#include <QTcpServer>

#include <arpa/inet.h>

// Checks the address helpers on fixed input, on the machine's own interfaces and on the sample
// forum's answers, then drives a pair of sockets against a local server. The slots share no
// members; what can carry over between them is the forum, so the lookup slot clears its faults on
// entry and again at the end. The socket slot keeps client and server on one thread, which is why
// each of its steps waits by running the event loop.
class TestNetAddress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addressText()
    {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_port = htons(8080);
        inet_pton(AF_INET, "192.168.1.5", &in.sin_addr);
        // Port and address are stored in network byte order, so this also proves that the port is
        // swapped back: htons(8080) has to print as 8080.
        QCOMPARE(UIDevice_IP::vl_stringFromAddress(reinterpret_cast<sockaddr *>(&in)), QStringLiteral("192.168.1.5:8080"));
        QVERIFY(UIDevice_IP::vl_stringFromAddress(nullptr).isNull());
        sockaddr_in6 in6{};
        in6.sin6_family = AF_INET6;
        // Only the family is set here; an IPv6 address gives a null string, just as a null pointer
        // does.
        QVERIFY(UIDevice_IP::vl_stringFromAddress(reinterpret_cast<sockaddr *>(&in6)).isNull());

        sockaddr_in parsed{};
        // Set before parsing, so that a parse which cleared the whole structure would show up as
        // port 0.
        parsed.sin_port = htons(99);
        QVERIFY(UIDevice_IP::vl_addressFromString(QStringLiteral("127.0.0.1"), &parsed));
        QCOMPARE(parsed.sin_family, sa_family_t(AF_INET));
        QCOMPARE(ntohs(parsed.sin_port), quint16(99));  // the port is left alone
        QCOMPARE(UIDevice_IP::vl_stringFromAddress(reinterpret_cast<sockaddr *>(&parsed)), QStringLiteral("127.0.0.1:99"));

        sockaddr_in untouched{};
        // A family that no successful parse would leave behind, so a failed parse that wrote
        // anything to this field is noticed.
        untouched.sin_family = 77;
        QVERIFY(!UIDevice_IP::vl_addressFromString(QString(), &untouched));
        QVERIFY(!UIDevice_IP::vl_addressFromString(QStringLiteral("not.an.address"), &untouched));
        QCOMPARE(untouched.sin_family, sa_family_t(77));
    }

    void hostAndLocalAddresses()
    {
        QVERIFY(UIDevice_IP::vl_hostname().endsWith(QStringLiteral(".local")));
        QCOMPARE(UIDevice_IP::vl_getIPAddressForHost(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
        // The .invalid top-level domain is reserved and never resolves, so this lookup fails on
        // any network.
        QVERIFY(UIDevice_IP::vl_getIPAddressForHost(QStringLiteral("no-such-host.invalid")).isNull());
        // Whatever this machine has, no loopback address is ever among them.
        const QStringList all = UIDevice_IP::vl_localAllIPAddress();
        QVERIFY(!all.contains(QStringLiteral("127.0.0.1")));
        const QString wifi = UIDevice_IP::vl_localWiFiIPAddress();
        // The two calls must agree: null exactly when the list is empty, otherwise its first
        // entry.
        QCOMPARE(wifi.isNull(), all.isEmpty());
        if (!wifi.isNull())
            QCOMPARE(wifi, all.first());
    }

    void externalAddressFromTheLookupService()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.clearFaults();
        QCOMPARE(UIDevice_IP::vl_externalIPAddress(), QStringLiteral("198.51.100.23"));
        QCOMPARE(forum.requestsTo(QStringLiteral("ip.velmora.test"), QStringLiteral("/")).size(), 1);
        forum.setFault(QStringLiteral("ip.velmora.test"), QStringLiteral("/"), SampleForum::Fault::ServerError);
        // A failure answers its description, which callers cannot tell from an address by type.
        QVERIFY(UIDevice_IP::vl_externalIPAddress().contains(QStringLiteral("500")));
        forum.clearFaults();
    }

    void socketBothWays()
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, which serverPort() then reports.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        std::shared_ptr<QTcpSocket> input;
        std::shared_ptr<QTcpSocket> output;
        NSStream_EAdditions::getStreamsToHostNamed(QStringLiteral("127.0.0.1"), server.serverPort(), &input, &output);
        QVERIFY(input && output);
        QVERIFY(RunLoopWait::waitUntil([&] { return server.hasPendingConnections(); }, 5000));
        QTcpSocket *peer = server.nextPendingConnection();
        // The server can see the connection before the client socket has changed state, so this is
        // a second wait.
        QVERIFY(RunLoopWait::waitUntil([&] { return output->state() == QAbstractSocket::ConnectedState; }, 5000));
        output->write("ping");
        // TCP may deliver the bytes in pieces, so wait for all four before reading.
        QVERIFY(RunLoopWait::waitUntil([&] { return peer->bytesAvailable() >= 4; }, 5000));
        QCOMPARE(peer->readAll(), QByteArray("ping"));
        peer->write("pong");
        QVERIFY(RunLoopWait::waitUntil([&] { return input->bytesAvailable() >= 4; }, 5000));
        // The same peer got "ping" from output and now reaches input, so both pointers serve one
        // connection.
        QCOMPARE(input->readAll(), QByteArray("pong"));

        std::shared_ptr<QTcpSocket> onlyOut;
        // A caller may pass null for the direction it does not want.
        NSStream_EAdditions::getStreamsToHostNamed(QStringLiteral("127.0.0.1"), server.serverPort(), nullptr, &onlyOut);
        QVERIFY(onlyOut);
    }
};

MOLAN_TEST_MAIN(TestNetAddress)
#include "tst_netaddress.moc"
