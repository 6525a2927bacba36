#pragma once

// The app's window as its accessibility tree tells it (AT-SPI, on the accessibility bus of the
// session bus): what is shown, by role, name and description, and where on the screen. A desktop
// test finds what it clicks there instead of guessing places.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QRect>
#include <QString>

#include <functional>

namespace AccessibleTree {

// One object of the tree: the bus name of its application and its path.
struct Node {
    QString service;
    QString path;
    bool isNull() const { return service.isEmpty(); }
};

// An element as a search sees it.
struct Element {
    Node node;
    QString role;
    QString name;
    QString description;
    bool showing = false;
    bool enabled = false;
    bool focused = false;
};

class Bus {
public:
    // Connects to the accessibility bus named by the session bus; false when there is none.
    bool connect()
    {
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask, QDBus::Block, 10000);
        if (!address.isValid() || address.value().isEmpty())
            return false;
        m_bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("molan-accessibility"));
        return m_bus.isConnected();
    }

    // The root of the application of process `pid`, once it has joined the tree.
    Node applicationOf(qint64 pid)
    {
        const Node registry{QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")};
        for (const Node &app : children(registry)) {
            const QDBusReply<uint> owner = m_bus.interface()->servicePid(app.service);
            if (owner.isValid() && qint64(owner.value()) == pid)
                return app;
        }
        return {};
    }

    QList<Node> children(const Node &node)
    {
        QList<Node> list;
        const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return list;
        const QDBusArgument array = reply.arguments().constFirst().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            QString service;
            QDBusObjectPath path;
            array.beginStructure();
            array >> service >> path;
            array.endStructure();
            list << Node{service, path.path()};
        }
        array.endArray();
        return list;
    }

    Element element(const Node &node)
    {
        Element e;
        e.node = node;
        e.role = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName")).arguments().value(0).toString();
        e.name = property(node, QStringLiteral("Name"));
        e.description = property(node, QStringLiteral("Description"));
        const QDBusMessage state = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        if (state.type() == QDBusMessage::ReplyMessage && !state.arguments().isEmpty()) {
            const QDBusArgument bits = state.arguments().constFirst().value<QDBusArgument>();
            QList<uint> words;
            bits.beginArray();
            while (!bits.atEnd()) {
                uint word = 0;
                bits >> word;
                words << word;
            }
            bits.endArray();
            // STATE_ENABLED is bit 8, STATE_FOCUSED bit 12 and STATE_SHOWING bit 25 of the first word.
            e.enabled = !words.isEmpty() && (words.constFirst() & (1u << 8));
            e.focused = !words.isEmpty() && (words.constFirst() & (1u << 12));
            e.showing = !words.isEmpty() && (words.constFirst() & (1u << 25));
        }
        return e;
    }

    // Where the element lies on the screen (empty when it cannot tell).
    QRect extents(const Node &node)
    {
        const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {uint(0)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const QDBusArgument box = reply.arguments().constFirst().value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        return QRect(x, y, width, height);
    }

    // The text an element holds (a field's), or a null text.
    QString text(const Node &node)
    {
        const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
    }

    // The first shown element under `root` (depth first, in the tree's order) that `matches`;
    // what is not shown is not searched.
    Element find(const Node &root, const std::function<bool(const Element &)> &matches, int depth = 40)
    {
        if (root.isNull() || depth < 0)
            return {};
        for (const Node &child : children(root)) {
            const Element e = element(child);
            if (!e.showing)
                continue;
            if (matches(e))
                return e;
            if (const Element found = find(child, matches, depth - 1); !found.node.isNull())
                return found;
        }
        return {};
    }

    // Every shown element under `root` that `matches`, in the tree's order (not searched below a match).
    QList<Element> findAll(const Node &root, const std::function<bool(const Element &)> &matches, int depth = 40)
    {
        QList<Element> found;
        if (root.isNull() || depth < 0)
            return found;
        for (const Node &child : children(root)) {
            const Element e = element(child);
            if (!e.showing)
                continue;
            if (matches(e))
                found << e;
            else
                found << findAll(child, matches, depth - 1);
        }
        return found;
    }

    // Every shown element under `root`, for a failure's message.
    QStringList describe(const Node &root, int depth = 40, const QString &indent = QString())
    {
        QStringList lines;
        if (root.isNull() || depth < 0)
            return lines;
        for (const Node &child : children(root)) {
            const Element e = element(child);
            if (!e.showing)
                continue;
            lines << QStringLiteral("%1%2 \"%3\" (%4)").arg(indent, e.role, e.name, e.description);
            lines << describe(child, depth - 1, indent + QStringLiteral("  "));
        }
        return lines;
    }

private:
    QString property(const Node &node, const QString &name)
    {
        const QDBusMessage reply = call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {QStringLiteral("org.a11y.atspi.Accessible"), name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
    }

    QDBusMessage call(const Node &node, const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
        message.setArguments(arguments);
        return m_bus.call(message, QDBus::Block, 20000);
    }

    QDBusConnection m_bus{QString()};
};

} // namespace AccessibleTree
