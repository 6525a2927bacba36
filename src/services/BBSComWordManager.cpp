#include "services/BBSComWordManager.h"

#include "forum/Model/BBSComWord.h"
#include "platform/PropertyList.h"

#include <QDebug>

namespace {
const QString kList = QStringLiteral("list");
const QString kVersion = QStringLiteral("version");
} // namespace

std::unique_ptr<BBSComWordManager> BBSComWordManager::initWithPath(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    const QVariant root = PropertyList::readFile(path);
    if (root.metaType().id() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = root.toMap();
    const QVariant list = map.value(kList);
    if (list.metaType().id() != QMetaType::QVariantList)
        return nullptr;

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
    if (!PropertyList::writeFile(path, root, &error)) {
        qWarning().noquote() << "BBSComWordManager: cannot write" << path << error;
        return false;
    }
    return true;
}
