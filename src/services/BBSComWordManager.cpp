#include "services/BBSComWordManager.h"

#include "forum/Model/BBSComWord.h"
#include "platform/PropertyList.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFileWriter.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {
const QString kList = QStringLiteral("list");
const QString kVersion = QStringLiteral("version");

// A list that is there but cannot be read is left as it is (no manager, so nothing is written over
// it); the user hears of it once a run.
void tellUnread(const QString &path, StorageLossReport::Loss::Kind kind, const QString &reason)
{
    static QMutex mutex;
    static QSet<QString> told;
    {
        QMutexLocker lock(&mutex);
        if (told.contains(path))
            return;
        told.insert(path);
    }
    qWarning().noquote() << "BBSComWordManager: cannot read" << path << reason << "; it is left as it is";
    StorageLossReport::shared().record({QFileInfo(path).fileName(), kind, reason, QString(), false, true});
}
} // namespace

std::unique_ptr<BBSComWordManager> BBSComWordManager::initWithPath(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    // As last saved, even while the disk has not taken it yet; only a regular file of a bounded size.
    const StoredFile::Contents file = StoredFileWriter::shared().read(path);
    if (file.outcome == StoredFile::Outcome::Missing)
        return nullptr;
    if (file.outcome == StoredFile::Outcome::Unreadable) {
        tellUnread(path, StorageLossReport::Loss::Kind::Unreadable, file.errorText);
        return nullptr;
    }
    QString error;
    const QVariant root = PropertyList::read(file.bytes, &error);
    if (root.metaType().id() != QMetaType::QVariantMap) {
        tellUnread(path, StorageLossReport::Loss::Kind::Damaged, error.isEmpty() ? QStringLiteral("the file holds no dictionary") : error);
        return nullptr;
    }
    const QVariantMap map = root.toMap();
    const QVariant list = map.value(kList);
    if (list.metaType().id() != QMetaType::QVariantList) {
        tellUnread(path, StorageLossReport::Loss::Kind::Damaged, QStringLiteral("the file holds no list"));
        return nullptr;
    }

    std::unique_ptr<BBSComWordManager> manager(new BBSComWordManager);
    manager->m_resourcePath = path;
    for (const QVariant &element : list.toList()) {
        // Anything but a dictionary is no phrase.
        if (auto word = BBSComWord::initWithDictionary(element))
            manager->m_mDataSource.append(word);
    }
    if (map.contains(kVersion))
        manager->m_mVersion = map.value(kVersion);
    return manager;
}

void BBSComWordManager::addWord(const std::shared_ptr<BBSComWord> &word)
{
    if (word)
        m_mDataSource.prepend(word);
}

bool BBSComWordManager::deleteWordAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_mDataSource.size())
        return false;
    m_mDataSource.removeAt(index);
    return true;
}

bool BBSComWordManager::updateToFile(const QString &path) const
{
    if (path.isEmpty() || !m_mVersion.isValid())
        return false;
    QVariantList list;
    for (const auto &word : m_mDataSource)
        list.append(word->makeDictionary());
    const QVariantMap root{{kVersion, m_mVersion}, {kList, list}};
    QString error;
    const QByteArray xml = PropertyList::toXml(root, &error);
    if (xml.isEmpty()) {
        qWarning().noquote() << "BBSComWordManager: cannot write" << path << error;
        return false;
    }
    // Off the window's thread; a failed write is told once and tried again until the disk takes it.
    StoredFileWriter::shared().save({path, xml});
    return true;
}
