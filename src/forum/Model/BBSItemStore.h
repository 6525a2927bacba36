#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class BBSItem;

// A list of threads kept in the user defaults as a keyed archive under one key: the common part
// of the favourite and history stores. The list is saved soon after each change, on quit and
// when asked (the application saves on going to the background). A stored value that cannot be
// read is copied aside and gives way to its last good copy, or the store starts empty (see
// UserDefaults::readValue). Main thread only.
class BBSItemStore : public QObject {
    Q_OBJECT
public:
    // How long after the first change not yet saved the list is archived into the defaults (one
    // write for a burst); the defaults are written off the calling thread.
    static constexpr int saveDelayMs = 300;

    const QList<std::shared_ptr<BBSItem>> &list() const { return m_list; }
    // Replaces the list (the bookmark screen removes entries this way); saved soon after.
    void setList(const QList<std::shared_ptr<BBSItem>> &list);
    // The first entry with the item's urlString, or null.
    std::shared_ptr<BBSItem> entryForItem(const BBSItem *item) const;
    // The user-defaults key the list lives under.
    QString defaultsKey() const { return m_defaultsKey; }

protected:
    // Loads the list from the defaults.
    BBSItemStore(const QString &defaultsKey, QObject *parent = nullptr);
    ~BBSItemStore() override;

    QList<std::shared_ptr<BBSItem>> &items() { return m_list; }
    // Archives the list into the defaults and writes them out now.
    void saveNow();
    // Records a change: the list is saved soon.
    void changed();

private:
    void load();

    const QString m_defaultsKey;
    QList<std::shared_ptr<BBSItem>> m_list;
};
