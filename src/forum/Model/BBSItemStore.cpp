#include "forum/Model/BBSItemStore.h"

#include "forum/Model/BBSItem.h"
#include "platform/DelayedPerform.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

// Every item class a store may hold, so that their archives read back as themselves.
#include "forum/Model/BBSMsgItem.h"
#include "forum/Model/BBSNews.h"
#include "forum/Model/BBSPicItem.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
const QString SaveKey = QStringLiteral("saveStore");
}

BBSItemStore::BBSItemStore(const QString &defaultsKey, QObject *parent)
    : QObject(parent)
    , m_defaultsKey(defaultsKey)
{
    load();
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (DelayedPerform::isPending(this, SaveKey))
                saveNow();
        });
    }
}

BBSItemStore::~BBSItemStore() = default;

void BBSItemStore::load()
{
    // A damaged list gives way to its last good copy when that reads; otherwise it starts empty.
    const UserDefaults::ValueRead outcome = UserDefaults::standard().readValue(m_defaultsKey, [this](const QVariant &stored, QString *error) {
        m_list.clear();
        if (stored.metaType().id() != QMetaType::QByteArray) {
            *error = QStringLiteral("the stored value is no archive");
            return false;
        }
        m_list = KeyedUnarchiver::unarchiveObjects<BBSItem>(stored.toByteArray(), error);
        if (error->isEmpty())
            return true;
        m_list.clear();
        return false;
    });
    if (outcome == UserDefaults::ValueRead::Lost)
        qWarning().noquote() << QStringLiteral("%1: the list starts empty").arg(m_defaultsKey);
}

void BBSItemStore::setList(const QList<std::shared_ptr<BBSItem>> &list)
{
    m_list = list;
    m_list.removeAll(nullptr);
    changed();
}

std::shared_ptr<BBSItem> BBSItemStore::entryForItem(const BBSItem *item) const
{
    // A thread without URL has no identity, so no entry stands for it.
    if (!item || item->urlString().isNull())
        return nullptr;
    for (const auto &entry : m_list) {
        if (entry->urlString() == item->urlString())
            return entry;
    }
    return nullptr;
}

void BBSItemStore::saveNow()
{
    DelayedPerform::cancel(this, SaveKey);
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(m_list, &error);
    if (data.isEmpty()) {
        // Keep the last good archive rather than store a broken one.
        qWarning().noquote() << QStringLiteral("%1 not saved: %2").arg(m_defaultsKey, error);
        return;
    }
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(data, m_defaultsKey);
    defaults.synchronize();
}

void BBSItemStore::changed()
{
    // Counted from the first change not yet saved: a reader turning pages cannot put it off.
    if (!DelayedPerform::isPending(this, SaveKey))
        DelayedPerform::perform(this, SaveKey, saveDelayMs, [this] { saveNow(); });
}
